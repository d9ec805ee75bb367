// Conversions between script text and field values, and the comparisons of `expect`.
#include "app/commands/ScriptValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/TextForms.h"
#include "engine/scenefile/SceneLoader.h"

namespace askisi {
namespace {

// Separates the coordinates of a vector. Unlike the parser's function of the same name, it counts
// '\n' as space.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Quote(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// Takes the whole text or fails: "1.5 " with its trailing space is refused, and so are inf and
// nan, which from_chars itself would read.
bool ParseDouble(std::string_view s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

bool ParseInt64(std::string_view s, int64_t& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

// How deep arrays and objects nest in JSON text, strings skipped; stops counting past `limit`.
int JsonNesting(std::string_view text, int limit) {
  // For [[1],[2]] the depth goes 1, 2, 1, 2, 1, 0 and the deepest is 2. Because the loop ends once
  // the deepest passes the limit, the result is at most limit + 1, which is enough for the
  // caller's test.
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size() && deepest <= limit; ++i) {
    char c = text[i];
    if (inString) {
      // Skips the character after a backslash, so that \" does not end the string and brackets
      // behind it are not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

Json ParseJson(std::string_view text, const char* what) {
  // Values nest no deeper than scene files may: every later step (compare, convert, print) walks
  // them recursively.
  if (JsonNesting(text, kMaxSceneNesting) > kMaxSceneNesting)
    throw ValueError(std::string("expected ") + what + " nested at most " + std::to_string(kMaxSceneNesting) +
                     " levels deep, got a deeper one");
  // With exceptions off, bad JSON comes back as a discarded value, which is turned into a
  // ValueError here so that the message can say what was expected.
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded())
    throw ValueError(std::string("expected ") + what + " written as JSON, got " + Quote(text));
  return j;
}

Json Vector(std::string_view text, FieldKind kind) {
  const char* what = kind == FieldKind::Vec2 ? "a vector 'x y'" : "a vector 'x y z' (or 'x y')";
  // The JSON form is returned as it was parsed; the count of coordinates below applies to the
  // plain form.
  if (!text.empty() && text.front() == '[') {
    Json j = ParseJson(text, what);
    if (!j.is_array()) throw ValueError(std::string("expected ") + what);
    return j;
  }
  Json out = Json::array();
  size_t i = 0;
  // Spaces and commas separate alike, in any number: "1 2", "1,2" and "1, 2" all give [1.0, 2.0].
  while (i < text.size()) {
    while (i < text.size() && (IsSpace(text[i]) || text[i] == ','))
      ++i;
    if (i >= text.size()) break;
    size_t start = i;
    while (i < text.size() && !IsSpace(text[i]) && text[i] != ',')
      ++i;
    double v = 0;
    if (!ParseDouble(text.substr(start, i - start), v))
      throw ValueError(std::string("expected ") + what + ", got " + Quote(text));
    out.push_back(v);
  }
  // A Vec3 may leave out its z; CompareValues then reads the missing coordinate as 0.
  size_t most = kind == FieldKind::Vec2 ? 2 : 3;
  if (out.size() < 2 || out.size() > most)
    throw ValueError(std::string("expected ") + what + ", got " + Quote(text));
  return out;
}

double Coordinate(const Json& v, size_t i) {
  return i < v.size() && v[i].is_number() ? v[i].get<double>() : 0.0;
}

// Contains never holds here; the callers deal with it before they compute cmp.
bool OrderedHolds(int cmp, CompareOp op) {  // cmp < 0: actual below expected; 0: equal
  switch (op) {
    case CompareOp::Equal:
      return cmp == 0;
    case CompareOp::NotEqual:
      return cmp != 0;
    case CompareOp::Less:
      return cmp < 0;
    case CompareOp::LessEqual:
      return cmp <= 0;
    case CompareOp::Greater:
      return cmp > 0;
    case CompareOp::GreaterEqual:
      return cmp >= 0;
    case CompareOp::Contains:
      break;
  }
  return false;
}

// For kinds without an order. Asking for < or contains throws, so the script stops with an error
// instead of a failed expectation that would suggest the value was wrong.
bool EqualityHolds(bool equal, CompareOp op, FieldKind kind) {
  if (op == CompareOp::Equal) return equal;
  if (op == CompareOp::NotEqual) return !equal;
  throw ValueError(std::string("a value of kind ") + FieldKindName(kind) +
                   " compares only with == or !=, not " + CompareOpText(op));
}

// JSON equality where numbers compare numerically (floats within the tolerance).
bool JsonEqual(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) {
    // One float is enough for the tolerance, so 1 equals 1.0005.
    if (a.is_number_float() || b.is_number_float()) return NearlyEqual(a.get<double>(), b.get<double>());
    // Parsed JSON stores non-negative whole numbers as unsigned. Comparing as doubles keeps one
    // above the int64 range from wrapping to a negative.
    if (a.is_number_unsigned() || b.is_number_unsigned()) return a.get<double>() == b.get<double>();
    return a.get<int64_t>() == b.get<int64_t>();
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!JsonEqual(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    // As the sizes are equal, finding every key of a in b is enough; the order of keys does not
    // matter.
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !JsonEqual(it.value(), *other)) return false;
    }
    return true;
  }
  return a == b;
}

// Compares the parsed channels instead of the text. Colours that are not both texts, such as
// arrays, go through JsonEqual.
bool SameColour(const Json& a, const Json& b) {
  if (!a.is_string() || !b.is_string()) return JsonEqual(a, b);
  auto ca = ParseHexColor(a.get<std::string>()), cb = ParseHexColor(b.get<std::string>());
  if (!ca || !cb) return a == b;
  // Half of one 8-bit step, about 0.002, so neighbouring channel values such as 127 and 128 still
  // differ.
  auto near = [](float x, float y) { return std::fabs(x - y) < 0.5f / 255.0f; };
  return near(ca->r, cb->r) && near(ca->g, cb->g) && near(ca->b, cb->b) && near(ca->a, cb->a);
}

// "sounds/click.wav" gives "click" and "a.b.wav" gives "a.b". A file whose only dot comes first,
// like ".wav", keeps its whole name, since the stem would be empty.
std::string Stem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = file.rfind('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

std::string NumberText(const Json& v) {
  // Floats read as floats (0.1f shows as 0.1); a double past the float range as itself.
  if (v.is_number_float() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max())
    return FormatFloat(static_cast<float>(v.get<double>()));
  return DumpJson(v);
}

}  // namespace

// The replace handler puts a replacement character where a string is not valid UTF-8; the default
// one would throw while a message is being built.
std::string DumpJson(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool NearlyEqual(double a, double b) {
  // An infinity or a NaN is near nothing but itself (and a NaN not even that).
  if (!std::isfinite(a) || !std::isfinite(b)) return a == b;
  // The absolute 0.001 rules up to a magnitude of 1000, and the relative part above it: at 5000
  // the tolerance is 0.005.
  return std::fabs(a - b) <= std::max(1e-3, 1e-6 * std::max(std::fabs(a), std::fabs(b)));
}

Json ScriptValueToJson(std::string_view text, FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool:
      if (text == "true") return true;
      if (text == "false") return false;
      throw ValueError("expected true or false, got " + Quote(text));
    case FieldKind::Int: {
      int64_t v = 0;
      if (!ParseInt64(text, v)) throw ValueError("expected a whole number, got " + Quote(text));
      // Read as 64 bits first, so that 3000000000 gets the message about the range instead of the
      // one about not being a whole number.
      if (v < INT32_MIN || v > INT32_MAX)
        throw ValueError("expected a 32-bit whole number, got " + Quote(text));
      return v;
    }
    case FieldKind::Float: {
      double v = 0;
      if (!ParseDouble(text, v)) throw ValueError("expected a decimal number, got " + Quote(text));
      return v;
    }
    case FieldKind::String: {
      // Quotes allow an empty text or spaces at the ends. If the content is not a valid JSON
      // string, the text is kept as written, quotes included.
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        Json j = Json::parse(text, nullptr, false);
        if (j.is_string()) return j;
      }
      return std::string(text);
    }
    case FieldKind::Vec2:
    case FieldKind::Vec3:
      return Vector(text, kind);
    case FieldKind::Color: {
      if (!text.empty() && text.front() == '[') return ParseJson(text, "a colour");
      auto c = ParseHexColor(text);
      // The parsed colour serves only as a check; the text itself is returned, and SameColour
      // parses it again when comparing.
      if (!c || text.empty() || text.front() != '#')
        throw ValueError("expected a colour #RRGGBB or #RRGGBBAA, got " + Quote(text));
      return std::string(text);
    }
    case FieldKind::Enum: {
      int64_t v = 0;
      // A number is tried first. A name is passed on unchecked, since this function does not know
      // the field's members; ScriptRunner::Normalize lets the field decide what it means.
      if (ParseInt64(text, v)) return v;
      if (text.empty()) throw ValueError("expected an enum member's name or number");
      return std::string(text);
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::Sound:
      // An empty text and the word null both stand for no reference, which CompareValues handles
      // before it looks at the kind.
      if (text.empty() || text == "null") return nullptr;
      return std::string(text);
    case FieldKind::Picture:
      if (text.empty() || text == "null") return nullptr;
      if (text.front() == '{') return ParseJson(text, "a picture");
      return std::string(text);
    case FieldKind::List:
      return ParseJson(text, "a list");
    case FieldKind::Record:
      return ParseJson(text, "a record");
    case FieldKind::EventList:
      return ParseJson(text, "an event list");
  }
  throw ValueError("unsupported kind");
}

bool CompareValues(const Json& actual, CompareOp op, const Json& expected, FieldKind kind,
                   FieldKind elementKind) {
  // Two nulls are equal, and a null differs from any value. An ordering such as < against null
  // throws through EqualityHolds, but contains is simply false.
  if (actual.is_null() || expected.is_null()) {
    if (op == CompareOp::Contains) return false;
    return EqualityHolds(actual.is_null() && expected.is_null(), op, kind);
  }
  switch (kind) {
    case FieldKind::Int:
    case FieldKind::Float: {
      if (op == CompareOp::Contains) throw ValueError("contains needs a text or a list, not a number");
      if (!actual.is_number() || !expected.is_number())
        return EqualityHolds(JsonEqual(actual, expected), op, kind);
      double a = actual.get<double>(), e = expected.get<double>();
      // A NaN is unordered: every comparison but != fails.
      if (std::isnan(a) || std::isnan(e)) return op == CompareOp::NotEqual;
      // One float on either side brings in the tolerance, even for an Int field.
      bool floats = kind == FieldKind::Float || actual.is_number_float() || expected.is_number_float();
      // Nearness is decided before order, so 1.0005 against 1 is equal: > fails while >= and <=
      // hold.
      int cmp = floats ? (NearlyEqual(a, e) ? 0 : a < e ? -1 : 1) : (a == e ? 0 : a < e ? -1 : 1);
      return OrderedHolds(cmp, op);
    }
    case FieldKind::String: {
      if (!actual.is_string() || !expected.is_string()) return EqualityHolds(actual == expected, op, kind);
      const std::string& a = actual.get_ref<const std::string&>();
      const std::string& e = expected.get_ref<const std::string&>();
      if (op == CompareOp::Contains) return a.find(e) != std::string::npos;
      // Order is by characters, not by numeric value: "10" comes before "9".
      return OrderedHolds(a.compare(e), op);
    }
    case FieldKind::Vec2:
    case FieldKind::Vec3: {
      if (!actual.is_array() || !expected.is_array()) return EqualityHolds(false, op, kind);
      bool equal = true;
      // Checks three coordinates for a Vec2 too; the third is missing on both sides, reads as 0
      // and so matches.
      for (size_t i = 0; i < 3; ++i)
        equal = equal && NearlyEqual(Coordinate(actual, i), Coordinate(expected, i));
      return EqualityHolds(equal, op, kind);
    }
    case FieldKind::Color:
      return EqualityHolds(SameColour(actual, expected), op, kind);
    case FieldKind::Picture: {
      std::string name = actual.is_object()   ? actual.value("name", "")
                         : actual.is_string() ? actual.get<std::string>()
                                              : "";
      std::string file = actual.is_object() ? actual.value("file", "") : "";
      // An object must match the whole picture; a text is compared with its name or file below.
      if (expected.is_object()) return EqualityHolds(JsonEqual(actual, expected), op, kind);
      std::string e = expected.is_string() ? expected.get<std::string>() : DumpJson(expected);
      if (op == CompareOp::Contains) return name.find(e) != std::string::npos;
      // The test for an empty file keeps an expected "" from matching a named picture just because
      // it has no file.
      return EqualityHolds(e == name || (!file.empty() && e == file), op, kind);
    }
    case FieldKind::Sound: {
      std::string a = actual.is_string() ? actual.get<std::string>() : DumpJson(actual);
      std::string e = expected.is_string() ? expected.get<std::string>() : DumpJson(expected);
      if (op == CompareOp::Contains) return a.find(e) != std::string::npos;
      // The stem is taken of the actual value alone: "sounds/click.wav" equals "click" or its full
      // path, but not "click.wav".
      return EqualityHolds(a == e || Stem(a) == e, op, kind);
    }
    case FieldKind::List:
    case FieldKind::EventList: {
      if (op == CompareOp::Contains) {
        if (!actual.is_array()) return false;
        // The entries of an event list are compared like records, whatever elementKind says.
        FieldKind k = kind == FieldKind::List ? elementKind : FieldKind::Record;
        // Simple elements go through CompareValues and keep the leniency of their kind, so a list
        // of sounds contains "click" if an item is "sounds/click.wav". Nested lists and records
        // use JsonEqual, as the kinds inside them are not known here.
        for (const Json& item : actual)
          if (k == FieldKind::List || k == FieldKind::Record || k == FieldKind::EventList
                  ? JsonEqual(item, expected)
                  : CompareValues(item, CompareOp::Equal, expected, k))
            return true;
        return false;
      }
      return EqualityHolds(JsonEqual(actual, expected), op, kind);
    }
    case FieldKind::Bool:
    case FieldKind::Enum:
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::Record:
      return EqualityHolds(JsonEqual(actual, expected), op, kind);
  }
  return false;
}

// A value whose shape does not fit its kind, such as a vector that is not an array, falls through
// to the general forms at the end.
std::string ScriptValueText(const Json& v, FieldKind kind) {
  if (v.is_null()) return "null";
  switch (kind) {
    // Printed as JSON with its quotes, so an empty text or spaces at the ends can be seen; texts
    // of other kinds appear bare.
    case FieldKind::String:
      return DumpJson(v);
    case FieldKind::Vec2:
    case FieldKind::Vec3:
      if (v.is_array()) {
        std::string s;
        for (const Json& x : v)
          s += (s.empty() ? "" : " ") + (x.is_number() ? NumberText(x) : DumpJson(x));
        return s;
      }
      break;
    case FieldKind::Picture:
      // Reads as "name (file)", or just the name when the file is missing or is not a text.
      if (v.is_object() && v.contains("name")) {
        std::string s = v["name"].is_string() ? v["name"].get<std::string>() : DumpJson(v["name"]);
        if (v.contains("file") && v["file"].is_string()) s += " (" + v["file"].get<std::string>() + ")";
        return s;
      }
      break;
    default:
      break;
  }
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return NumberText(v);
  return DumpJson(v);
}

}  // namespace askisi
