// The scene-file schema (draft-07, which most editors read).
#include "app/commands/SchemaWriter.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/commands/Describe.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/ObjectKeys.h"
#include "engine/scenefile/RectKeys.h"

namespace askisi {
namespace {

// Builds, as one JSON value, the schema that an editor checks a scene file against.
// SceneFileSchema gathers the creatable types from the registry and makes a closed definition of
// each: ComponentSchema walks a type's settings, FieldSchema adds default, help and range, and
// KindSchema picks the form by field kind. The wirable calls are collected once and handed down
// that chain, because event lists name operations of other types. Object, rect and override
// definitions come from the loader's key tables. Definitions refer to each other by $ref, which
// lets added child entries nest.
Json NumberList(int lo, int hi) {
  return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", lo}, {"maxItems", hi}};
}

Json NullOr(Json s) {
  return {{"anyOf", {std::move(s), {{"type", "null"}}}}};
}

Json PictureSchema() {
  return {{"anyOf",
           {{{"type", "string"}, {"description", "a picture file under content/"}},
            {{"type", "object"},
             {"properties", {{"file", {{"type", "string"}}}, {"name", {{"type", "string"}}}}},
             {"additionalProperties", false}},
            {{"type", "null"}}}}};
}

// The form of a record's field, guessed from its default: records carry no kinds of their own.
Json FromDefault(const Json& v) {
  if (v.is_boolean()) return {{"type", "boolean"}};
  if (v.is_number()) return {{"type", "number"}};
  if (v.is_string()) return {{"type", "string"}};
  if (v.is_array()) return {{"type", "array"}};
  if (v.is_object()) return {{"type", "object"}};
  return Json::object();  // a picture, a sound or a reference: any form their own checks accept
}

// The sample's keys become the whole set of allowed names, since additional properties are
// refused. A sample that is not an object, such as null, gives no names, and then only an empty
// record passes.
Json RecordSchema(const FieldDesc& f, const Json& sample) {
  Json props = Json::object();
  if (sample.is_object())
    for (auto it = sample.begin(); it != sample.end(); ++it)
      props[it.key()] = FromDefault(it.value());
  (void)f;
  return {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

Json EventListSchema(const Json& calls) {
  Json entry = {{"type", "object"},
                {"required", {"target", "call"}},
                {"properties",
                 {{"target", {{"type", "string"}, {"description", "the root path of the object to call"}}},
                  {"call", {{"enum", calls}, {"description", "Type.Operation"}}},
                  {"arg", {{"description", "the operation's argument, when it takes one"}}}}},
                {"additionalProperties", false}};
  return {{"type", "array"}, {"items", entry}};
}

// For a list, f is the list field while kind is that of its elements, so f.enumMembers then
// describes the elements. The sample matters to records alone, and calls to event lists alone.
Json KindSchema(FieldKind kind, const FieldDesc& f, const Json& calls, const Json& sampleElement) {
  switch (kind) {
    case FieldKind::Bool:
      return {{"type", "boolean"}};
    case FieldKind::Int:
      return {{"type", "integer"}};
    case FieldKind::Float:
      return {{"type", "number"}};
    case FieldKind::String:
      return {{"type", "string"}};
    case FieldKind::Vec2:
    case FieldKind::Vec3:
      return NumberList(2, 3);
    case FieldKind::Color:
      return {{"anyOf",
               {{{"type", "string"}, {"pattern", "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"}},
                {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}}}}};
    case FieldKind::Enum:
      return {{"anyOf", {{{"enum", f.enumMembers}}, {{"type", "integer"}}}}};
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      return NullOr({{"type", "string"}, {"description", "the root path of an object"}});
    case FieldKind::Picture:
      return PictureSchema();
    case FieldKind::Sound:
      return NullOr({{"type", "string"}, {"description", "a sound file under content/"}});
    case FieldKind::Record:
      return RecordSchema(f, sampleElement);
    case FieldKind::EventList:
      return EventListSchema(calls);
    case FieldKind::List:
      break;
  }
  // Reached for a list whose elements are lists, since FieldSchema unwraps the outer list itself.
  // The empty schema accepts any value.
  return Json::object();
}

// A record's field names and defaults: the default of a record field, or one element of a list.
Json SampleRecord(const FieldDesc& f, const Json& def) {
  if (f.kind == FieldKind::Record) return def;
  return f.recordSample;
}

Json FieldSchema(const TypeDesc& t, const FieldDesc& f, const Json& calls) {
  Json def = DefaultValueOf(t, f);
  Json s;
  if (f.kind == FieldKind::List) {
    // An unset element kind is treated as a string. SampleRecord gives f.recordSample here,
    // because the field's kind is List and def is the whole list, not one element.
    s = {{"type", "array"},
         {"items", KindSchema(f.elementKind.value_or(FieldKind::String), f, calls, SampleRecord(f, def))}};
    if (f.itemCount) s["minItems"] = s["maxItems"] = *f.itemCount;
    // This bound belongs on the items' own schema: minimum applies to numbers, so on the array it
    // would check nothing.
    if (f.itemMin) s["items"]["minimum"] = *f.itemMin;
  } else
    s = KindSchema(f.kind, f, calls, SampleRecord(f, def));
  // With header Sound and help volume this gives "Sound: volume"; when either is empty, the other
  // stands alone without the colon.
  std::string help = f.header.empty() ? f.help : f.header + (f.help.empty() ? "" : ": " + f.help);
  s["description"] = (help.empty() ? "" : help + " ") + "(" + KindText(f) + ")";
  // A null default is written only for object and component references, where NullOr makes null a
  // valid value; for other kinds it is left out.
  if (!def.is_null() || f.kind == FieldKind::ObjectRef || f.kind == FieldKind::ComponentRef)
    s["default"] = def;
  if (f.min) s["minimum"] = *f.min;
  if (f.max) s["maximum"] = *f.max;
  return s;
}

// Every call a scene file's event list may make, by full and by short type name.
Json WirableCalls() {
  // SetActive belongs to the scene object itself, so it is entered by hand, as RunCall also
  // handles it apart from the registered types. The set drops duplicates and keeps the list
  // sorted.
  std::set<std::string> calls = {"SceneObject.SetActive"};
  std::map<std::string, int> shortCount;
  for (auto& t : TypeRegistry::Get().All())
    shortCount[t->shortName]++;
  // Walking up the bases lists inherited operations under the derived type's name: t names the
  // call, while x only supplies the operations.
  for (auto& t : TypeRegistry::Get().All())
    for (const TypeDesc* x = t.get(); x; x = x->base)
      for (auto& op : x->operations) {
        if (!op.sceneWirable) continue;
        calls.insert(t->name + "." + op.name);
        // If a.Lamp and b.Lamp are both registered, Lamp counts 2 and only the full names are
        // listed, as the short one would not tell which is meant.
        if (shortCount[t->shortName] == 1) calls.insert(t->shortName + "." + op.name);
      }
  return Json(std::vector<std::string>(calls.begin(), calls.end()));
}

// The rect keys as the loader's table has them.
Json RectSchema() {
  Json props = Json::object();
  for (const RectKey& key : RectKeys()) {
    Json s = key.Bare() ? Json{{"type", "number"}} : NumberList(key.minItems, key.maxItems);
    if (!key.help.empty()) s["description"] = key.help;
    props[std::string(key.name)] = std::move(s);
  }
  return {{"type", "object"},
          {"description", "a UI rectangle: anchors in the parent, pivot, anchored position, size"},
          {"properties", props},
          {"additionalProperties", false}};
}

// An object's keys as the loader's table has them.
Json ObjectSchema() {
  Json props = Json::object();
  Json required = Json::array();
  for (const ObjectKey& key : ObjectKeys()) {
    props[std::string(key.name)] = Json::parse(key.schema);
    if (key.required) required.push_back(std::string(key.name));
  }
  return {{"type", "object"}, {"required", required}, {"properties", props}, {"additionalProperties", false}};
}

// What an override changes in a template's object: the object keys it takes as they are, and the
// components by type name and the additions, which are the override's own.
Json OverrideSchema() {
  Json props = Json::object();
  // An empty overrideSchema marks a key that an override may not change: left out of props, it is
  // refused by additionalProperties.
  for (const ObjectKey& key : ObjectKeys())
    if (!key.overrideSchema.empty()) props[std::string(key.name)] = Json::parse(key.overrideSchema);
  props["components"] = {{"type", "object"},
                         {"description", "fields of the object's components, by type name"},
                         {"additionalProperties", {{"type", "object"}}}};
  props["addComponents"] = {{"type", "array"},
                            {"description", "components added after the object's own"},
                            {"items", {{"$ref", "#/definitions/component"}}}};
  props["addChildren"] = {{"type", "array"},
                          {"description", "child objects added after the object's own"},
                          {"items", {{"$ref", "#/definitions/entry"}}}};
  return {{"type", "object"},
          {"description", "what changes in the template's object of that path"},
          {"properties", props},
          {"additionalProperties", false}};
}

Json ComponentSchema(const TypeDesc& t, const Json& calls) {
  Json props = Json::object();
  // The type key must be listed although its value is left open, or additionalProperties would
  // refuse it. The value is checked by the component definition, which uses it to pick this
  // schema.
  props["type"] = Json::object();
  t.ForEachField([&](const FieldDesc& f) {
    if (f.IsSetting()) props[f.name] = FieldSchema(t, f, calls);
  });
  Json s = {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
  if (!t.help.empty()) s["description"] = t.help;
  return s;
}

}  // namespace

Json SceneFileSchema() {
  auto& reg = TypeRegistry::Get();
  std::vector<const TypeDesc*> types;
  for (auto& t : reg.All())
    if (t->create) types.push_back(t.get());
  std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });
  // Counted over all types, not only the creatable ones, so that the short names offered here
  // follow the same rule as in WirableCalls.
  std::map<std::string, int> shortCount;
  for (auto& t : reg.All())
    shortCount[t->shortName]++;

  const Json calls = WirableCalls();
  Json defs = Json::object();
  Json typeNames = Json::array();
  Json cases = Json::array();
  for (auto* t : types) {
    Json names = {t->name};
    if (shortCount[t->shortName] == 1 && t->shortName != t->name) names.push_back(t->shortName);
    for (auto& n : names)
      typeNames.push_back(n);
    defs["type:" + t->name] = ComponentSchema(*t, calls);
    // One case for each type: when the component's type is one of its names, that type's
    // definition must hold too. A component without a type meets every "if", since properties
    // ignores an absent key, but it fails on required anyway.
    cases.push_back({{"if", {{"properties", {{"type", {{"enum", names}}}}}}},
                     {"then", {{"$ref", "#/definitions/type:" + t->name}}}});
  }
  // The enum of all names is what flags an unknown type, since such a name matches no case. Do not
  // close this level with additionalProperties: it sees only the properties listed beside it, so
  // it would refuse every field that the cases allow.
  defs["component"] = {
      {"type", "object"},
      {"required", {"type"}},
      {"properties", {{"type", {{"enum", typeNames}, {"description", "the component type"}}}}},
      {"allOf", cases}};
  defs["rect"] = RectSchema();
  defs["object"] = ObjectSchema();
  // A list entry is an object, or a template entry that places another scene file's objects.
  defs["entry"] = {{"if", {{"type", "object"}, {"required", {"template"}}}},
                   {"then", {{"$ref", "#/definitions/template"}}},
                   {"else", {{"$ref", "#/definitions/object"}}}};
  defs["template"] = {
      {"type", "object"},
      {"required", {"template"}},
      {"description", "places the root objects of another scene file here, with overrides by object path"},
      {"properties",
       {{"template",
         {{"type", "string"}, {"minLength", 1}, {"description", "a scene file in the content folder"}}},
        {"overrides", {{"type", "object"}, {"additionalProperties", {{"$ref", "#/definitions/override"}}}}}}},
      {"additionalProperties", false}};
  defs["override"] = OverrideSchema();
  // $schema has to be among the properties because the root is closed and scene files carry that
  // key. The definitions sit at the root, where the #/definitions/ references look for them.
  return {{"$schema", "http://json-schema.org/draft-07/schema#"},
          {"title", "askisi scene file"},
          {"description", "A scene: its name and its root objects. Made by `askisi schema`."},
          {"type", "object"},
          {"required", {"scene", "objects"}},
          {"properties",
           {{"$schema", {{"type", "string"}}},
            {"scene", {{"type", "string"}, {"minLength", 1}, {"description", "the scene's name"}}},
            {"objects", {{"type", "array"}, {"items", {{"$ref", "#/definitions/entry"}}}}}}},
          {"additionalProperties", false},
          {"definitions", defs}};
}

std::string SceneFileSchemaText() {
  return SceneFileSchema().dump(2) + "\n";
}

}  // namespace askisi
