// The scenario script parser: one command a line, each read by its row of the vocabulary
// (ScriptCommands.cpp) for form only (names, counts, numbers, operators); everything that needs the
// engine is checked when the command runs. Here: splitting lines and reading their words.
#include "app/commands/ScriptParser.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/commands/ScriptCommands.h"
#include "engine/core/Join.h"

namespace askisi {
namespace {

// No '\n' here because ParseScript has already cut the text at line ends; '\r' counts as space, so
// a script with CRLF line ends reads the same as one with LF.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

// A JSON string that is the whole of `rest`, decoded into `out`.
bool JsonStringArgument(std::string_view rest, std::string& out) {
  // The size check keeps a lone quote from serving as both the opening and the closing one. Text
  // such as "a" or "b" also passes this line, but it is not one JSON string, so the parse below is
  // discarded and the caller keeps the words as written.
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return false;
  nlohmann::json j = nlohmann::json::parse(rest, nullptr, /*allow_exceptions=*/false);
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

std::string CommandList() {
  return Join(Commands(), ", ", [](const CommandDef& d) { return d.name; });
}

// Until SetCommand runs, the reader has no row, so Command() and Usage() give empty texts; the row
// must therefore be set before its parse, whose errors name the command.
ScriptCommand ParseLine(std::string_view line) {
  ArgReader words(line);
  ScriptCommand c;
  const std::string name = words.Next("a command");
  c.def = FindCommand(name);
  if (!c.def) throw LineError{"unknown command '" + name + "' (commands: " + CommandList() + ")"};
  words.SetCommand(c.def);
  c.def->parse(words, c);
  return c;
}

}  // namespace

bool ArgReader::AtEnd() {
  SkipSpace();
  return pos_ >= s_.size();
}

// A quote matters only as the first character of a word: ab"c is an ordinary word, while "a b"
// goes to Quoted and yields a b.
std::string ArgReader::Next(const char* what) {
  if (AtEnd()) Fail(Command() + " needs " + what + Usage());
  if (s_[pos_] == '"') return Quoted();
  size_t start = pos_;
  while (pos_ < s_.size() && !IsSpace(s_[pos_]))
    ++pos_;
  return std::string(s_.substr(start, pos_ - start));
}

// Consumes the line, so AtEnd holds afterwards. The result is a view into the line given to the
// constructor and must not outlive it.
std::string_view ArgReader::Rest() {
  SkipSpace();
  std::string_view r = Trim(s_.substr(pos_));
  pos_ = s_.size();
  return r;
}

void ArgReader::End() {
  if (!AtEnd()) Fail("unexpected '" + std::string(Rest()) + "' after " + Command() + Usage());
}

// Without quotes the whole rest is the name, inner spaces included, so Main Camera needs none.
// With quotes, whatever follows the closing one is an error instead of a part of the name.
std::string ArgReader::OptionalName() {
  SkipSpace();
  if (pos_ < s_.size() && s_[pos_] == '"') {
    std::string name = Quoted();
    if (!AtEnd()) Fail("unexpected '" + std::string(Rest()) + "' after the quoted name");
    return name;
  }
  return std::string(Rest());
}

std::string ArgReader::Name(const char* what) {
  std::string name = OptionalName();
  if (name.empty()) Fail(Command() + " needs " + what + Usage());
  return name;
}

std::string ArgReader::Text() {
  std::string_view rest = Rest();
  std::string out;
  if (JsonStringArgument(rest, out)) return out;
  return std::string(rest);
}

// A JSON string has had its escapes decoded by the JSON parser and is returned at once; a second
// pass through DecodeEscapes would turn an intended backslash and n into a line end.
std::string ArgReader::EscapedText() {
  std::string_view rest = Rest();
  std::string out;
  if (JsonStringArgument(rest, out)) return out;
  return DecodeEscapes(rest);
}

double ArgReader::Number(const std::string& word, const char* what) {
  double v = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, v);
  // The number must use up the word: 1.5x stops before its end and is refused. from_chars also
  // reads inf and nan, which the isfinite test turns away.
  if (ec != std::errc() || p != end || !std::isfinite(v))
    Fail(Command() + ": expected " + what + ", got '" + word + "'" + Usage());
  // Every number of a command ends up in a float of the engine.
  if (std::fabs(v) > std::numeric_limits<float>::max())
    Fail(Command() + ": " + word + " is beyond the range of a number (at most 3.4e38)");
  return v;
}

// Both bounds are allowed values. A word like 12.5 fails because reading stops at the dot, and one
// too large for 64 bits fails through ec.
int64_t ArgReader::Whole(const std::string& word, const char* what, int64_t min, int64_t max) {
  int64_t v = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, v);
  if (ec != std::errc() || p != end || v < min || v > max)
    Fail(Command() + ": expected " + what + " from " + std::to_string(min) + " to " + std::to_string(max) +
         ", got '" + word + "'");
  return v;
}

CompareOp ArgReader::Op(const std::string& word) {
  auto op = CompareOpFromText(word);
  if (!op) Fail(Command() + ": unknown comparison '" + word + "' (use == != < <= > >= contains)");
  return *op;
}

std::string ArgReader::DataFile(std::string file) {
  if (file.empty() || file.front() == '/')
    Fail(Command() + ": the file name must be relative to the data directory");
  // Compares each part between slashes as a whole, so a/../b is refused but a..b is a fine name.
  // With a trailing slash the last start equals the size, which compare still accepts as an empty
  // part.
  for (size_t start = 0; start <= file.size();) {
    size_t end = file.find('/', start);
    if (end == std::string::npos) end = file.size();
    if (file.compare(start, end - start, "..") == 0)
      Fail(Command() + ": the file must lie inside the data directory (no '..')");
    start = end + 1;
  }
  return file;
}

// ParseScript catches this and adds the line number, so messages need not carry it.
void ArgReader::Fail(std::string message) const {
  throw LineError{std::move(message)};
}

std::string ArgReader::Command() const {
  return def_ ? def_->name : "";
}

std::string ArgReader::Usage() const {
  return std::string(" (usage: ") + (def_ ? def_->form : "") + ")";
}

void ArgReader::SkipSpace() {
  while (pos_ < s_.size() && IsSpace(s_[pos_]))
    ++pos_;
}

// Expects pos_ on the opening quote and leaves it just past the closing one.
std::string ArgReader::Quoted() {
  std::string out;
  ++pos_;
  while (pos_ < s_.size()) {
    char c = s_[pos_++];
    if (c == '"') {
      // Refuses "a"b, which would otherwise read as two words with nothing between them.
      if (pos_ < s_.size() && !IsSpace(s_[pos_])) Fail("expected a space after the closing quote");
      return out;
    }
    // The escaped character is taken here and appended without another look, so \" does not end
    // the name. A backslash before anything else stays: "a\nb" keeps both the backslash and the n.
    if (c == '\\' && pos_ < s_.size() && (s_[pos_] == '"' || s_[pos_] == '\\')) c = s_[pos_++];
    out += c;
  }
  Fail("a quoted name has no closing quote");
}

const char* CompareOpText(CompareOp op) {
  switch (op) {
    case CompareOp::Equal:
      return "==";
    case CompareOp::NotEqual:
      return "!=";
    case CompareOp::Less:
      return "<";
    case CompareOp::LessEqual:
      return "<=";
    case CompareOp::Greater:
      return ">";
    case CompareOp::GreaterEqual:
      return ">=";
    case CompareOp::Contains:
      return "contains";
  }
  return "?";
}

// Searches through CompareOpText so that each spelling is written once. A new operator has to be
// added to this list as well as to that switch, or scripts cannot use it.
std::optional<CompareOp> CompareOpFromText(std::string_view t) {
  for (CompareOp op : {CompareOp::Equal, CompareOp::NotEqual, CompareOp::Less, CompareOp::LessEqual,
                       CompareOp::Greater, CompareOp::GreaterEqual, CompareOp::Contains})
    if (t == CompareOpText(op)) return op;
  return std::nullopt;
}

std::string DecodeEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      char n = text[i + 1];
      // 0 marks "not an escape", which works because none of the decoded characters is 0.
      char decoded = n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n == '\\' ? '\\' : 0;
      if (decoded) {
        out += decoded;
        // Steps over the second character so it is not read again: two backslashes followed by n
        // give one backslash and an n, not a line end.
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

ParsedScript ParseScript(std::string_view text) {
  ParsedScript result;
  // A UTF-8 byte order mark would otherwise become part of the first command's name.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNo = 0;
  size_t pos = 0;
  // With <=, the empty piece after a final '\n' is visited too and skipped as blank; the last line
  // sets pos to size + 1, which ends the loop. Blank and comment lines still count, so lineNo
  // matches an editor's.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    ++lineNo;
    pos = end + 1;
    if (line.empty() || line.front() == '#') continue;
    try {
      ScriptCommand c = ParseLine(line);
      c.line = lineNo;
      c.source = std::string(line);
      result.commands.push_back(std::move(c));
    } catch (const LineError& e) {
      result.ok = false;
      result.error = {lineNo, e.message};
      // A failed script gives no commands at all, so a caller cannot run the part before the
      // error.
      result.commands.clear();
      return result;
    }
  }
  return result;
}

}  // namespace askisi
