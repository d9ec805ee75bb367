// The keys of an object in a scene file, one row each. The document build and the streamed build
// apply them from this table, the loader's messages list them and the scene-file schema's object
// (and override) is made from it; on every path an object's keys are applied in the table's order.
// The rows live with the loader (engine/scenefile/SceneLoader.cpp), which builds what they set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/reflect/Value.h"

namespace askisi {

// When the streamed build, which meets an object's keys in the file's order, applies a key. The
// rows are in this order too, so that the document build, which applies them in the table's
// order, does the same: early keys, then the rect, then late keys, then the lists.
enum class ObjectKeyStage : uint8_t {
  Early,       // a value the object takes as it is made (kept until then if it comes first)
  Rect,        // the rect: the object is made with one; its keys are RectKeys() (RectKeys.h)
  Late,        // a value applied once the object's rect is (at the object's end when streamed)
  Components,  // the list of components, built item by item
  Children,    // the list of child objects, built item by item
};

// The loader's build of one object, which a row's apply is given.
struct ObjectKeyBuild;

struct ObjectKey {
  std::string_view name;
  ObjectKeyStage stage;
  bool required;  // an object without it is refused
  // The key's property in the schema's object, and in its override ("" where an override does not
  // take it), as JSON texts; "#/definitions/rect", ".../component" and ".../entry" are the schema's.
  std::string_view schema, overrideSchema;
  // Checks the value and sets it on the object, or reports the problem with the key's place.
  void (*apply)(ObjectKeyBuild& o, Json& value);
};

// Every object key, in the order they are applied.
std::span<const ObjectKey> ObjectKeys();
// An object has at most this many keys (each build keeps one bit or slot per row).
inline constexpr size_t kMaxObjectKeys = 32;

}  // namespace askisi
