// Values as scene files, scripts and dumps write them (JSON), and what resolves the names inside
// them: object paths and content assets.
#pragma once
#include <stdexcept>
#include <string>
#include <unordered_map>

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
};
ValueContext& DefaultValueContext();

// Old object (scene object or component) -> its copy, for the references of a clone.
using RemapTable = std::unordered_map<const Object*, Object*>;

}  // namespace askisi
