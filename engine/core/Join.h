// Joining texts into one list for messages: "a, b, c".
#pragma once
#include <string>
#include <string_view>

namespace askisi {

// Appends `item` to `list`, with `separator` before it unless the list is still empty. For lists
// built inside a visit or a filter: `AppendItem(fields, f.name)`.
inline void AppendItem(std::string& list, std::string_view item, std::string_view separator = ", ") {
  if (!list.empty()) list += separator;
  list += item;
}

// The texts of `items` with `separator` between them: Join(names) == "a, b, c"; "" when empty.
// `text` turns an item into its text (the item itself when omitted):
//   Join(types, ", ", [](const TypeDesc* t) { return t->name; })
template <class Range, class Text>
std::string Join(const Range& items, std::string_view separator, Text text) {
  std::string out;
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += separator;
    first = false;
    out += text(item);
  }
  return out;
}

template <class Range>
std::string Join(const Range& items, std::string_view separator = ", ") {
  return Join(items, separator, [](const auto& item) -> decltype(auto) { return item; });
}

}  // namespace askisi
