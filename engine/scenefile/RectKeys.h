// The keys of an object's "rect" in a scene file, one row each. The document build and the
// streamed build read them, the loader's messages list them and the scene-file schema is made from
// them; on every path a rect's keys are applied in the order of this table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/Placement.h"
#include "engine/reflect/Value.h"

namespace askisi {

struct RectKey {
  std::string_view name;
  std::string_view form;  // the value as messages write it: "[minX, minY, maxX, maxY]", "a number"
  std::string_view help;  // the schema's description of the key, or ""
  // A list of minItems to maxItems items, of which the first `numbers` are numbers that are used
  // (an item after them may be anything and is not used); minItems 0: one number, written bare.
  uint8_t minItems, maxItems, numbers;
  // Sets the rect from the key's numbers (`numbers` of them; one for a bare number).
  void (*set)(UiRect& r, const float* v);

  constexpr bool Bare() const { return minItems == 0; }
};

// Every rect key, in the order they are applied.
std::span<const RectKey> RectKeys();
// A rect has at most this many keys (the streamed build keeps their numbers in place).
inline constexpr size_t kMaxRectKeys = 8;
inline constexpr size_t kMaxRectNumbers = 4;

// The row of a key, or nullptr.
const RectKey* FindRectKey(std::string_view name);
// Reads a key's value into `v` as the row says, or throws ValueError saying what was expected.
void ReadRectValue(const RectKey& key, const Json& value, float* v);

}  // namespace askisi
