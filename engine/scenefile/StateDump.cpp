// The dump walks the scene trees and reads every registered field through the registry.
#include "engine/scenefile/StateDump.h"

#include <map>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/storage/PreferenceStore.h"

namespace askisi {
namespace {

// Texts that reach the log from outside (file names, typed text) may not be UTF-8, and a JSON
// dump would refuse them; such bytes become U+FFFD.
std::string Utf8(const std::string& s) {
  bool ascii = true;
  for (char c : s)
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return s;
  std::string out;
  for (char32_t c : DecodeUtf8(s))
    out += EncodeUtf8(c);
  return out;
}

void CleanStrings(Json& j) {
  if (j.is_string())
    j = Utf8(j.get<std::string>());
  else if (j.is_array() || j.is_object())
    for (auto& e : j)
      CleanStrings(e);
}

// Paths of every object, computed top-down once: asking each object (or each reference) for its
// path walks its siblings again, which is slow for wide scenes.
class DumpContext : public ValueContext {
 public:
  void AddTree(const std::vector<SceneObject*>& list, const std::string& parentPath) {
    std::unordered_map<std::string, int> total, seen;
    for (const SceneObject* o : list)
      ++total[o->name];
    for (const SceneObject* o : list) {
      std::string seg = o->name;
      int k = seen[o->name]++;
      if (total[o->name] > 1) seg += "[" + std::to_string(k) + "]";
      std::string path = parentPath.empty() ? seg : parentPath + "/" + seg;
      AddTree(o->Children(), path);
      paths_[o] = std::move(path);
    }
  }
  std::string PathOf(const SceneObject& o) override {
    auto it = paths_.find(&o);
    return it == paths_.end() ? o.Path() : it->second;
  }

 private:
  std::unordered_map<const SceneObject*, std::string> paths_;
};

Json DumpComponent(const Component& c, const TypeDesc& type, ValueContext& ctx) {
  Json fields = Json::object();
  type.ForEachField([&](const FieldDesc& f) {
    if (type.FindField(f.name) != &f) return;  // redeclared by a derived class: that one counts
    try {
      Json v = f.get(c, ctx);
      CleanStrings(v);  // text set by code (typed input) reaches here unchecked
      fields[f.name] = std::move(v);
    } catch (const std::exception& e) {
      fields[f.name] = std::string("<cannot read: ") + e.what() + ">";
    }
  });
  return fields;
}

Json DumpObjectWith(const SceneObject& obj, ValueContext& ctx) {
  Json o = Json::object();
  o["name"] = Utf8(obj.name);
  o["tag"] = Utf8(obj.tag);
  o["active"] = obj.ActiveSelf();
  o["path"] = Utf8(ctx.PathOf(obj));
  Json comps = Json::object();
  std::map<std::string, int> seen;
  for (const auto& c : obj.Components()) {
    const TypeDesc* type = TypeRegistry::Get().Of(*c);
    if (!type) continue;  // a class made in code and never registered has no designer fields
    int n = seen[type->name]++;
    std::string key = n == 0 ? type->name : type->name + "[" + std::to_string(n) + "]";
    comps[key] = DumpComponent(*c, *type, ctx);
  }
  o["components"] = std::move(comps);
  Json kids = Json::array();
  for (const SceneObject* ch : obj.Children())
    kids.push_back(DumpObjectWith(*ch, ctx));
  o["children"] = std::move(kids);
  return o;
}

Json DumpTree(const std::vector<SceneObject*>& roots, ValueContext& ctx) {
  Json list = Json::array();
  for (const SceneObject* o : roots)
    list.push_back(DumpObjectWith(*o, ctx));
  return list;
}

const char* KindName(PreferenceStore::Entry::Kind k) {
  switch (k) {
    case PreferenceStore::Entry::Kind::Float:
      return "float";
    case PreferenceStore::Entry::Kind::Int:
      return "int";
    case PreferenceStore::Entry::Kind::String:
      return "string";
  }
  return "?";
}

}  // namespace

Json DumpObject(const SceneObject& obj) {
  DumpContext ctx;
  if (Scene* scene = obj.GetScene()) ctx.AddTree(scene->Roots(), "");
  return DumpObjectWith(obj, ctx);
}

Json DumpState(const Engine& engine) {
  Json d = Json::object();
  d["scene"] = Utf8(engine.SceneName());
  DumpContext ctx;
  ctx.AddTree(engine.ActiveScene().Roots(), "");
  ctx.AddTree(engine.KeptScene().Roots(), "");
  d["objects"] = DumpTree(engine.ActiveScene().Roots(), ctx);
  d["kept"] = DumpTree(engine.KeptScene().Roots(), ctx);
  Json prefs = Json::array();
  for (const auto& e : PreferenceStore::Current().All()) {
    Json value;
    switch (e.kind) {
      case PreferenceStore::Entry::Kind::Float:
        value = e.f;
        break;
      case PreferenceStore::Entry::Kind::Int:
        value = e.i;
        break;
      case PreferenceStore::Entry::Kind::String:
        value = Utf8(e.s);
        break;
    }
    prefs.push_back({{"key", Utf8(e.key)}, {"kind", KindName(e.kind)}, {"value", value}});
  }
  d["preferences"] = std::move(prefs);
  Json log = Json::array();
  for (const auto& e : Log::Entries())
    log.push_back({{"level", LogLevelName(e.level)}, {"text", Utf8(e.text)}});
  d["log"] = std::move(log);
  return d;
}

}  // namespace askisi
