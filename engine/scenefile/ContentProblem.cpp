// How content problems read in the log and in the checker's output.
#include "engine/scenefile/ContentProblem.h"

#include <cstdio>

namespace askisi {

std::string ContentProblem::Text() const {
  std::string out = file;
  // A line:column joins the file name the way compilers write it, so editors can jump there.
  bool lineColumn = !place.empty() && place[0] >= '0' && place[0] <= '9';
  if (!place.empty()) out += (out.empty() ? "" : lineColumn ? ":" : ": ") + place;
  if (!out.empty()) out += ": ";
  out += message;
  // Where in the file, after the text (so the text reads as it did before positions were kept).
  if (!at.empty()) {
    auto colon = at.find(':');
    out += " (line " + at.substr(0, colon) +
           (colon == std::string::npos ? "" : ", column " + at.substr(colon + 1)) + ")";
  }
  return out;
}

ContentProblem AssetError::AsProblem() const {
  std::string place = "object '" + object + "'";
  if (!component.empty()) place += ", component " + component;
  if (!field.empty()) place += ", field '" + field + "'";
  return {file, place, message, false, at};
}

std::string EscapeControlCharacters(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  auto byteEscape = [](unsigned char c) { return std::string("\\x") + hex[c >> 4] + hex[c & 15]; };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == '\n')
        out += "\\n";
      else if (c == '\r')
        out += "\\r";
      else if (c == '\t')
        out += "\\t";
      else if (c < 0x20 || c == 0x7F)
        out += byteEscape(c);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    // One UTF-8 sequence: its length from the first byte, continuation bytes 10xxxxxx.
    size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = n > 0 && i + n <= text.size();
    char32_t cp = n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; ok && k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(text[i + k]);
      ok = (d & 0xC0) == 0x80;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) {
      out += byteEscape(c);
      ++i;
      continue;
    }
    bool invisible = (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0x200E ||
                     cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
    if (invisible) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%04X}", static_cast<unsigned>(cp));
      out += buf;
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

std::string JoinProblems(const std::vector<ContentProblem>& problems) {
  std::string out;
  for (const auto& p : problems)
    out += (out.empty() ? "" : "\n") + p.Text();
  return out;
}

}  // namespace askisi
