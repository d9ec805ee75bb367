// Text forms of numbers, dates, colours and UTF-8. Nothing here depends on the global C or C++
// locale except FormatDateTime, which follows the user's locale on purpose.
#include "engine/core/TextForms.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <locale>
#include <mutex>
#include <sstream>

namespace askisi {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The sequence at `at`: its length (0 when ill-formed) and code point. When ill-formed, `length`
// is 0 and `skip` is the length of the maximal subpart to replace (at least 1), so one bad byte
// never swallows the valid text after it.
struct Sequence {
  size_t length;
  size_t skip;
  char32_t cp;
};

Sequence SequenceAt(std::string_view s, size_t at) {
  const size_t n = s.size();
  const auto b = static_cast<unsigned char>(s[at]);
  if (b < 0x80) return {1, 1, b};
  int need;
  char32_t cp;
  // The first continuation byte has a narrower range for some lead bytes: this is what excludes
  // overlong forms, surrogates and values past U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    cp = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return {0, 1, kReplacement};
  }
  size_t j = at + 1;
  for (int k = 0; k < need; ++k, ++j) {
    if (j >= n) return {0, j - at, kReplacement};
    const auto c = static_cast<unsigned char>(s[j]);
    if (c < lo || c > hi) return {0, j - at, kReplacement};
    cp = (cp << 6) | (c & 0x3F);
    lo = 0x80;
    hi = 0xBF;
  }
  return {j - at, j - at, cp};
}

// Walks s calling emit(code point); each ill-formed part gives one U+FFFD.
template <class Emit>
void ForEachCodePoint(std::string_view s, Emit&& emit) {
  for (size_t i = 0; i < s.size();) {
    const Sequence q = SequenceAt(s, i);
    emit(q.cp);
    i += q.skip;
  }
}

std::string FormatTm(const std::tm& tm, const std::locale& loc, const std::string& pattern) {
  std::ostringstream os;
  os.imbue(loc);
  os << std::put_time(&tm, pattern.c_str());
  if (!os) return {};
  return os.str();
}

std::mutex& NowMutex() {
  static std::mutex m;
  return m;
}
NowFunction& NowOverride() {
  static NowFunction f;
  return f;
}

}  // namespace

std::string FormatInt(int32_t v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string FormatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  if (v == 0) return std::signbit(v) ? "-0" : "0";

  // to_chars gives the shortest digits that round-trip; the scientific form hands them over as
  // "d.ddde±XX", from which either layout is built.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  const bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  const size_t e = s.find('e');
  std::string digits(1, s[0]);
  if (e > 1) digits.append(s.substr(2, e - 2));
  std::string_view expText = s.substr(e + 1);
  const bool expNegative = expText.front() == '-';
  expText.remove_prefix(1);
  int exp = 0;
  std::from_chars(expText.data(), expText.data() + expText.size(), exp);
  if (expNegative) exp = -exp;

  std::string out;
  out.reserve(24);
  if (negative) out += '-';
  if (exp >= 15 || exp < -5) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += exp < 0 ? '-' : '+';
    const int a = exp < 0 ? -exp : exp;
    if (a < 10) out += '0';
    out += std::to_string(a);
  } else if (exp < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exp - 1), '0');
    out += digits;
  } else {
    const auto intDigits = static_cast<size_t>(exp) + 1;
    if (digits.size() <= intDigits) {
      out += digits;
      out.append(intDigits - digits.size(), '0');
    } else {
      out.append(digits, 0, intDigits);
      out += '.';
      out.append(digits, intDigits);
    }
  }
  return out;
}

std::optional<int32_t> ParseInt(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back()))
    text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate as a magnitude so that -2147483648 fits; stop as soon as it cannot fit.
  const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > limit) return std::nullopt;
  }
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

static std::string TimeLocaleName() {
  // As the C library chooses the locale of dates: LC_ALL, then LC_TIME, then LANG; empty ones skipped.
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"})
    if (const char* value = std::getenv(variable); value && *value) return value;
  return "C";
}

std::optional<std::string> DateTimePattern(std::string_view localeName) {
  // "language[_TERRITORY][.codeset][@modifier]": only the language and territory matter here.
  std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
  const std::string_view language = name.substr(0, name.find('_'));
  const std::string_view territory =
      name.find('_') == std::string_view::npos ? std::string_view() : name.substr(name.find('_') + 1);
  struct Row {
    std::string_view language;
    std::string_view territory;  // empty: any
    const char* pattern;
  };
  // The short date and the time as each culture writes them. The first row is the form records
  // have always had in the C locale; the United States keep it.
  static constexpr Row kPatterns[] = {
      {"C", "", "%m/%d/%y %H:%M:%S"},    {"POSIX", "", "%m/%d/%y %H:%M:%S"},
      {"en", "US", "%m/%d/%y %H:%M:%S"}, {"en", "CA", "%Y-%m-%d %H:%M:%S"},
      {"en", "", "%d/%m/%Y %H:%M:%S"},   {"el", "", "%d/%m/%Y %H:%M:%S"},
      {"fr", "CA", "%Y-%m-%d %H:%M:%S"}, {"fr", "", "%d/%m/%Y %H:%M:%S"},
      {"it", "", "%d/%m/%Y %H:%M:%S"},   {"es", "", "%d/%m/%Y %H:%M:%S"},
      {"pt", "", "%d/%m/%Y %H:%M:%S"},   {"de", "", "%d.%m.%Y %H:%M:%S"},
      {"ru", "", "%d.%m.%Y %H:%M:%S"},   {"bg", "", "%d.%m.%Y %H:%M:%S"},
      {"tr", "", "%d.%m.%Y %H:%M:%S"},   {"nl", "", "%d-%m-%Y %H:%M:%S"},
      {"sv", "", "%Y-%m-%d %H:%M:%S"},
  };
  for (const Row& row : kPatterns)
    if (row.language == language && (row.territory.empty() || row.territory == territory)) return row.pattern;
  return std::nullopt;
}

std::string FormatDateTime(std::chrono::system_clock::time_point t) {
  try {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return {};
    // A culture this table knows is written by its pattern, whether or not the system has the
    // locale's data installed; another one by the C library's locale when it has it.
    if (std::optional<std::string> pattern = DateTimePattern(TimeLocaleName()))
      return FormatTm(tm, std::locale::classic(), *pattern);
    std::string text;
    try {
      text = FormatTm(tm, std::locale(""), "%x %X");
    } catch (const std::exception&) {
      // The environment names a locale that is not installed.
    }
    // A legacy 8-bit locale would hand back bytes that are not UTF-8; every text here is UTF-8.
    if (text.empty() || !IsValidUtf8(text)) text = FormatTm(tm, std::locale::classic(), "%m/%d/%y %H:%M:%S");
    return text;
  } catch (...) {
    return {};
  }
}

std::chrono::system_clock::time_point Now() {
  NowFunction f;
  {
    std::lock_guard lock(NowMutex());
    f = NowOverride();
  }
  // Called outside the lock so that a replacement clock may itself call SetNowFunction.
  return f ? f() : std::chrono::system_clock::now();
}

void SetNowFunction(NowFunction f) {
  std::lock_guard lock(NowMutex());
  NowOverride() = std::move(f);
}

std::optional<Color> ParseHexColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  for (size_t k = 0; k < text.size() / 2; ++k) {
    const int hi = HexDigit(text[2 * k]);
    const int lo = HexDigit(text[2 * k + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string FormatHexColor(Color c) {
  auto byte = [](float x) -> unsigned {
    if (!(x > 0)) return 0;  // also catches NaN
    if (x >= 1) return 255;
    return static_cast<unsigned>(std::lround(x * 255.0f));
  };
  static constexpr char kHex[] = "0123456789ABCDEF";
  const unsigned bytes[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
  // Alpha is judged after rounding: a colour whose alpha byte is FF reads back as alpha 1 anyway.
  const int count = bytes[3] == 255 ? 3 : 4;
  std::string out = "#";
  for (int k = 0; k < count; ++k) {
    out += kHex[bytes[k] >> 4];
    out += kHex[bytes[k] & 15];
  }
  return out;
}

size_t Utf8SequenceLength(std::string_view s, size_t at) {
  return at < s.size() ? SequenceAt(s, at).length : 0;
}

size_t FindInvalidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    // ASCII runs are the common case and need no decoding.
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t n = SequenceAt(s, i).length;
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

bool IsValidUtf8(std::string_view s) {
  return FindInvalidUtf8(s) == std::string_view::npos;
}

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  ForEachCodePoint(s, [&](char32_t c) { out.push_back(c); });
  return out;
}

std::string EncodeUtf8(char32_t c) {
  std::string out;
  AppendUtf8(c, out);
  return out;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t CountUtf8Chars(std::string_view s) {
  size_t n = 0;
  ForEachCodePoint(s, [&](char32_t) { ++n; });
  return n;
}

std::string XmlText(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Control characters have no place in XML 1.0 text.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out += c;
    }
  }
  return out;
}

}  // namespace askisi
