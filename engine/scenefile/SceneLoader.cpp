// The loader: a plain file's objects and components are built as the parser reads it; a file that
// places templates, or has a problem, is parsed into a document (NUL bytes and deep nesting refused)
// and built from it, naming every problem with its line:column. Either way every value is set
// after every object exists, so a path may name any object of the file.
//
// The sections, in order:
//   building            Builder: the tables of one build, problems and their places, Run (the
//                       document build)
//   keys                kObjectKeys (ObjectKeys.h: one row per object key, in stage order) and
//                       BuildObject; the rect's keys are RectKeys() (RectKeys.h)
//   templates           PlaceTemplate and its steps: CheckTemplateEntry, ReadTemplate,
//                       ApplyOverrides (FindTemplateObject, ListIndex), the roots built in place
//   object keys         ApplyName ... ApplyRect, which both builds call
//   components          BuildComponent, ApplyFields (the second pass), object paths
//   the streamed build  Builder::Stream (the parser's events: an object's keys by their rows'
//                       stages, the rect by RectKeys()) and RunStream
//   entry points        LoadSceneText (the streamed build, else the document build), LoadSceneFile
#include "engine/scenefile/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/ObjectKeys.h"
#include "engine/scenefile/RectKeys.h"
#include "engine/scenefile/SceneParse.h"
#include "engine/storage/TextFile.h"

namespace askisi {
namespace {

using namespace scenetext;

// --- building

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "true/false";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

struct ChildKey {
  const SceneObject* parent;
  std::string name;
  bool operator==(const ChildKey&) const = default;
};
struct ChildKeyHash {
  size_t operator()(const ChildKey& k) const {
    return std::hash<const void*>()(k.parent) * 31u ^ std::hash<std::string>()(k.name);
  }
};

class ListIndex;
struct TemplateTarget;
class Builder;

}  // namespace

// The object being built, as the rows of ObjectKeys() see it.
struct ObjectKeyBuild {
  Builder& builder;
  SceneObject* obj;
  int record;
  bool hasRect;  // its position is given inside the rect
};

namespace {

class Builder : public ValueContext {
 public:
  Builder(const std::string& file, Places& places, SceneLoadResult& result) : file_(file), result_(result) {
    sources_.push_back({file, "", &places});
  }

  void Run(Json& doc);
  // Builds a file of the plain shape as it is parsed (no document of the whole file). False when
  // the file is of another shape or has any problem: the build is then to be made again by Run
  // from the file's document, in a new builder, which reports every problem.
  bool RunStream(const std::string& text);
  class Stream;

  // The build's own tables, which the built scene does not need; whoever takes them frees them.
  struct Tables;
  Tables TakeTables();

  // Resolves object paths in the scene being built: names joined by '/', "Name[k]" for the k-th
  // child of that name. One table lookup per segment, so a large scene stays linear.
  SceneObject* ResolveObject(const std::string& path) override;
  std::string PathOf(const SceneObject& o) override { return PathOfObject(&o); }
  bool ReadingSceneFile() const override { return true; }

 private:
  // Where an object is in its file, kept as a step from the place that holds it; the texts
  // ("objects[0].children[2]", "/objects/0/children/2") are made only for a problem.
  struct JsonPlace {
    enum Kind : uint8_t { Root, Child, TemplateRoot } kind;
    uint32_t index;   // in the objects or children list
    int up;           // the place of the object whose children, or template entry whose objects
    uint32_t source;  // a template root's source (its pointers start "#source")
  };
  struct ObjectRecord {
    SceneObject* obj;
    int parent;  // record index, -1 for a root
    int place;   // into places_
    bool named = false;
    size_t sameNameIndex = 0;
    std::string path;  // filled on demand
  };
  struct ComponentRecord {
    Component* component;
    const TypeDesc* type;
    int object;
    uint32_t index;  // in the object's components list
    // The fields the file gives, in the order they are set: values_[firstValue, +valueCount).
    uint32_t firstValue, valueCount;
  };
  // A field's value as the file gives it; the document holds it until values are set.
  struct GivenValue {
    const FieldDesc* field;
    size_t order;  // in the class's FieldPlan
    Json::const_iterator value;
  };
  // A class's fields as a file sets them: by name, and in the order values are set (base fields
  // first, in declaration order; a field a derived class redeclares once). Made once per class.
  struct FieldPlan {
    std::vector<const FieldDesc*> ordered;
    std::unordered_map<std::string_view, size_t> order;  // name -> index in `ordered`
    bool placement = false;                              // the class is a placement
  };

  using ObjectBuild = ObjectKeyBuild;

 public:
  // The object keys' values, which the rows of ObjectKeys() apply on both builds.
  void ApplyName(Json& v, ObjectBuild& o);
  void ApplyTag(Json& v, ObjectBuild& o);
  void ApplyActive(Json& v, ObjectBuild& o);
  void ApplyRect(Json& rect, ObjectBuild& o);
  void ApplyPosition(Json& v, ObjectBuild& o);
  void ApplyScale(Json& v, ObjectBuild& o);
  void ApplyComponents(Json& comps, ObjectBuild& o);
  void ApplyChildren(Json& kids, ObjectBuild& o);

 private:
  void BuildObject(Json& j, SceneObject* parent, int parentRecord, int place);
  int AddPlace(JsonPlace::Kind kind, size_t index, int up, size_t source = 0) {
    places_.push_back({kind, static_cast<uint32_t>(index), up, static_cast<uint32_t>(source)});
    return static_cast<int>(places_.size() - 1);
  }
  std::string PlaceText(int place) const;
  std::string PlacePointer(int place) const;
  std::string ObjectPointer(int record) const { return PlacePointer(objects_[record].place); }
  std::string KeyPointer(const ObjectBuild& o, const char* key) const {
    return ObjectPointer(o.record) + "/" + key;
  }
  const TypeLookup& LookupType(const std::string& name);
  const FieldPlan& PlanOf(const TypeDesc* type);
  void BuildComponent(const Json& j, SceneObject* obj, int record, size_t index);
  // The index of named children, made the first time a path is resolved or written.
  void IndexChildren();
  void ApplyFields(const ComponentRecord& c);
  const std::string& RecordPath(int record);
  std::string PathOfObject(const SceneObject* o);
  // Problems are kept with their object's record and written out at the end, when every
  // object's path (with "[k]" among same-named siblings) is known.
  // `pointer` (a JSON pointer) gives the line:column; without one the object's own is used.
  void Error(int record, const std::string& where, const std::string& message,
             const std::string& pointer = "") {
    pending_.push_back({record, where, message, pointer, false});
  }
  void Warning(int record, const std::string& where, const std::string& message, const std::string& pointer) {
    pending_.push_back({record, where, "warning: " + message, pointer, true});
  }
  // "line:column" of a JSON pointer's key or object, or "". A pointer into a template starts
  // with "#k" (k: the template's source).
  std::string At(const std::string& pointer) const {
    size_t source = 0, start = 0;
    if (!pointer.empty() && pointer[0] == '#') {
      start = pointer.find('/');
      if (start == std::string::npos) start = pointer.size();
      source = std::stoul(pointer.substr(1, start - 1));
    }
    const Source& src = sources_[source];
    size_t offset = src.places->Find(pointer.substr(start));
    return offset == std::string::npos ? "" : src.places->LineColumnOf(offset);
  }
  // Where a value of a template's document was written: a value an override moved there is found
  // at the override (in the placing file, or further out for nested templates), otherwise the
  // pointer itself. `into` is set to the template the override was placed into, or left alone.
  std::string Written(std::string pointer, std::string* into = nullptr) const {
    while (!pointer.empty() && pointer[0] == '#') {
      size_t end = pointer.size();
      auto it = origins_.end();
      for (; end != std::string::npos && end > 0; end = pointer.rfind('/', end - 1))
        if ((it = origins_.find(pointer.substr(0, end))) != origins_.end()) break;
      if (it == origins_.end()) break;
      if (into && into->empty()) *into = sources_[SourceOf(pointer)].file;
      pointer = it->second + pointer.substr(end);
    }
    return pointer;
  }
  static size_t SourceOf(const std::string& pointer) {
    return !pointer.empty() && pointer[0] == '#' ? std::stoul(pointer.substr(1)) : 0;
  }
  // " (in the template FILE, placed by ...)" for a pointer into a template; with `into`, the
  // pointer is an override written for that template.
  std::string InTemplate(const std::string& pointer, const std::string& into = "") const {
    const std::string override = into.empty() ? "" : "in an override of the template " + into;
    if (pointer.empty() || pointer[0] != '#') return override.empty() ? "" : " (" + override + ")";
    const Source& src = sources_[SourceOf(pointer)];
    std::string at = At(pointer);
    const std::string placed = Written(src.placedAt);
    std::string placedAt = At(placed);
    return " (in the template " + src.file + (at.empty() ? "" : " at " + at) + ", placed by " +
           sources_[SourceOf(placed)].file + (placedAt.empty() ? "" : " at " + placedAt) +
           (override.empty() ? "" : ", " + override) + ")";
  }
  struct Source {
    std::string file;      // the label of the file
    std::string placedAt;  // for a template: the pointer of its entry (its file and line:column on demand)
    Places* places;        // with the file's text
  };
  // Templates, in the order PlaceTemplate takes its steps.
  struct TemplateEntry;
  struct TemplateFile;
  void PlaceTemplate(Json& j, SceneObject* parent, int parentRecord, int place);
  void EntryError(const TemplateEntry& e, const std::string& message, const std::string& pointer);
  // Counts one more object or entry placed through templates; false (with one error) past the limit.
  bool CountPlaced(int record, int place);
  bool CheckTemplateEntry(Json& j, const TemplateEntry& e);
  const TemplateFile* ReadTemplate(const std::string& path, const TemplateEntry& e);
  bool ApplyOverrides(Json& j, Json& roots, const TemplateFile& file, size_t source, const TemplateEntry& e);
  void ApplyOverrideKey(const std::string& key, Json& value, TemplateTarget& target, ListIndex& index,
                        const std::string& where, const TemplateFile& file, const std::string& path,
                        const TemplateEntry& e);
  void OverrideComponents(Json& value, const TemplateTarget& target, const std::string& from,
                          const TemplateFile& file, const std::string& path, const TemplateEntry& e);
  void FlushErrors();

  std::string file_;
  ContentFolder* folder_ = dynamic_cast<ContentFolder*>(AssetResolver::Current());
  std::vector<Source> sources_;
  // Each template file read for this build (its text, places and document), by its label: a
  // template placed a thousand times is read and parsed once.
  std::unordered_map<std::string, std::unique_ptr<TemplateFile>> templateFiles_;
  std::vector<std::unique_ptr<Json>> templateDocs_;  // each placement's document, overrides applied
  size_t placed_ = 0;                                // objects and template entries placed through templates
  bool stopped_ = false;                             // past the limit: nothing more is built
  std::vector<std::string> templateChain_;           // the template files being placed, outermost first
  // Values that overrides moved into templates' documents: their pointer there -> where they
  // were written (each a pointer that may itself lead into a template).
  std::unordered_map<std::string, std::string> origins_;
  SceneLoadResult& result_;
  std::unique_ptr<Scene> scene_;
  std::vector<JsonPlace> places_;
  std::vector<ObjectRecord> objects_;
  std::vector<ComponentRecord> components_;
  std::vector<GivenValue> values_;
  std::deque<Json> componentDocs_;  // a streamed build's components, which values_ point into
  std::unordered_map<std::string, TypeLookup> types_;  // by the name a file gives
  std::unordered_map<const TypeDesc*, FieldPlan> plans_;
  size_t indexed_ = 0;  // the records in children_
  std::unordered_map<ChildKey, std::vector<SceneObject*>, ChildKeyHash> children_;
  std::unordered_map<const SceneObject*, int> recordOf_;  // made for the first object path written
  struct PendingError {
    int record;  // -1: not about one object
    std::string where;
    std::string message;
    std::string pointer;
    bool warning;
  };
  std::vector<PendingError> pending_;
};

void Builder::FlushErrors() {
  for (const auto& e : pending_) {
    std::string place = e.record >= 0 ? "object '" + RecordPath(e.record) + "'" : "";
    if (!e.where.empty()) place += (place.empty() ? "" : ", ") + e.where;
    std::string into;
    const std::string pointer = Written(!e.pointer.empty() ? e.pointer
                                        : e.record >= 0    ? ObjectPointer(e.record)
                                                           : "",
                                        &into);
    std::string at = pointer.empty() || pointer[0] == '#' ? "" : At(pointer);
    std::string message = e.message + InTemplate(pointer, into);
    (e.warning ? result_.warnings : result_.errors).push_back({file_, place, message, e.warning, at});
  }
  pending_.clear();
}

void Builder::Run(Json& doc) {
  if (!doc.is_object()) {
    Error(-1, "", "expected a JSON object {\"scene\": NAME, \"objects\": [...]}, got " + JsonKind(doc));
    FlushErrors();
    return;
  }
  // "$schema" names the schema an editor checks the file against; the game has no use for it.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "scene" && it.key() != "objects" && it.key() != "$schema")
      Error(-1, "",
            "unknown key '" + it.key() + "' at the top level" + DidYouMean(it.key(), {"scene", "objects"}) +
                " (expected scene, objects)",
            "/" + it.key());
  std::string name;
  if (!doc.contains("scene"))
    Error(-1, "", "missing \"scene\": the scene's name");
  else if (!doc["scene"].is_string() || doc["scene"].get<std::string>().empty())
    Error(-1, "", "\"scene\" must be a non-empty text (the scene's name)");
  else
    name = doc["scene"].get<std::string>();
  scene_ = std::make_unique<Scene>(name);
  scene_->file = file_;

  if (!doc.contains("objects")) {
    Error(-1, "", "missing \"objects\": the list of root objects");
  } else if (!doc["objects"].is_array()) {
    Error(-1, "", "\"objects\" must be a list of objects, got " + JsonKind(doc["objects"]));
  } else {
    Json& roots = doc["objects"];
    for (size_t i = 0; i < roots.size(); ++i)
      BuildObject(roots[i], nullptr, -1, AddPlace(JsonPlace::Root, i, -1));
  }

  // Second pass: every object exists, so a value may refer to any of them.
  for (const auto& c : components_)
    ApplyFields(c);
  FlushErrors();

  if (result_.errors.empty()) result_.scene = std::move(scene_);
}

// --- the keys of an object and of its rect: one row each, applied in the order of the table; the
// "expected ..." lists of unknown keys are made from the same tables.

template <void (Builder::*apply)(Json&, ObjectKeyBuild&)>
void ApplyRow(ObjectKeyBuild& o, Json& value) {
  (o.builder.*apply)(value, o);
}

// A new key is a row here (with its Apply function): both builds, the messages and the schema
// follow. Its stage says where it goes: the rows are in stage order.
constexpr ObjectKey kObjectKeys[] = {
    {"name", ObjectKeyStage::Early, true, R"({"type": "string"})", R"({"type": "string"})",
     ApplyRow<&Builder::ApplyName>},
    {"tag", ObjectKeyStage::Early, false, R"({"type": "string"})", R"({"type": "string"})",
     ApplyRow<&Builder::ApplyTag>},
    {"active", ObjectKeyStage::Early, false, R"({"type": "boolean", "default": true})",
     R"({"type": "boolean"})", ApplyRow<&Builder::ApplyActive>},
    {"rect", ObjectKeyStage::Rect, false, R"({"$ref": "#/definitions/rect"})",
     R"({"$ref": "#/definitions/rect"})", ApplyRow<&Builder::ApplyRect>},
    {"position", ObjectKeyStage::Late, false,
     R"({"type": "array", "items": {"type": "number"}, "minItems": 2, "maxItems": 3})", "",
     ApplyRow<&Builder::ApplyPosition>},
    {"scale", ObjectKeyStage::Late, false,
     R"({"type": "array", "items": {"type": "number"}, "minItems": 2, "maxItems": 3})", "",
     ApplyRow<&Builder::ApplyScale>},
    {"components", ObjectKeyStage::Components, false,
     R"({"type": "array", "items": {"$ref": "#/definitions/component"}})", "",
     ApplyRow<&Builder::ApplyComponents>},
    {"children", ObjectKeyStage::Children, false,
     R"({"type": "array", "items": {"$ref": "#/definitions/entry"}})", "", ApplyRow<&Builder::ApplyChildren>},
};
constexpr size_t kObjectKeyCount = std::size(kObjectKeys);
static_assert(kObjectKeyCount <= kMaxObjectKeys);

// The row of the first key of a stage, or the count.
constexpr size_t RowOfStage(ObjectKeyStage stage) {
  for (size_t r = 0; r < kObjectKeyCount; ++r)
    if (kObjectKeys[r].stage == stage) return r;
  return kObjectKeyCount;
}

constexpr bool OneRowEach(ObjectKeyStage stage) {
  size_t n = 0;
  for (const ObjectKey& k : kObjectKeys)
    n += k.stage == stage;
  return n == 1;
}

constexpr bool InStageOrder() {
  for (size_t r = 1; r < kObjectKeyCount; ++r)
    if (kObjectKeys[r].stage < kObjectKeys[r - 1].stage) return false;
  return true;
}
static_assert(InStageOrder(),
              "an object key's row is out of its stage's place: both builds apply the rows in order");
static_assert(OneRowEach(ObjectKeyStage::Rect) && OneRowEach(ObjectKeyStage::Components) &&
                  OneRowEach(ObjectKeyStage::Children),
              "the streamed build reads one rect, one list of components and one of children");
constexpr size_t kRectRow = RowOfStage(ObjectKeyStage::Rect);

// The names of a table's rows, for "expected ..." lists and hints.
template <class Rows>
std::string KeyNames(const Rows& rows) {
  std::string out;
  for (const auto& row : rows)
    out += (out.empty() ? "" : ", ") + std::string(row.name);
  return out;
}

template <class Rows>
std::vector<std::string> KeyList(const Rows& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows)
    out.emplace_back(row.name);
  return out;
}

template <class Rows>
auto FindKey(const Rows& rows, std::string_view name) -> decltype(&*std::begin(rows)) {
  for (const auto& row : rows)
    if (name == row.name) return &row;
  return nullptr;
}

void Builder::BuildObject(Json& j, SceneObject* parent, int parentRecord, int place) {
  if (stopped_) return;
  if (!j.is_object()) {
    std::string at = PlaceText(place);
    std::string where = parentRecord >= 0 ? at.substr(at.rfind('.') + 1) : at;
    Error(parentRecord, where, "expected an object { \"name\": ..., ... }, got " + JsonKind(j));
    return;
  }
  const int record = static_cast<int>(objects_.size());

  // One pass over the object's keys finds each row's value; the rows then apply in table order.
  const std::span<const ObjectKey> rows = kObjectKeys;
  Json* given[kObjectKeyCount] = {};
  std::vector<std::string> unknown;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (const ObjectKey* row = FindKey(rows, it.key()))
      given[row - rows.data()] = &it.value();
    else if (it.key() == "template")
      return PlaceTemplate(j, parent, parentRecord, place);  // an entry whose keys are its own
    else
      unknown.push_back(it.key());
  }
  for (const std::string& key : unknown)
    Error(record, "",
          "unknown key '" + key + "'" + DidYouMean(key, KeyList(rows)) + " (expected " + KeyNames(rows) + ")",
          PlacePointer(place) + "/" + key);
  if (!templateChain_.empty() && !CountPlaced(parentRecord, place)) return;
  // An object with a rect is made with one, so its plain placement is never made and replaced.
  const Json* rect = given[kRectRow];
  SceneObject* obj = scene_->Adopt(std::make_unique<SceneObject>("", rect && rect->is_object()), parent);
  objects_.push_back({obj, parentRecord, place, false, 0, ""});
  ObjectBuild o{*this, obj, record, rect != nullptr};
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r].required && !given[r])
      Error(record, "", "an object needs a \"" + std::string(rows[r].name) + "\"");
  for (size_t r = 0; r < rows.size(); ++r)
    if (given[r]) rows[r].apply(o, *given[r]);
}

std::string Builder::PlaceText(int place) const {
  const JsonPlace& p = places_[place];
  const std::string index = "[" + std::to_string(p.index) + "]";
  switch (p.kind) {
    case JsonPlace::Root:
      return "objects" + index;
    case JsonPlace::Child:
      return PlaceText(p.up) + ".children" + index;
    case JsonPlace::TemplateRoot:
      break;
  }
  return PlaceText(p.up) + ".template.objects" + index;
}

std::string Builder::PlacePointer(int place) const {
  const JsonPlace& p = places_[place];
  const std::string index = std::to_string(p.index);
  switch (p.kind) {
    case JsonPlace::Root:
      return "/objects/" + index;
    case JsonPlace::Child:
      return PlacePointer(p.up) + "/children/" + index;
    case JsonPlace::TemplateRoot:
      break;
  }
  return "#" + std::to_string(p.source) + "/objects/" + index;
}

// --- templates

std::string FullTypeName(const std::string& name) {
  const TypeDesc* t = TypeRegistry::Get().Find(name);
  return t ? t->name : name;
}

bool IsAddition(const std::string& key) {
  return key == "addComponents" || key == "addChildren";
}

// Notes where each part of an override handed on to a nested template entry was written: `outer`
// (written at `where`) is about to be merged over `own` (at `ownAt`, `fresh` when the entry had no
// override of that path). Keys the entry also gives are noted one by one (a component's fields,
// a rect's keys), so those the entry keeps still name its own file.
void NoteHandedOn(const Json& own, const Json& outer, bool fresh, const std::string& ownAt,
                  const std::string& where, std::unordered_map<std::string, std::string>& origins) {
  if (fresh || !own.is_object() || !outer.is_object()) {
    origins[ownAt] = where;
    return;
  }
  for (auto k = outer.begin(); k != outer.end(); ++k) {
    const std::string at = ownAt + "/" + k.key(), from = where + "/" + k.key();
    auto mine = own.find(k.key());
    if (mine != own.end() && IsAddition(k.key()) && mine->is_array() && k->is_array()) {
      for (size_t i = 0; i < k->size(); ++i)
        origins[at + "/" + std::to_string(mine->size() + i)] = from + "/" + std::to_string(i);
    } else if (mine == own.end() || !mine->is_object() || !k->is_object()) {
      origins[at] = from;
    } else if (k.key() == "components") {
      for (auto c = k->begin(); c != k->end(); ++c) {
        const std::string name = FullTypeName(c.key());
        const Json* same = nullptr;
        for (auto m = mine->begin(); m != mine->end() && !same; ++m)
          if (FullTypeName(m.key()) == name) same = &m.value();
        if (!same || !same->is_object() || !c->is_object()) {
          origins[at + "/" + name] = from + "/" + c.key();
          continue;
        }
        for (auto f = c->begin(); f != c->end(); ++f)
          origins[at + "/" + name + "/" + f.key()] = from + "/" + c.key() + "/" + f.key();
      }
    } else {
      for (auto r = k->begin(); r != k->end(); ++r)
        origins[at + "/" + r.key()] = from + "/" + r.key();
    }
  }
}

// Merges an override handed on into a nested template entry over the entry's own override of
// that path: components named by full type name on both sides, so that the outer value wins
// whichever name each file used, and what both add kept, the entry's own first.
void MergeHandedOn(Json& own, Json outer) {
  for (Json* o : {&outer, &own})
    if (o->is_object() && o->contains("components") && (*o)["components"].is_object()) {
      Json named = Json::object();
      for (auto c = (*o)["components"].begin(); c != (*o)["components"].end(); ++c)
        named[FullTypeName(c.key())] = std::move(c.value());
      (*o)["components"] = std::move(named);
    }
  if (own.is_object() && outer.is_object())
    for (const char* add : {"addComponents", "addChildren"})
      if (own.contains(add) && outer.contains(add) && own[add].is_array() && outer[add].is_array()) {
        for (Json& x : outer[add])
          own[add].push_back(std::move(x));
        outer.erase(add);
      }
  own.merge_patch(outer);
}

// The objects of one template's lists by name, made as override paths are looked up: many
// overrides cost one pass over each list they name, not a pass each. Lists are known by their
// JSON pointer in the template's document; an override that renames an object, makes it a
// template entry or replaces its children tells the index.
class ListIndex {
 public:
  // The index of the first object named `name` in `list` (at `at`), or npos.
  size_t Named(const Json& list, const std::string& at, const std::string& name) {
    const Entry& e = Catch(list, at);
    auto it = e.byName.find(name);
    return it == e.byName.end() || it->second.empty() ? std::string::npos : *it->second.begin();
  }
  // The index of the first template entry in `list`, or npos.
  size_t FirstTemplate(const Json& list, const std::string& at) {
    const Entry& e = Catch(list, at);
    return e.templates.empty() ? std::string::npos : *e.templates.begin();
  }
  // Before and after item `i` of the list at `at` changes its name or becomes a template entry.
  void Forget(const std::string& at, size_t i, const Json& item) { Change(at, i, item, false); }
  void Note(const std::string& at, size_t i, const Json& item) { Change(at, i, item, true); }
  // The lists at `at` and inside it are made again when next asked (their items were replaced).
  void DropFrom(const std::string& at) {
    for (auto it = lists_.lower_bound(at); it != lists_.end() && it->first.compare(0, at.size(), at) == 0;)
      it = lists_.erase(it);
  }

 private:
  struct Entry {
    std::unordered_map<std::string, std::set<size_t>> byName;
    std::set<size_t> templates;
    size_t indexed = 0;  // the items indexed so far (additions come after them)
  };
  static const std::string* NameOf(const Json& item) {
    if (!item.is_object()) return nullptr;
    auto it = item.find("name");
    return it != item.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
  }
  static bool IsTemplate(const Json& item) { return item.is_object() && item.contains("template"); }
  Entry& Catch(const Json& list, const std::string& at) {
    Entry& e = lists_[at];
    for (; list.is_array() && e.indexed < list.size(); ++e.indexed) {
      const Json& item = list[e.indexed];
      if (const std::string* name = NameOf(item)) e.byName[*name].insert(e.indexed);
      if (IsTemplate(item)) e.templates.insert(e.indexed);
    }
    return e;
  }
  void Change(const std::string& at, size_t i, const Json& item, bool add) {
    auto it = lists_.find(at);
    if (it == lists_.end() || i >= it->second.indexed) return;
    Entry& e = it->second;
    if (const std::string* name = NameOf(item)) {
      if (add)
        e.byName[*name].insert(i);
      else
        e.byName[*name].erase(i);
    }
    if (IsTemplate(item)) {
      if (add)
        e.templates.insert(i);
      else
        e.templates.erase(i);
    }
  }
  std::map<std::string, Entry> lists_;
};

// The object an override path names in a template's document.
struct TemplateTarget {
  Json* object = nullptr;  // nullptr when there is none, or the override was handed on
  bool handedOn = false;
  std::string at;    // the JSON pointer of the object, or of the entry the override went to
  std::string list;  // the pointer of the list that holds the object
  size_t index = 0;  // its place in that list
};

// The object of a template's roots at `path` (names joined by '/'). A path that leads into a
// template the template places is handed on to it: the rest of the path becomes an override of
// that entry (merged over its own, so the outer file's values win). The override is taken (moved)
// when it is handed on; what is handed on is noted in `origins` (pointers in the template's
// document, which start with `prefix`, to pointers at `where`, the override in the placing file),
// key by key where the entry has its own.
TemplateTarget FindTemplateObject(Json& roots, ListIndex& index, const std::string& path, Json& override,
                                  const std::string& prefix, const std::string& where,
                                  std::unordered_map<std::string, std::string>& origins) {
  TemplateTarget t;
  Json* list = &roots;
  size_t start = 0;
  t.at = "/objects";
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string seg =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!list || !list->is_array()) return {};
    t.list = t.at;
    if (size_t i = index.Named(*list, t.list, seg); i != std::string::npos) {
      t.object = &(*list)[i];
      t.index = i;
      t.at += "/" + std::to_string(i);
    } else if (size_t e = index.FirstTemplate(*list, t.list); e != std::string::npos) {
      t.at += "/" + std::to_string(e);
      Json& inner = (*list)[e]["overrides"];
      if (inner.is_null()) inner = Json::object();
      if (!inner.is_object()) return {};
      const std::string rest = path.substr(start);
      const bool fresh = !inner.contains(rest);
      Json& own = inner[rest];
      NoteHandedOn(own, override, fresh, prefix + t.at + "/overrides/" + rest, where, origins);
      MergeHandedOn(own, std::move(override));
      t.handedOn = true;
      t.object = nullptr;
      return t;
    } else {
      return {};
    }
    if (slash == std::string::npos) return t;
    list = t.object->contains("children") ? &(*t.object)["children"] : nullptr;
    t.at += "/children";
    start = slash + 1;
  }
  return t;
}

// A template entry: {"template": "folder/File.scene.json", "overrides": {"Path/To/Object": {
// "active": false, "tag": ..., "rect": {...}, "components": {"Type": {"field": value}}}}}. The
// template file's root objects take the entry's place; an override changes one object of them.
// The steps: the entry's keys, the file (resolved inside the content folder, read and parsed once
// per build), the overrides applied to a copy of its document, and its roots built in its place.
struct Builder::TemplateEntry {
  int parentRecord;
  int place;
  std::string placeText;  // "objects[0].children[1]"
  std::string pointer;    // "/objects/0/children/1"
};

struct Builder::TemplateFile {
  std::string label;
  std::unique_ptr<std::string> text;
  std::unique_ptr<Places> places;
  Json doc;  // as parsed; each placement changes a copy
};

void Builder::EntryError(const TemplateEntry& e, const std::string& message, const std::string& pointer) {
  Error(e.parentRecord, e.placeText, message, pointer);
}

bool Builder::CountPlaced(int record, int place) {
  if (stopped_) return false;
  if (++placed_ <= kMaxPlacedByTemplates) return true;
  stopped_ = true;
  Error(record, "",
        "the templates of this scene place more than " + std::to_string(kMaxPlacedByTemplates) +
            " objects and template entries in all (a scene may place at most that many through templates)",
        PlacePointer(place));
  return false;
}

void Builder::PlaceTemplate(Json& j, SceneObject* parent, int parentRecord, int place) {
  const TemplateEntry e{parentRecord, place, PlaceText(place), PlacePointer(place)};
  if (!CountPlaced(parentRecord, place) || !CheckTemplateEntry(j, e)) return;
  const TemplateFile* file = ReadTemplate(j["template"].get<std::string>(), e);
  if (!file) return;
  auto doc = std::make_unique<Json>(file->doc);
  const size_t source = sources_.size();
  sources_.push_back({file->label, e.pointer + "/template", file->places.get()});
  if (!ApplyOverrides(j, (*doc)["objects"], *file, source, e)) return;
  templateChain_.push_back(file->label);
  Json& roots = (*doc)["objects"];
  for (size_t i = 0; i < roots.size() && !stopped_; ++i)
    BuildObject(roots[i], parent, parentRecord, AddPlace(JsonPlace::TemplateRoot, i, place, source));
  templateChain_.pop_back();
  templateDocs_.push_back(std::move(doc));  // components point at their JSON until values are set
}

bool Builder::CheckTemplateEntry(Json& j, const TemplateEntry& e) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "template" && it.key() != "overrides") {
      EntryError(e, "unknown key '" + it.key() + "' of a template entry (expected template, overrides)",
                 e.pointer + "/" + it.key());
      return false;
    }
  if (!j["template"].is_string() || j["template"].get<std::string>().empty()) {
    EntryError(e, "\"template\" must be the path of a scene file in the content folder",
               e.pointer + "/template");
    return false;
  }
  if (auto ov = j.find("overrides"); ov != j.end() && !ov->is_object()) {
    EntryError(e, "\"overrides\" must be an object {\"Object/Path\": {...}}", e.pointer + "/overrides");
    return false;
  }
  return true;
}

const Builder::TemplateFile* Builder::ReadTemplate(const std::string& path, const TemplateEntry& e) {
  const std::string at = e.pointer + "/template";
  if (!folder_) {
    EntryError(e, "the template '" + path + "' needs a content folder to be read from", at);
    return nullptr;
  }
  const std::string label = folder_->Label(folder_->Root() / path);
  std::string chain = file_ + " -> ";
  for (const std::string& f : templateChain_)
    chain += f + " -> ";
  chain += label;
  if (std::find(templateChain_.begin(), templateChain_.end(), label) != templateChain_.end()) {
    EntryError(e, "the template " + label + " holds itself: " + chain, at);
    return nullptr;
  }
  if (templateChain_.size() >= kMaxTemplateDepth) {
    stopped_ = true;  // the other branches of a fan-out would only say the same
    EntryError(e,
               "the template " + label + " is placed " + std::to_string(templateChain_.size() + 1) +
                   " templates deep (" + chain + "); templates may be nested " +
                   std::to_string(kMaxTemplateDepth) + " deep at most",
               at);
    return nullptr;
  }
  if (auto known = templateFiles_.find(label); known != templateFiles_.end()) return known->second.get();
  // The path is checked before anything is read: inside the content folder once every symbolic
  // link is followed, and a regular file, as scene files and assets are.
  std::filesystem::path file;
  try {
    file = folder_->SceneFileInside(path, "template");
  } catch (const ValueError& problem) {
    EntryError(e, problem.what(), at);
    return nullptr;
  }
  auto t = std::make_unique<TemplateFile>();
  t->label = label;
  t->text = std::make_unique<std::string>();
  try {
    *t->text = ReadAllText(file.string(), kMaxSceneFileBytes);
  } catch (const TextFileError& problem) {
    std::vector<std::string> names;
    for (const auto& f : folder_->SceneFiles())
      names.push_back(f.lexically_relative(folder_->Root()).generic_string());
    EntryError(e,
               "cannot read the template '" + path + "' (" + problem.reason() + ")" + DidYouMean(path, names),
               at);
    return nullptr;
  }
  std::vector<ContentProblem> problems;
  if (!Parse(*t->text, label, t->doc, problems)) {
    for (const auto& p : problems)
      EntryError(e, "the template " + p.Text(), at);
    return nullptr;
  }
  if (!t->doc.is_object() || !t->doc.contains("objects") || !t->doc["objects"].is_array()) {
    EntryError(e, "the template " + label + " has no \"objects\" list", at);
    return nullptr;
  }
  t->places = std::make_unique<Places>(*t->text);
  return templateFiles_.emplace(label, std::move(t)).first->second.get();
}

bool Builder::ApplyOverrides(Json& j, Json& roots, const TemplateFile& file, size_t source,
                             const TemplateEntry& e) {
  auto ov = j.find("overrides");
  if (ov == j.end()) return true;
  // The template's source: pointers into its document start with this prefix.
  const std::string prefix = "#" + std::to_string(source);
  ListIndex index;
  for (auto it = ov->begin(); it != ov->end(); ++it) {
    const std::string where = e.pointer + "/overrides/" + it.key();
    TemplateTarget target = FindTemplateObject(roots, index, it.key(), *it, prefix, where, origins_);
    if (target.handedOn) continue;
    if (!target.object) {
      EntryError(e, "the template " + file.label + " has no object '" + it.key() + "' to override", where);
      continue;
    }
    if (!it->is_object()) {
      EntryError(e, "an override is an object {\"active\": ..., \"components\": {...}}", where);
      continue;
    }
    target.at = prefix + target.at;
    for (auto k = it->begin(); k != it->end(); ++k)
      ApplyOverrideKey(k.key(), *k, target, index, where, file, it.key(), e);
  }
  return true;
}

void Builder::ApplyOverrideKey(const std::string& key, Json& value, TemplateTarget& target, ListIndex& index,
                               const std::string& where, const TemplateFile& file, const std::string& path,
                               const TemplateEntry& e) {
  Json& object = *target.object;
  const std::string from = where + "/" + key;
  if (key == "rect" && value.is_object() && object.contains("rect") && object["rect"].is_object()) {
    // Rect keys one by one: those the override leaves keep the template's values.
    for (auto r = value.begin(); r != value.end(); ++r) {
      origins_[target.at + "/rect/" + r.key()] = from + "/" + r.key();
      object["rect"][r.key()] = std::move(*r);
    }
  } else if (key == "components") {
    OverrideComponents(value, target, from, file, path, e);
  } else if (IsAddition(key)) {
    // Components or child objects the template's object does not have, after its own.
    const bool components = key == "addComponents";
    const char* list = components ? "components" : "children";
    Json& own = object[list];
    if (own.is_null()) own = Json::array();
    if (!value.is_array() || !own.is_array()) {
      EntryError(e,
                 "\"" + key + "\" of an override is a list of " + (components ? "components" : "objects") +
                     ", got " + JsonKind(value),
                 from);
      return;
    }
    for (size_t i = 0; i < value.size(); ++i) {
      origins_[target.at + "/" + list + "/" + std::to_string(own.size())] = from + "/" + std::to_string(i);
      own.push_back(std::move(value[i]));
    }
  } else {
    origins_[target.at + "/" + key] = from;
    // The index of the lists follows what an override changes in them.
    const std::string at = target.at.substr(target.at.find('/'));
    if (key == "children") index.DropFrom(at + "/children");
    index.Forget(target.list, target.index, object);
    object[key] = std::move(value);
    index.Note(target.list, target.index, object);
  }
}

void Builder::OverrideComponents(Json& value, const TemplateTarget& target, const std::string& from,
                                 const TemplateFile& file, const std::string& path, const TemplateEntry& e) {
  if (!value.is_object()) {
    EntryError(e, "\"components\" of an override is {\"Type\": {\"field\": value}}", from);
    return;
  }
  Json& object = *target.object;
  for (auto c = value.begin(); c != value.end(); ++c) {
    Json* comp = nullptr;
    std::string compAt;
    const TypeDesc* wanted = TypeRegistry::Get().Find(c.key());
    if (object.contains("components") && object["components"].is_array())
      for (size_t ci = 0; ci < object["components"].size() && !comp; ++ci) {
        Json& x = object["components"][ci];
        const auto type = x.is_object() ? x.find("type") : x.end();
        const std::string name = type != x.end() && type->is_string() ? type->get<std::string>() : "";
        const TypeDesc* given = TypeRegistry::Get().Find(name);
        if (name == c.key() || (given && given == wanted)) {
          comp = &x;
          compAt = target.at + "/components/" + std::to_string(ci);
        }
      }
    if (!comp || !c->is_object()) {
      EntryError(e,
                 "the object '" + path + "' of the template " + file.label + " has no component " + c.key(),
                 from + "/" + c.key());
      continue;
    }
    for (auto f = c->begin(); f != c->end(); ++f) {
      origins_[compAt + "/" + f.key()] = from + "/" + c.key() + "/" + f.key();
      (*comp)[f.key()] = std::move(*f);
    }
  }
}

// --- object keys: the rows' values, applied by both builds

void Builder::ApplyName(Json& v, ObjectBuild& o) {
  if (!v.is_string()) {
    Error(o.record, "", "an object's \"name\" must be a text, got " + JsonKind(v), KeyPointer(o, "name"));
    return;
  }
  std::string name = v.get<std::string>();
  if (name.empty()) {
    Error(o.record, "", "an object's \"name\" must not be empty", KeyPointer(o, "name"));
  } else if (name.find('/') != std::string::npos) {
    Error(o.record, "", "the object name '" + name + "' has a '/', which separates names in object paths",
          KeyPointer(o, "name"));
  } else {
    o.obj->name = name;
    objects_[o.record].named = true;
  }
}

void Builder::ApplyTag(Json& v, ObjectBuild& o) {
  if (v.is_string())
    o.obj->tag = v.get<std::string>();
  else
    Error(o.record, "", "\"tag\" must be a text, got " + JsonKind(v), KeyPointer(o, "tag"));
}

void Builder::ApplyActive(Json& v, ObjectBuild& o) {
  if (v.is_boolean())
    o.obj->SetActive(v.get<bool>());
  else
    Error(o.record, "", "\"active\" must be true or false, got " + JsonKind(v), KeyPointer(o, "active"));
}

void Builder::ApplyPosition(Json& v, ObjectBuild& o) {
  if (o.hasRect) {
    Error(o.record, "", "an object with a \"rect\" gives its position inside the rect",
          KeyPointer(o, "position"));
    return;
  }
  try {
    Vec3 p;
    FieldTraits<Vec3>::FromJson(p, v, *this);
    o.obj->GetPlacement().SetLocalPosition(p);
  } catch (const std::exception& e) {
    Error(o.record, "\"position\"", e.what(), KeyPointer(o, "position"));
  }
}

void Builder::ApplyScale(Json& v, ObjectBuild& o) {
  try {
    // A flat scale [x, y] keeps depth at 1, unlike a position's z of 0.
    Vec3 s{1, 1, 1};
    if (v.is_array() && v.size() == 2) {
      Vec2 flat;
      FieldTraits<Vec2>::FromJson(flat, v, *this);
      s = {flat.x, flat.y, 1.0f};
    } else {
      FieldTraits<Vec3>::FromJson(s, v, *this);
    }
    o.obj->GetPlacement().localScale = s;
  } catch (const std::exception& e) {
    Error(o.record, "\"scale\"", e.what(), KeyPointer(o, "scale"));
  }
}

void Builder::ApplyComponents(Json& comps, ObjectBuild& o) {
  if (!comps.is_array()) {
    Error(o.record, "", "\"components\" must be a list, got " + JsonKind(comps), KeyPointer(o, "components"));
    return;
  }
  for (size_t i = 0; i < comps.size(); ++i)
    BuildComponent(comps[i], o.obj, o.record, i);
}

void Builder::ApplyChildren(Json& kids, ObjectBuild& o) {
  if (!kids.is_array()) {
    Error(o.record, "", "\"children\" must be a list of objects, got " + JsonKind(kids),
          KeyPointer(o, "children"));
    return;
  }
  for (size_t i = 0; i < kids.size(); ++i)
    BuildObject(kids[i], o.obj, o.record, AddPlace(JsonPlace::Child, i, objects_[o.record].place));
}

void Builder::ApplyRect(Json& rect, ObjectBuild& o) {
  const std::string place = "rect";
  const std::span<const RectKey> rows = RectKeys();
  if (!rect.is_object()) {
    std::string expected;
    for (const RectKey& row : rows)
      expected += std::string(expected.empty() ? "" : ", ") + "\"" + std::string(row.name) +
                  "\": " + std::string(row.form);
    Error(o.record, place, "expected {" + expected + "}, got " + JsonKind(rect), KeyPointer(o, "rect"));
    return;
  }
  UiRect& r = o.obj->MakeUiRect();
  for (auto it = rect.begin(); it != rect.end(); ++it)
    if (!FindRectKey(it.key()))
      Error(o.record, place,
            "unknown key '" + it.key() + "'" + DidYouMean(it.key(), KeyList(rows)) + " (expected " +
                KeyNames(rows) + ")",
            ObjectPointer(o.record) + "/rect/" + it.key());
  // In the table's order, whatever order the file gives them in: a key may rely on those before it.
  for (const RectKey& row : rows) {
    auto it = rect.find(row.name);
    if (it == rect.end()) continue;
    try {
      float v[kMaxRectNumbers] = {};
      ReadRectValue(row, *it, v);
      row.set(r, v);
    } catch (const std::exception& e) {
      const std::string key(row.name);
      Error(o.record, place + " \"" + key + "\"", e.what(), ObjectPointer(o.record) + "/rect/" + key);
    }
  }
}

// --- components, their fields (set once every object exists) and object paths

const TypeLookup& Builder::LookupType(const std::string& name) {
  auto it = types_.find(name);
  if (it == types_.end()) it = types_.emplace(name, TypeRegistry::Get().Lookup(name)).first;
  return it->second;
}

const Builder::FieldPlan& Builder::PlanOf(const TypeDesc* type) {
  auto [it, made] = plans_.try_emplace(type);
  FieldPlan& plan = it->second;
  if (made) {
    type->ForEachField([&](const FieldDesc& f) {
      if (type->FindField(f.name) != &f) return;
      plan.order.emplace(f.name, plan.ordered.size());
      plan.ordered.push_back(&f);
    });
    if (type->create) plan.placement = dynamic_cast<Placement*>(type->create().get()) != nullptr;
  }
  return plan;
}

void Builder::BuildComponent(const Json& j, SceneObject* obj, int record, size_t index) {
  // The component's place in problems, made only for a problem.
  auto place = [&] { return "components[" + std::to_string(index) + "]"; };
  auto pointer = [&] { return ObjectPointer(record) + "/components/" + std::to_string(index); };
  if (!j.is_object()) {
    Error(record, place(), "expected a component { \"type\": NAME, field: value, ... }, got " + JsonKind(j),
          pointer());
    return;
  }
  // A component has a few keys: a walk compares each once (a search of the map compares "type"
  // with several, and brings the same nodes into the cache as the walk over the fields after it).
  auto typeKey = j.end();
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() == std::string_view("type")) {
      typeKey = it;
      break;
    }
  if (typeKey == j.end() || !typeKey->is_string()) {
    Error(record, place(), "a component needs \"type\": the registered type name", pointer());
    return;
  }
  const std::string& typeName = typeKey->get_ref<const std::string&>();
  const TypeLookup& lookup = LookupType(typeName);
  const TypeDesc* type = lookup.type;
  if (!type) {
    std::string hint;
    if (lookup.candidates.empty()) {
      std::vector<std::string> names;
      for (const auto& t : TypeRegistry::Get().All())
        if (t->create) names.push_back(typeName.find('.') != std::string::npos ? t->name : t->shortName);
      hint = DidYouMean(typeName, names);
    }
    Error(record, place(), lookup.Problem() + hint, pointer() + "/type");
    return;
  }
  auto componentPlace = [&] { return "component " + type->name; };
  if (!type->create) {
    Error(record, componentPlace(),
          "the type " + type->name + " cannot be added to an object (it is abstract)", pointer() + "/type");
    return;
  }
  const FieldPlan& plan = PlanOf(type);
  if (plan.placement) {
    Error(record, componentPlace(),
          "an object's placement is given by its \"rect\" or \"position\"/\"scale\", not as a component",
          pointer() + "/type");
    return;
  }
  const size_t firstValue = values_.size();
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it == typeKey) continue;
    if (auto known = plan.order.find(it.key()); known != plan.order.end()) {
      values_.push_back({plan.ordered[known->second], known->second, it});
      continue;
    }
    // Offered: the designer settings; the hint may also name internal state, which is then warned.
    std::string fields;
    std::vector<std::string> settings, all;
    type->ForEachField([&](const FieldDesc& f) {
      if (type->FindField(f.name) != &f) return;
      all.push_back(f.name);
      if (!f.IsSetting()) return;
      fields += (fields.empty() ? "" : ", ") + f.name;
      settings.push_back(f.name);
    });
    std::string hint = DidYouMean(it.key(), settings);
    if (hint.empty()) hint = DidYouMean(it.key(), all);
    Error(record, componentPlace(),
          "unknown field '" + it.key() + "' of " + type->name + hint +
              (fields.empty() ? " (it has no fields)" : " (fields: " + fields + ")"),
          pointer() + "/" + it.key());
  }
  // Known fields are still set, so that their problems are reported too.
  // Base fields first, in declaration order (a file gives a few of a class's fields).
  std::sort(values_.begin() + firstValue, values_.end(),
            [](const GivenValue& a, const GivenValue& b) { return a.order < b.order; });
  Component* raw = obj->Attach(type->create());
  components_.push_back({raw, type, record, static_cast<uint32_t>(index), static_cast<uint32_t>(firstValue),
                         static_cast<uint32_t>(values_.size() - firstValue)});
}

void Builder::IndexChildren() {
  // Objects made since the last call are added in record order, which is the order of siblings.
  for (; indexed_ < objects_.size(); ++indexed_) {
    ObjectRecord& rec = objects_[indexed_];
    if (!rec.named) continue;  // an object without a usable name cannot be named by a path
    auto& list = children_[ChildKey{rec.obj->Parent(), rec.obj->name}];
    rec.sameNameIndex = list.size();
    list.push_back(rec.obj);
  }
}

void Builder::ApplyFields(const ComponentRecord& c) {
  ContentFolder* folder = folder_;
  for (uint32_t v = c.firstValue; v < c.firstValue + c.valueCount; ++v) {
    const FieldDesc& f = *values_[v].field;
    const Json::const_iterator it = values_[v].value;
    // The field's place in problems, made only for a problem.
    auto where = [&] { return "component " + c.type->name + ", field '" + f.name + "'"; };
    auto pointer = [&] {
      return ObjectPointer(c.object) + "/components/" + std::to_string(c.index) + "/" + f.name;
    };
    std::vector<std::string> assetProblems;
    if (folder) folder->SetAssetProblemSink(&assetProblems);
    try {
      f.set(*c.component, *it, *this);
    } catch (const std::exception& e) {
      Error(c.object, where(), std::string(e.what()) + " (the field is " + f.typeName + ")", pointer());
    }
    if (folder) folder->SetAssetProblemSink(nullptr);
    for (auto& m : assetProblems) {
      // An asset found under another Unicode form of its name loads; the folder says so.
      if (m.rfind("warning: ", 0) == 0)
        Warning(c.object, where(), m.substr(9), pointer());
      else
        result_.assetErrors.push_back({file_, RecordPath(c.object), c.type->name, f.name, m, At(pointer())});
    }
    if (!f.IsSetting())
      Warning(c.object, where(),
              "'" + f.name + "' is internal state of " + c.type->shortName +
                  ", which the game sets as it runs; a scene file is not meant to set it",
              pointer());
    if ((f.min || f.max) && it->is_number()) {
      double v = it->get<double>();
      if ((f.min && v < *f.min) || (f.max && v > *f.max)) {
        auto number = [](double d) {
          std::string t = Json(d).dump();
          if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
          return t;
        };
        std::string range = f.min && f.max ? number(*f.min) + " to " + number(*f.max)
                            : f.min        ? "at least " + number(*f.min)
                                           : "at most " + number(*f.max);
        Warning(c.object, where(),
                EchoValue(*it) + " is outside the range of '" + f.name + "' (" + range + ")", pointer());
      }
    }
  }
}

SceneObject* Builder::ResolveObject(const std::string& path) {
  IndexChildren();
  const SceneObject* at = nullptr;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    size_t want = 0;
    size_t open = seg.rfind('[');
    if (open != std::string::npos && open > 0 && seg.size() > open + 2 && seg.back() == ']') {
      std::string digits = seg.substr(open + 1, seg.size() - open - 2);
      if (digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string::npos) {
        want = std::stoul(digits);
        seg.resize(open);
      }
    }
    auto it = children_.find(ChildKey{at, seg});
    if (it == children_.end() || want >= it->second.size()) return nullptr;
    at = it->second[want];
    if (slash == std::string::npos) return const_cast<SceneObject*>(at);
    start = slash + 1;
  }
}

const std::string& Builder::RecordPath(int record) {
  IndexChildren();
  ObjectRecord& rec = objects_[record];
  if (rec.path.empty()) {
    std::string seg = rec.named ? rec.obj->name : "(" + PlaceText(rec.place) + ")";
    auto it = children_.find(ChildKey{rec.obj->Parent(), rec.obj->name});
    if (rec.named && it != children_.end() && it->second.size() > 1)
      seg += "[" + std::to_string(rec.sameNameIndex) + "]";
    std::string path = rec.parent >= 0 ? RecordPath(rec.parent) + "/" + seg : seg;
    objects_[record].path = std::move(path);  // objects_ does not grow here, so `rec` stays valid
  }
  return objects_[record].path;
}

std::string Builder::PathOfObject(const SceneObject* o) {
  for (size_t i = recordOf_.size(); i < objects_.size(); ++i)
    recordOf_.emplace(objects_[i].obj, static_cast<int>(i));
  auto it = recordOf_.find(o);
  return it == recordOf_.end() ? o->Path() : RecordPath(it->second);
}

// --- the streamed build

// The plain shape of a scene file built while the parser reads it: an object is made when its
// brace opens, so objects come in file order, parents first; an object's name, tag, active, rect,
// position and scale and each component are read as small documents where they end, while still
// in the cache, and applied by the rows the document build uses; no document of the lists and
// objects is made. Anything the rows would report, a template entry, an unknown or repeated key
// or a value of another kind stops it (the document build then names the problem).
class Builder::Stream {
 public:
  explicit Stream(Builder& b) : b_(b), capture_(scratch_) {}
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  bool null() {
    return !rect_.open && Scalar([&](DomBuilder& d) { return d.null(); });
  }
  bool boolean(bool v) {
    return !rect_.open && Scalar([&](DomBuilder& d) { return d.boolean(v); });
  }
  bool number_integer(number_integer_t v) {
    if (rect_.open) return rect_.Number(static_cast<double>(v));
    return Scalar([&](DomBuilder& d) { return d.number_integer(v); });
  }
  bool number_unsigned(number_unsigned_t v) {
    if (rect_.open) return rect_.Number(static_cast<double>(v));
    return Scalar([&](DomBuilder& d) { return d.number_unsigned(v); });
  }
  bool number_float(number_float_t v, const string_t& t) {
    if (rect_.open) return rect_.Number(v);
    return Scalar([&](DomBuilder& d) { return d.number_float(v, t); });
  }
  bool string(string_t& v) {
    return !rect_.open && Scalar([&](DomBuilder& d) { return d.string(v); });
  }
  bool binary(binary_t&) { return false; }
  bool start_object(std::size_t n) {
    auto open = [&](DomBuilder& d) { return d.start_object(n); };
    if (rect_.open) return false;
    if (capturing_) return Forward(open(capture_));
    if (frames_.empty()) return Push(Frame::Root);
    Frame& top = frames_.back();
    switch (top.kind) {
      case Frame::Objects:
        return OpenObject(top);
      case Frame::Components:
        b_.componentDocs_.emplace_back();
        return Capture(b_.componentDocs_.back(), Target::Component, open);
      case Frame::Root:
        return top.key == kSchema && Capture(scratch_, Target::Nothing, open);
      case Frame::Object:
        if (Stage(top) == ObjectKeyStage::Rect) return rect_.Open();
        return !IsList(Stage(top)) && Capture(RowValue(top), Target::Row, open);
    }
    return false;
  }
  bool key(string_t& k) {
    if (rect_.open) return rect_.Key(k);
    if (capturing_) return Forward(capture_.key(k));
    Frame& top = frames_.back();
    int key = -1;
    if (top.kind == Frame::Root) {
      key = k == "scene" ? kScene : k == "objects" ? kObjects : k == "$schema" ? kSchema : -1;
    } else if (top.kind == Frame::Object) {
      const std::span<const ObjectKey> rows = kObjectKeys;
      if (const ObjectKey* row = FindKey(rows, k)) key = static_cast<int>(row - rows.data());
    }
    if (key < 0 || (top.seen & (1u << key))) return false;  // unknown, a template entry or repeated
    top.seen |= 1u << key;
    top.key = key;
    return true;
  }
  bool end_object() {
    if (rect_.open) return CloseRect();
    if (capturing_) return Forward(capture_.end_object());
    Frame top = std::move(frames_.back());
    frames_.pop_back();
    if (top.kind == Frame::Root) return (top.seen & (1u << kScene)) && (top.seen & (1u << kObjects));
    if (top.kind != Frame::Object) return false;
    for (size_t r = 0; r < kObjectKeyCount; ++r)
      if (kObjectKeys[r].required && !(top.seen & (1u << r))) return false;
    Make(top, false);
    // The late rows after the rect, as the rows' order has it.
    ObjectBuild o = Built(top);
    for (size_t r = 0; r < kObjectKeyCount; ++r)
      if (kObjectKeys[r].stage == ObjectKeyStage::Late && (top.seen & (1u << r)))
        kObjectKeys[r].apply(o, top.values[r]);
    return b_.pending_.empty();
  }
  bool start_array(std::size_t n) {
    auto open = [&](DomBuilder& d) { return d.start_array(n); };
    if (rect_.open) return rect_.StartArray();
    if (capturing_) return Forward(open(capture_));
    if (frames_.empty()) return false;
    Frame& top = frames_.back();
    if (top.kind == Frame::Root && top.key == kObjects) return Push(Frame::Objects, -1);
    if (top.kind == Frame::Root && top.key == kSchema) return Capture(scratch_, Target::Nothing, open);
    if (top.kind != Frame::Object) return false;
    if (IsList(Stage(top))) {
      const int record = Make(top, false);
      return Push(Stage(top) == ObjectKeyStage::Components ? Frame::Components : Frame::Objects, record);
    }
    return Capture(RowValue(top), Target::Row, open);
  }
  bool end_array() {
    if (rect_.open) return rect_.EndArray();
    if (capturing_) return Forward(capture_.end_array());
    frames_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  // The keys of the top level; an object's keys are its rows' places in kObjectKeys.
  static constexpr int kScene = 0, kObjects = 1, kSchema = 2;
  struct Frame {
    enum Kind : uint8_t { Root, Objects, Object, Components } kind = Root;
    int record = -1;    // Object: its record, once made; Objects, Components: the record they belong to
    int parent = -1;    // Object: its parent's record
    int place = -1;     // Object: its place in the file
    size_t count = 0;   // Objects, Components: the items so far
    uint32_t seen = 0;  // Root, Object: the keys given
    int key = -1;       // Root, Object: the key whose value comes next
    // Object: the values of early rows given before the object is made, and of late rows.
    Json values[kObjectKeyCount];
  };
  static_assert(kObjectKeyCount <= 32, "an object's keys are bits of Frame::seen");
  static ObjectKeyStage Stage(const Frame& object) { return kObjectKeys[object.key].stage; }
  static bool IsList(ObjectKeyStage stage) {
    return stage == ObjectKeyStage::Components || stage == ObjectKeyStage::Children;
  }
  ObjectBuild Built(const Frame& object) {
    return {b_, b_.objects_[object.record].obj, object.record, (object.seen & (1u << kRectRow)) != 0};
  }
  enum class Target : uint8_t { Nothing, Row, Component };

  // A rect read straight into numbers, the commonest object of a UI scene: each key's numbers
  // kept by its row in RectKeys() and checked against the row's form as the document build reads
  // it; applied at the rect's end in the table's order. A value of another kind than the row takes
  // (or beyond a float) stops the stream, and the document build reads it.
  struct RectReader {
    bool open = false, inList = false;
    const RectKey* key = nullptr;
    uint32_t seen = 0;
    size_t count[kMaxRectKeys] = {};
    float values[kMaxRectKeys][kMaxRectNumbers] = {};
    size_t Index() const { return static_cast<size_t>(key - RectKeys().data()); }
    bool Open() {
      open = true;
      inList = false;
      seen = 0;
      return true;
    }
    bool Key(const std::string& k) {
      key = FindRectKey(k);
      if (!key || (seen & (1u << Index()))) return false;
      seen |= 1u << Index();
      count[Index()] = 0;
      return true;
    }
    bool StartArray() {
      if (inList || key->Bare()) return false;
      inList = true;
      return true;
    }
    bool EndArray() {
      inList = false;
      return count[Index()] >= key->minItems && count[Index()] <= key->maxItems;
    }
    // As JsonNumber converts: a finite number within the 32-bit float range.
    bool Number(double d) {
      if (!std::isfinite(d) || std::fabs(d) > 3.4028234663852886e38) return false;
      if (inList == key->Bare()) return false;  // a list item of a bare key, or a bare list key
      size_t& n = count[Index()];               // a list's length is checked at its end
      if (n < key->numbers) values[Index()][n] = static_cast<float>(d);
      ++n;
      return true;
    }
  };
  bool CloseRect() {
    rect_.open = false;
    Frame& object = frames_.back();
    UiRect& r = b_.objects_[Make(object, true)].obj->MakeUiRect();
    const std::span<const RectKey> rows = RectKeys();
    for (size_t k = 0; k < rows.size(); ++k)
      if (rect_.seen & (1u << k)) rows[k].set(r, rect_.values[k]);
    return b_.pending_.empty();
  }

  bool Push(Frame::Kind kind, int record = -1) {
    if (frames_.size() >= static_cast<size_t>(kMaxSceneNesting)) return false;
    frames_.emplace_back();
    frames_.back().kind = kind;
    frames_.back().record = record;
    return true;
  }
  // An object of an objects or children list. It is made at its rect (with one), or at its first
  // component or child or at its end: always before its children and after the objects before
  // it, so that records and children keep the order of the file.
  bool OpenObject(Frame& list) {
    const size_t index = list.count++;
    const int parent = list.record;
    if (!Push(Frame::Object)) return false;
    Frame& object = frames_.back();
    object.parent = parent;
    object.place = parent < 0 ? b_.AddPlace(JsonPlace::Root, index, -1)
                              : b_.AddPlace(JsonPlace::Child, index, b_.objects_[parent].place);
    return true;
  }
  // The object of a frame, made now if it is not yet; the rows given before are applied to it.
  int Make(Frame& object, bool uiRect) {
    if (object.record >= 0) return object.record;
    object.record = static_cast<int>(b_.objects_.size());
    SceneObject* obj = b_.scene_->Adopt(std::make_unique<SceneObject>("", uiRect),
                                        object.parent < 0 ? nullptr : b_.objects_[object.parent].obj);
    b_.objects_.push_back({obj, object.parent, object.place, false, 0, ""});
    ObjectBuild o{b_, obj, object.record, uiRect};
    for (size_t r = 0; r < kObjectKeyCount; ++r)
      if (kObjectKeys[r].stage == ObjectKeyStage::Early && (object.seen & (1u << r)))
        kObjectKeys[r].apply(o, object.values[r]);
    return object.record;
  }
  Json& RowValue(Frame& object) {
    const ObjectKeyStage stage = Stage(object);
    return stage == ObjectKeyStage::Early || stage == ObjectKeyStage::Late ? object.values[object.key]
                                                                           : scratch_;
  }
  template <class F>
  bool Scalar(F&& event) {
    if (capturing_) return Forward(event(capture_));
    if (frames_.empty()) return false;
    Frame& top = frames_.back();
    if (top.kind == Frame::Root && top.key == kScene) return Capture(scratch_, Target::Row, event);
    if (top.kind == Frame::Root && top.key == kSchema) return Capture(scratch_, Target::Nothing, event);
    if (top.kind == Frame::Object && top.key >= 0 && !IsList(Stage(top)))
      return Capture(RowValue(top), Target::Row, event);
    return false;
  }
  // Reads one value into `into`, beginning with `first` (its first event).
  template <class F>
  bool Capture(Json& into, Target target, F&& first) {
    capture_.Reset(into, kMaxSceneNesting - static_cast<int>(frames_.size()));
    capturing_ = true;
    target_ = target;
    into_ = &into;
    return Forward(first(capture_));
  }
  bool Forward(bool ok) {
    if (!ok || capture_.repeatedKey) return false;
    if (!capture_.Done()) return true;
    capturing_ = false;
    return Deliver();
  }
  // A captured value has ended: it is applied where it belongs.
  bool Deliver() {
    if (target_ == Target::Nothing) return true;
    Frame& top = frames_.back();
    if (target_ == Target::Component) {
      const int record = top.record;
      b_.BuildComponent(*into_, b_.objects_[record].obj, record, top.count++);
      return b_.pending_.empty();
    }
    if (top.kind == Frame::Root) {  // the scene's name
      if (!into_->is_string() || into_->get_ref<const std::string&>().empty()) return false;
      b_.scene_->name = into_->get<std::string>();
      return true;
    }
    const ObjectKeyStage stage = Stage(top);
    if (stage == ObjectKeyStage::Late) return true;  // applied at the object's end
    if (stage == ObjectKeyStage::Rect) Make(top, into_->is_object());
    if (top.record < 0) return true;  // an early value, kept in the frame until the object is made
    ObjectBuild o = Built(top);
    kObjectKeys[top.key].apply(o, *into_);
    return b_.pending_.empty();
  }

  Builder& b_;
  std::vector<Frame> frames_;
  Json scratch_;  // a value read and applied at once
  DomBuilder capture_;
  bool capturing_ = false;
  RectReader rect_;
  Target target_ = Target::Nothing;
  Json* into_ = nullptr;
};

// About how many objects a text of this size holds: a scene file's object takes a hundred bytes
// and more (the shipped screens several hundred). The scene's table of objects is made about that
// large at once, so that a large file does not grow it (and rehash all it holds) again and again;
// its slots cost a sixteenth of the text's size.
size_t ObjectsFor(const std::string& text) {
  return text.size() / 128;
}

bool Builder::RunStream(const std::string& text) {
  scene_ = std::make_unique<Scene>("");
  scene_->file = file_;
  scene_->Reserve(ObjectsFor(text));
  // The parser takes a NUL for the end of the text, so a file cut short by one would build; the
  // document build refuses it, naming where it is.
  if (std::memchr(text.data(), '\0', text.size())) return false;
  Stream stream(*this);
  try {
    if (!Json::sax_parse(text, &stream) || !pending_.empty()) return false;
  } catch (const std::exception&) {
    return false;
  }
  // Values in the document build's order: by object in file order, each object's components
  // in their order (a file may give an object's children before its components).
  auto byObject = [](const ComponentRecord& a, const ComponentRecord& b) {
    return a.object != b.object ? a.object < b.object : a.index < b.index;
  };
  if (!std::is_sorted(components_.begin(), components_.end(), byObject))
    std::stable_sort(components_.begin(), components_.end(), byObject);
  for (const auto& c : components_)
    ApplyFields(c);
  for (const auto& e : pending_)
    if (!e.warning) return false;
  FlushErrors();
  result_.scene = std::move(scene_);
  return true;
}

// --- entry points

// Frees what a load of a large file leaves behind on a thread of its own, so that the scene is
// not kept waiting; a small load frees it at once, as does a page, which has no threads to spare.
template <class T>
void FreeAside(T&& garbage, size_t textBytes) {
#if !defined(__EMSCRIPTEN__)
  constexpr size_t kFreeAsideBytes = size_t{1} << 20;
  if (textBytes >= kFreeAsideBytes) {
    try {
      std::thread([aside = std::move(garbage)]() mutable {
        std::remove_reference_t<T>().swap(aside);
      }).detach();
      return;
    } catch (const std::system_error&) {
      // No thread to be had: freed here, as a small one is.
    }
  }
#else
  (void)textBytes;
#endif
  std::remove_reference_t<T>().swap(garbage);
}

struct Builder::Tables {
  std::vector<JsonPlace> places;
  std::vector<ObjectRecord> objects;
  std::vector<ComponentRecord> components;
  std::vector<GivenValue> values;
  std::deque<Json> componentDocs;
  std::unordered_map<ChildKey, std::vector<SceneObject*>, ChildKeyHash> children;
  std::unordered_map<const SceneObject*, int> recordOf;
  void swap(Tables& other) noexcept {
    places.swap(other.places);
    objects.swap(other.objects);
    components.swap(other.components);
    values.swap(other.values);
    componentDocs.swap(other.componentDocs);
    children.swap(other.children);
    recordOf.swap(other.recordOf);
  }
};

Builder::Tables Builder::TakeTables() {
  return {std::move(places_),        std::move(objects_),  std::move(components_), std::move(values_),
          std::move(componentDocs_), std::move(children_), std::move(recordOf_)};
}

}  // namespace

std::span<const ObjectKey> ObjectKeys() {
  return kObjectKeys;
}

SceneLoadResult LoadSceneText(const std::string& text, const std::string& fileLabel) {
  return LoadSceneText(text, fileLabel, SceneBuild::Either);
}

SceneLoadResult LoadSceneText(const std::string& text, const std::string& fileLabel, SceneBuild build) {
  SceneLoadResult result;
  try {
    Places places(text);
    if (build != SceneBuild::DocumentOnly) {
      // A file of the plain shape is built as it is parsed; one of another shape (templates) or
      // with a problem is built again from its document, which names every problem.
      SceneLoadResult streamed;
      Builder builder(fileLabel, places, streamed);
      const bool built = builder.RunStream(text);
      FreeAside(builder.TakeTables(), text.size());
      if (built) return streamed;
      if (build == SceneBuild::StreamedOnly) {
        result.errors.push_back({fileLabel, "", "the streamed build does not take this file"});
        return result;
      }
    }
    Json doc;
    if (!Parse(text, fileLabel, doc, result.errors)) return result;
    Builder builder(fileLabel, places, result);
    builder.Run(doc);
    // The document and the build's tables take about as long to free as the file to parse; the
    // scene does not point into them.
    std::pair<Json, Builder::Tables> garbage{std::move(doc), builder.TakeTables()};
    FreeAside(std::move(garbage), text.size());
    if (!result.scene && result.errors.empty())
      result.errors.push_back({fileLabel, "", "the scene cannot be built"});
  } catch (const std::exception& e) {
    // A component's constructor or a setter failing in an unexpected way still ends as an error.
    result.scene.reset();
    result.errors.push_back({fileLabel, "", std::string("the scene cannot be built: ") + e.what()});
  }
  return result;
}

SceneLoadResult LoadSceneFile(const std::filesystem::path& file, const std::string& fileLabel) {
  std::string text;
  try {
    text = ReadAllText(file.string(), kMaxSceneFileBytes);
  } catch (const TextFileError& e) {
    SceneLoadResult result;
    result.errors.push_back({fileLabel, "", "cannot read the file (" + e.reason() + ")"});
    return result;
  }
  return LoadSceneText(text, fileLabel);
}

std::unique_ptr<Scene> LoadSceneFromText(const std::string& json, const std::string& fileLabel,
                                         std::vector<std::string>& errors) {
  SceneLoadResult r = LoadSceneText(json, fileLabel);
  for (const auto& p : r.errors)
    errors.push_back(p.Text());
  if (r.scene) {
    LogAssetErrors(r.assetErrors);
    LogWarnings(r.warnings);
  }
  return std::move(r.scene);
}

void LogWarnings(const std::vector<ContentProblem>& warnings) {
  for (const auto& w : warnings)
    Log::Warning(w.Text());
}

void LogAssetErrors(const std::vector<AssetError>& assetErrors) {
  for (const auto& a : assetErrors)
    Log::Error(a.Text());
}

}  // namespace askisi
