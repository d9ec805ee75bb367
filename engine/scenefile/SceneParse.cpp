// Scene-file text to a JSON document: line:column counts, the raw scan, the table of key places
// and the parse with its problems.
#include "engine/scenefile/SceneParse.h"

#include <algorithm>
#include <cstring>

#include "engine/core/TextForms.h"

namespace askisi::scenetext {
namespace {

// A key given twice in one object: the index of each among all keys of the file, in order.
struct DuplicateKey {
  std::string key;
  size_t first, second;
};

// A second pass over a text that parsed, building no document: the JSON pointer of each key and
// each object in the order the parser meets them, and every key an object repeats. Made only
// when a problem needs a place or the document builder met a repeated key, so a clean load never
// pays it.
class PlaceRecorder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(number_integer_t) { return Value(); }
  bool number_unsigned(number_unsigned_t) { return Value(); }
  bool number_float(number_float_t, const string_t&) { return Value(); }
  bool string(string_t&) { return Value(); }
  bool binary(binary_t&) { return Value(); }
  bool start_object(std::size_t) {
    Value();
    objectPointers.push_back(Pointer());
    objectKeys_.emplace_back();
    open_.push_back({false, 0, ""});
    return true;
  }
  bool key(string_t& v) {
    size_t index = keyCount_++;
    if (!objectKeys_.empty()) {
      auto [it, inserted] = objectKeys_.back().emplace(v, index);
      if (!inserted) duplicates.push_back({v, it->second, index});
    }
    if (!open_.empty()) open_.back().key = v;
    keyPointers.push_back(Pointer());
    return true;
  }
  bool end_object() {
    if (!objectKeys_.empty()) objectKeys_.pop_back();
    if (!open_.empty()) open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    Value();
    open_.push_back({true, 0, ""});
    return true;
  }
  bool end_array() {
    if (!open_.empty()) open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  std::vector<DuplicateKey> duplicates;
  // The JSON pointer ("/objects/0/components/1/time") of the value after each key, and of each
  // object, in the order the parser meets them (the raw scan meets keys and braces in the same
  // order, which gives each a place in the text).
  std::vector<std::string> keyPointers, objectPointers;

 private:
  struct Open {
    bool array;
    size_t next;      // an array's next index
    std::string key;  // an object's current key
  };
  // A value starts: in an array it takes the next index.
  bool Value() {
    if (!open_.empty() && open_.back().array) ++open_.back().next;
    return true;
  }
  std::string Pointer() const {
    std::string p;
    for (const Open& o : open_)
      p += "/" + (o.array ? std::to_string(o.next - 1) : o.key);
    return p;
  }
  std::vector<Open> open_;
  std::vector<std::unordered_map<std::string, size_t>> objectKeys_;  // per open object: key -> index
  size_t keyCount_ = 0;
};

// At most this many repeated keys are listed; a file with more says how many there are in all.
constexpr size_t kMaxDuplicatesListed = 20;

// nlohmann's "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
// without the prefix and its own position (ours counts characters, not bytes).
std::string ParserMessage(const std::string& what) {
  std::string m = what;
  if (m.rfind("[json.exception.", 0) == 0) {
    auto close = m.find("] ");
    if (close != std::string::npos) m = m.substr(close + 2);
  }
  if (m.rfind("parse error", 0) == 0) {
    auto colon = m.find(": ");
    if (colon != std::string::npos) m = m.substr(colon + 2);
  }
  return ValidUtf8(m);
}

}  // namespace

namespace {

// Moves a line:column on over text[from, to): a line ends at '\n', a column is a character (a byte
// that does not continue a UTF-8 sequence).
template <class N>
void Advance(const std::string& text, size_t from, size_t to, N& line, N& column) {
  for (size_t i = from; i < to; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
}

}  // namespace

std::map<size_t, std::string> LineColumns(const std::string& text, std::vector<size_t> offsets) {
  std::sort(offsets.begin(), offsets.end());
  std::map<size_t, std::string> out;
  size_t line = 1, column = 1, i = 0;
  for (size_t offset : offsets) {
    const size_t end = std::max(i, std::min(offset, text.size()));
    Advance(text, i, end, line, column);
    i = end;
    out[offset] = std::to_string(line) + ":" + std::to_string(column);
  }
  return out;
}

std::string LineColumn(const std::string& text, size_t offset) {
  return LineColumns(text, {offset}).at(offset);
}

// Parser messages quote raw input, which may not be UTF-8; the log and dumps are JSON, so such
// bytes are shown as '?'.
std::string ValidUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = Utf8SequenceLength(s, i);
    bool ok = n > 0;
    if (ok && n == 1 && c < 0x20 && c != '\t') ok = false;  // control characters
    if (ok) {
      out.append(s, i, n);
      i += n;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

bool RefuseNul(const std::string& text, const std::string& file, std::vector<ContentProblem>& errors) {
  const void* nul = std::memchr(text.data(), '\0', text.size());
  if (!nul) return true;
  size_t at = static_cast<size_t>(static_cast<const char*>(nul) - text.data());
  errors.push_back(
      {file, LineColumn(text, at),
       "the file contains a NUL byte at offset " + std::to_string(at) + " (a scene file is UTF-8 text)"});
  return false;
}

bool PreScan(const std::string& text, const std::string& file, std::vector<ContentProblem>& errors,
             std::vector<size_t>* keyOffsets, std::vector<size_t>* objectOffsets) {
  if (!RefuseNul(text, file, errors)) return false;
  int depth = 0;
  bool inString = false;
  size_t stringStart = 0;
  // The text has no NUL, so the C string search (a vector loop in the C library) can jump to
  // the next character that matters: a quote or backslash in a text, a quote or bracket outside.
  const char* const begin = text.c_str();
  for (size_t i = 0; i < text.size(); ++i) {
    const char* next = std::strpbrk(begin + i, inString ? "\"\\" : "\"[]{}");
    if (!next) break;
    i = static_cast<size_t>(next - begin);
    char c = *next;
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
        // A text followed by ':' is a key.
        if (keyOffsets) {
          size_t after = text.find_first_not_of(" \t\r\n", i + 1);
          if (after != std::string::npos && text[after] == ':') keyOffsets->push_back(stringStart);
        }
      }
    } else if (c == '"') {
      inString = true;
      stringStart = i;
    } else if (c == '[' || c == '{') {
      if (c == '{' && objectOffsets) objectOffsets->push_back(i);
      if (++depth > kMaxSceneNesting) {
        errors.push_back({file, LineColumn(text, i),
                          "the nesting is deeper than " + std::to_string(kMaxSceneNesting) +
                              " levels of arrays and objects"});
        return false;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

std::string Places::LineColumnOf(size_t offset) {
  offset = std::min(offset, text_.size());
  if (marks_.empty()) {
    Mark m{1, 1};
    for (size_t at = 0; at <= text_.size(); at += kMarkEvery) {
      marks_.push_back(m);
      Advance(text_, at, std::min(at + kMarkEvery, text_.size()), m.line, m.column);
    }
  }
  const size_t from = offset / kMarkEvery * kMarkEvery;
  size_t line = marks_[offset / kMarkEvery].line, column = marks_[offset / kMarkEvery].column;
  Advance(text_, from, offset, line, column);
  return std::to_string(line) + ":" + std::to_string(column);
}

void Places::Build() {
  built_ = true;
  std::vector<ContentProblem> ignored;
  std::vector<size_t> keyOffsets, objectOffsets;
  if (!PreScan(text_, "", ignored, &keyOffsets, &objectOffsets)) return;
  PlaceRecorder recorder;
  try {
    if (!Json::sax_parse(text_, &recorder)) return;
  } catch (const std::exception&) {
    return;
  }
  if (recorder.keyPointers.size() == keyOffsets.size())
    for (size_t i = 0; i < keyOffsets.size(); ++i)
      table_.emplace(std::move(recorder.keyPointers[i]), keyOffsets[i]);
  if (recorder.objectPointers.size() == objectOffsets.size())
    for (size_t i = 0; i < objectOffsets.size(); ++i)
      table_.emplace(std::move(recorder.objectPointers[i]), objectOffsets[i]);
}

namespace {

// Every key given twice in one object, with both places (the text parsed, so the raw scan and the
// parser meet the same keys in the same order).
void ReportDuplicates(const std::string& text, const std::string& file, std::vector<ContentProblem>& errors) {
  std::vector<size_t> keyOffsets;
  PreScan(text, file, errors, &keyOffsets);
  PlaceRecorder recorder;
  Json::sax_parse(text, &recorder);
  const auto& dups = recorder.duplicates;
  const size_t listed = std::min(dups.size(), kMaxDuplicatesListed);
  std::vector<size_t> offsets;
  for (size_t i = 0; i < listed; ++i)
    for (size_t k : {dups[i].first, dups[i].second})
      if (k < keyOffsets.size()) offsets.push_back(keyOffsets[k]);
  std::map<size_t, std::string> at = LineColumns(text, offsets);
  auto place = [&](size_t keyIndex) {
    return keyIndex < keyOffsets.size() ? at[keyOffsets[keyIndex]] : std::string("?");
  };
  for (size_t i = 0; i < listed; ++i) {
    std::string first = place(dups[i].first), second = place(dups[i].second);
    errors.push_back({file, second,
                      "the key '" + ValidUtf8(dups[i].key) + "' is given twice in one object, at " + first +
                          " and at " + second + " (a key may appear once)"});
  }
  if (dups.size() > kMaxDuplicatesListed)
    errors.push_back({file, "",
                      std::to_string(dups.size()) + " keys are given twice in all; the first " +
                          std::to_string(kMaxDuplicatesListed) + " are listed"});
}

}  // namespace

bool Parse(const std::string& text, const std::string& file, Json& doc, std::vector<ContentProblem>& errors) {
  if (!RefuseNul(text, file, errors)) return false;
  DomBuilder parser(doc);
  try {
    Json::sax_parse(text, &parser);
  } catch (const std::exception& e) {
    errors.push_back({file, "", std::string("the file cannot be parsed: ") + ValidUtf8(e.what())});
    return false;
  }
  if (parser.tooDeep) {
    const size_t before = errors.size();
    PreScan(text, file, errors);
    if (errors.size() == before)
      errors.push_back({file, "",
                        "the nesting is deeper than " + std::to_string(kMaxSceneNesting) +
                            " levels of arrays and objects"});
    return false;
  }
  if (!parser.failed) {
    if (!parser.repeatedKey) return true;
    ReportDuplicates(text, file, errors);
    if (errors.empty())
      errors.push_back({file, "", "a key is given twice in one object (a key may appear once)"});
    return false;
  }
  // The parser's position counts from 1 and points at the last character it read.
  size_t offset = parser.position > 0 ? parser.position - 1 : 0;
  std::string message = ParserMessage(parser.message);
  if (message.find("; expected end of input") != std::string::npos)
    message =
        "unexpected content after the end of the JSON value (a scene file holds one JSON object): " + message;
  else
    message = "JSON syntax error: " + message;
  errors.push_back({file, LineColumn(text, offset), message});
  return false;
}

}  // namespace askisi::scenetext
