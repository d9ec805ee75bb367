// Values as scene files, scripts and dumps write them (JSON), and what resolves the names inside
// them: object paths and content assets.
#pragma once
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"

namespace askisi {

using Json = nlohmann::json;
class SceneObject;
class Object;

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Color,
  Enum,
  ObjectRef,
  ComponentRef,
  Picture,
  Sound,
  List,
  Record,
  EventList
};
const char* FieldKindName(FieldKind k);

// A value that does not fit its field; the message says what was expected.
struct ValueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The candidate nearest to a misspelt `name` (edit distance over characters, a swap of two
// neighbours counting as one edit, letter case ignored), or "" when none is near enough to be
// what was meant: at most a third of the name's characters differ (at least one edit allowed).
std::string NearestName(const std::string& name, const std::vector<std::string>& candidates);
// " (did you mean `x`?)" for the nearest candidate, or "".
std::string DidYouMean(const std::string& name, const std::vector<std::string>& candidates);
// A value as a problem quotes it: a text in quotes, others as JSON, anything long cut short.
std::string EchoValue(const Json& value);

// Loads pictures and sounds named in values; the scene-file loader installs one for the
// content folder.
class AssetResolver {
 public:
  virtual ~AssetResolver() = default;
  // A picture: a content-relative path, or {"file": ..., "name": ...}. Throws ValueError.
  virtual PictureRef LoadPicture(const Json& value) = 0;
  virtual SoundClipRef LoadSound(const std::string& path) = 0;
  static AssetResolver* Current();
  static void SetCurrent(AssetResolver* r);
};

// Resolves object paths while values are read. The default resolves against the running engine.
class ValueContext {
 public:
  virtual ~ValueContext() = default;
  virtual SceneObject* ResolveObject(const std::string& path);
  virtual std::string PathOf(const SceneObject& o);
  PictureRef LoadPicture(const Json& v);
  SoundClipRef LoadSound(const std::string& path);
  // True while a scene file is read: its event lists may call only the operations a scene file
  // may wire (code, delayed calls, messages and scripts reach every operation).
  virtual bool ReadingSceneFile() const { return false; }
};
ValueContext& DefaultValueContext();

// Old object (scene object or component) -> its copy, for the references of a clone.
using RemapTable = std::unordered_map<const Object*, Object*>;

}  // namespace askisi
