// The rect keys' table and the reading of one key's value.
#include "engine/scenefile/RectKeys.h"

#include <iterator>

#include "engine/reflect/FieldTraits.h"

namespace askisi {
namespace {

// Keys that depend on others (a key worked out from the pivot, say) come after them.
constexpr RectKey kRectKeys[] = {
    {"anchors", "[minX, minY, maxX, maxY]", "[minX, minY, maxX, maxY], shares of the parent", 4, 4, 4,
     [](UiRect& r, const float* v) {
       // The list gives the minimum corner first: [0, 0, 1, 0.5] sets anchorMin to (0, 0) and
       // anchorMax to (1, 0.5).
       r.anchorMin = {v[0], v[1]};
       r.anchorMax = {v[2], v[3]};
     }},
    {"pivot", "[x, y]", "", 2, 3, 2,
     [](UiRect& r, const float* v) {
       // A third item passes the length check but is not read: [0.5, 1, 7] sets (0.5, 1).
       r.pivot = {v[0], v[1]};
     }},
    {"position", "[x, y]", "", 2, 3, 2,
     [](UiRect& r, const float* v) {
       r.anchoredPosition = {v[0], v[1]};
     }},
    {"size", "[x, y]", "", 2, 3, 2,
     [](UiRect& r, const float* v) {
       r.sizeDelta = {v[0], v[1]};
     }},
    {"z", "a number", "", 0, 0, 1, [](UiRect& r, const float* v) { r.z = v[0]; }},
};
static_assert(std::size(kRectKeys) <= kMaxRectKeys);

// Bare rows skip the item-count comparison, which their minItems of 0 with one number would fail.
constexpr bool RowsFit() {
  for (const RectKey& k : kRectKeys)
    if (k.numbers > kMaxRectNumbers || (!k.Bare() && (k.numbers > k.minItems || k.minItems > k.maxItems)))
      return false;
  return true;
}
static_assert(RowsFit(), "a row uses more numbers than the stream keeps, or more than a value must give");

}  // namespace

std::span<const RectKey> RectKeys() {
  return kRectKeys;
}

// The result points into the static table, so the streamed build can subtract RectKeys().data() to
// get the row's index.
const RectKey* FindRectKey(std::string_view name) {
  for (const RectKey& k : kRectKeys)
    if (k.name == name) return &k;
  return nullptr;
}

// A throw at a later item leaves earlier numbers in `v`, so callers run the row's `set` only after
// this returns.
void ReadRectValue(const RectKey& key, const Json& value, float* v) {
  const std::string form(key.form);
  if (key.Bare()) {
    v[0] = JsonNumber(value, form.c_str());
    return;
  }
  // RowsFit keeps `numbers` within minItems, so this length check also keeps value[i] below in
  // range.
  if (!value.is_array() || value.size() < key.minItems || value.size() > key.maxItems)
    throw ValueError("expected " + form + ", got " + EchoValue(value));
  const std::string numbers = form + " of numbers";
  for (size_t i = 0; i < key.numbers; ++i)
    v[i] = JsonNumber(value[i], numbers.c_str());
}

}  // namespace askisi
