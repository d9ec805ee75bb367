// The scenario script parser: one command a line, checked for form only (names, counts, numbers,
// operators); everything that needs the engine is checked when the command runs.
#include "app/runner/ScriptParser.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace askisi {
namespace {

// Turns the text of a scenario script into a list of commands, one for each line that is neither
// blank nor a # comment. ParseScript cuts and trims the lines; ParseLine picks a branch by the
// first word and takes the other tokens from a LineReader, strictly from left to right. Small
// helpers convert and check the tokens. A problem in a line is thrown as a LineError, which
// ParseScript catches at the first bad line and turns into a result with that line's number and no
// commands.
struct Usage {
  const char* name;
  const char* form;
};
// Usage hints and the command list in error messages come from this table, but ParseLine does not
// consult it to recognise a command: a new command needs an entry here and a branch there.
constexpr Usage kUsages[] = {
    {"frame", "frame [N]"},
    {"delta", "delta SECONDS"},
    {"seconds", "seconds S"},
    {"timescale", "timescale X"},
    {"load", "load SCENE"},
    {"click", "click PATH"},
    {"pointer", "pointer down|move|up X Y [left|right|middle|touch ID]"},
    {"press", "press NAME"},
    {"axis", "axis NAME VALUE"},
    {"select", "select PATH|null"},
    {"type", "type PATH TEXT"},
    {"call", "call PATH COMPONENT OPERATION [ARG]  or  call - COMPONENT OPERATION [ARGS...]"},
    {"set", "set PATH COMPONENT FIELD VALUE"},
    {"expect", "expect PATH PROPERTY OP VALUE"},
    {"expect-pref", "expect-pref KEY OP VALUE"},
    {"expect-no-pref", "expect-no-pref KEY"},
    {"expect-log", "expect-log information|warning|error TEXT"},
    {"expect-no-log", "expect-no-log information|warning|error [TEXT]"},
    {"expect-file", "expect-file NAME ==|contains TEXT  or  expect-file NAME lines OP N"},
    {"dump", "dump [FILE]"},
};

// An unlisted name gives "", so the result can go into a message without a check.
const char* UsageOf(std::string_view name) {
  for (auto& u : kUsages)
    if (name == u.name) return u.form;
  return "";
}

std::string CommandList() {
  std::string s;
  for (auto& u : kUsages)
    s += (s.empty() ? "" : ", ") + std::string(u.name);
  return s;
}

// The carriage return counts as a space, so Trim removes it from lines with CRLF endings. The
// newline is absent because ParseScript has already cut the text there.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The result is a view into the same characters and lives no longer than they do.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

// The error of one line; thrown inside the parser only and turned into ScriptParseError.
struct LineError {
  std::string message;
};

// [[noreturn]] lets value-returning callers such as LineReader::Quoted end with a call to Fail.
[[noreturn]] void Fail(std::string message) {
  throw LineError{std::move(message)};
}

// Reads one line token by token. A token that starts with '"' runs to the closing quote, with
// \" and \\ inside, so names with spaces can be written.
class LineReader {
 public:
  // Only a view is kept, so the characters of the line must outlive the reader.
  explicit LineReader(std::string_view s) : s_(s) {}

  // Moves past spaces as a side effect: after a false answer pos_ stands on the first character of
  // a token, which Next relies on when it looks for a quote.
  bool AtEnd() {
    SkipSpace();
    return pos_ >= s_.size();
  }

  // A quote matters only as the first character: a"b c yields the token a"b. An unquoted token has
  // at least one character, while "" yields an empty one, so callers that need text must check for
  // it.
  std::string Next(const char* what, std::string_view command) {
    if (AtEnd()) Fail(std::string(command) + " needs " + what + " (usage: " + UsageOf(command) + ")");
    if (s_[pos_] == '"') return Quoted();
    size_t start = pos_;
    while (pos_ < s_.size() && !IsSpace(s_[pos_]))
      ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }

  // Uses up the line, so AtEnd is true afterwards. The result is empty when nothing is left.
  std::string_view Rest() {
    SkipSpace();
    std::string_view r = Trim(s_.substr(pos_));
    pos_ = s_.size();
    return r;
  }

  void ExpectEnd(std::string_view command) {
    if (!AtEnd())
      Fail("unexpected '" + std::string(Rest()) + "' after " + std::string(command) +
           " (usage: " + UsageOf(command) + ")");
  }

 private:
  void SkipSpace() {
    while (pos_ < s_.size() && IsSpace(s_[pos_]))
      ++pos_;
  }
  // Called with pos_ on the opening quote; leaves it just after the closing one.
  std::string Quoted() {
    std::string out;
    ++pos_;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') {
        // Without this check "a"b would pass as two tokens, a and b.
        if (pos_ < s_.size() && !IsSpace(s_[pos_])) Fail("expected a space after the closing quote");
        return out;
      }
      if (c == '\\' && pos_ < s_.size() && (s_[pos_] == '"' || s_[pos_] == '\\')) c = s_[pos_++];
      out += c;
    }
    Fail("a quoted name has no closing quote");
  }

  std::string_view s_;
  size_t pos_ = 0;
};

// A single name or path that is the rest of the line: as written, or in quotes.
std::string NameArgument(std::string_view rest) {
  // Nothing follows such a name, so spaces need no quotes: load Main Menu gives the name Main
  // Menu. Once it starts with a quote, only spaces may follow the closing one.
  if (!rest.empty() && rest.front() == '"') {
    LineReader r(rest);
    std::string name = r.Next("a name", "");
    if (!r.AtEnd()) Fail("unexpected '" + std::string(r.Rest()) + "' after the quoted name");
    return name;
  }
  return std::string(rest);
}

// A text that is the rest of the line: as written, or a JSON string when it is one (for leading
// or trailing spaces, or an empty text).
bool JsonStringArgument(std::string_view rest, std::string& out) {
  // A lone quote is both first and last character, hence the check for a length of at least 2.
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return false;
  // With exceptions off, a failed parse gives a discarded value, which is not a string. The text
  // "a" or "b" starts and ends with quotes but is not one JSON string, so TextArgument keeps it as
  // written, quotes included.
  nlohmann::json j = nlohmann::json::parse(rest, nullptr, /*allow_exceptions=*/false);
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

std::string TextArgument(std::string_view rest) {
  std::string out;
  if (JsonStringArgument(rest, out)) return out;
  return std::string(rest);
}

double Number(const std::string& token, std::string_view command, const char* what) {
  double v = 0;
  const char* end = token.data() + token.size();
  auto [p, ec] = std::from_chars(token.data(), end, v);
  // p != end refuses trailing characters, as in 1.5s. from_chars also accepts inf and nan, which
  // isfinite turns away.
  if (ec != std::errc() || p != end || !std::isfinite(v))
    Fail(std::string(command) + ": expected " + what + ", got '" + token + "' (usage: " + UsageOf(command) +
         ")");
  // Every number of a command ends up in a float of the engine.
  if (std::fabs(v) > std::numeric_limits<float>::max())
    Fail(std::string(command) + ": " + token + " is beyond the range of a number (at most 3.4e38)");
  return v;
}

// Both limits are inclusive. A token such as 2.0 fails because reading stops at the dot, and a
// value too large for int64_t fails through ec.
int64_t WholeNumber(const std::string& token, std::string_view command, const char* what, int64_t min,
                    int64_t max) {
  int64_t v = 0;
  const char* end = token.data() + token.size();
  auto [p, ec] = std::from_chars(token.data(), end, v);
  if (ec != std::errc() || p != end || v < min || v > max)
    Fail(std::string(command) + ": expected " + what + " from " + std::to_string(min) + " to " +
         std::to_string(max) + ", got '" + token + "'");
  return v;
}

CompareOp Operator(const std::string& token, std::string_view command) {
  auto op = CompareOpFromText(token);
  if (!op) Fail(std::string(command) + ": unknown comparison '" + token + "' (use == != < <= > >= contains)");
  return *op;
}

// A file the script reads or writes: relative to the data directory and inside it.
std::string DataFileName(std::string file, std::string_view command) {
  if (file.empty() || file.front() == '/')
    Fail(std::string(command) + ": the file name must be relative to the data directory");
  // Looks at each piece between slashes: logs/../x fails at its second piece, while a..b is an
  // ordinary name. After the last piece start becomes size + 1, which ends the loop.
  for (size_t start = 0; start <= file.size();) {
    size_t end = file.find('/', start);
    if (end == std::string::npos) end = file.size();
    if (file.compare(start, end - start, "..") == 0)
      Fail(std::string(command) + ": the file must lie inside the data directory (no '..')");
    start = end + 1;
  }
  return file;
}

// ScriptRunner::Expect needs a case for each of these names. Its last branch takes whatever
// remains as scale, so a name added only here would be read as the scale.
bool IsBuiltinProperty(std::string_view p) {
  for (const char* b : {"active", "activeInHierarchy", "name", "tag", "siblingIndex", "childCount",
                        "position", "scale", "exists"})
    if (p == b) return true;
  return false;
}

// Expects a trimmed line that is not empty. A branch ends either with ExpectEnd or by taking the
// rest of the line as its last argument; line and source are left for ParseScript to fill in.
ScriptCommand ParseLine(std::string_view line) {
  LineReader r(line);
  ScriptCommand c;
  const std::string name = r.Next("a command", "");
  auto need = [&](const char* what) { return r.Next(what, name); };
  // Catches a missing argument and a quoted "" alike, since NameArgument returns an empty string
  // for both.
  auto nonEmpty = [&](std::string s, const char* what) {
    if (s.empty()) Fail(name + " needs " + what + " (usage: " + UsageOf(name) + ")");
    return s;
  };

  if (name == "frame") {
    c.kind = CommandKind::Frame;
    // frame alone means one frame, and frame 0 is valid and runs none.
    c.count = r.AtEnd() ? 1 : WholeNumber(need("N"), name, "a number of frames", 0, kMaxFrames);
    r.ExpectEnd(name);
  } else if (name == "delta") {
    c.kind = CommandKind::Delta;
    c.number = Number(need("SECONDS"), name, "a number of seconds");
    // The test is made on the float the runner will use: 1e-60 is above 0 as a double but becomes
    // 0 as a float.
    if (!(static_cast<float>(c.number) > 0)) Fail("delta: a frame must last longer than 0 seconds");
    if (c.number > kMaxSeconds)
      Fail("delta: expected at most " + std::to_string(static_cast<int64_t>(kMaxSeconds)) + " seconds");
    r.ExpectEnd(name);
  } else if (name == "seconds") {
    c.kind = CommandKind::Seconds;
    c.number = Number(need("S"), name, "a number of seconds");
    if (c.number < 0 || c.number > kMaxSeconds)
      Fail("seconds: expected from 0 to " + std::to_string(static_cast<int64_t>(kMaxSeconds)) + " seconds");
    r.ExpectEnd(name);
  } else if (name == "timescale") {
    c.kind = CommandKind::TimeScale;
    c.number = Number(need("X"), name, "a time scale");
    if (c.number < 0) Fail("timescale: the time scale cannot be negative");
    if (c.number > kMaxTimeScale)
      Fail("timescale: expected a time scale of at most " + std::to_string(static_cast<int>(kMaxTimeScale)));
    r.ExpectEnd(name);
  } else if (name == "load" || name == "click" || name == "select" || name == "expect-no-pref") {
    // These four take one name that reaches to the end of the line. select null passes through as
    // plain text; the runner gives the word its meaning.
    c.kind = name == "load"     ? CommandKind::Load
             : name == "click"  ? CommandKind::Click
             : name == "select" ? CommandKind::Select
                                : CommandKind::ExpectNoPref;
    c.target = nonEmpty(NameArgument(r.Rest()), name == "load"             ? "a scene name"
                                                : name == "expect-no-pref" ? "a key"
                                                                           : "a path");
  } else if (name == "pointer") {
    c.kind = CommandKind::Pointer;
    std::string action = need("down, move or up");
    if (action == "down")
      c.pointerAction = PointerAction::Down;
    else if (action == "move")
      c.pointerAction = PointerAction::Move;
    else if (action == "up")
      c.pointerAction = PointerAction::Up;
    else
      Fail("pointer: expected down, move or up, got '" + action + "'");
    c.number = Number(need("X"), name, "a screen x in pixels");
    c.number2 = Number(need("Y"), name, "a screen y in pixels");
    // Without a device the command keeps the default of ScriptCommand, the left button.
    if (!r.AtEnd()) {
      std::string device = need("a device");
      if (device == "left")
        c.device = PointerDevice::Left;
      else if (device == "right")
        c.device = PointerDevice::Right;
      else if (device == "middle")
        c.device = PointerDevice::Middle;
      else if (device == "touch") {
        c.device = PointerDevice::Touch;
        // count carries the finger id here. The upper limit keeps it well inside the int the
        // runner casts it to.
        c.count = WholeNumber(need("a finger ID"), name, "a finger ID", 0, 1'000'000);
      } else {
        Fail("pointer: expected left, right, middle or touch ID, got '" + device + "'");
      }
    }
    r.ExpectEnd(name);
  } else if (name == "press") {
    c.kind = CommandKind::Press;
    c.target = need("a button or key name");
    r.ExpectEnd(name);
  } else if (name == "axis") {
    c.kind = CommandKind::Axis;
    c.target = need("an axis name");
    c.number = Number(need("VALUE"), name, "a number");
    r.ExpectEnd(name);
  } else if (name == "type") {
    c.kind = CommandKind::Type;
    c.target = need("a path");
    c.text = TextArgument(r.Rest());
  } else if (name == "call") {
    c.target = need("a path (or - for a shared operation)");
    c.component = need("a component");
    c.member = need("an operation");
    // The two forms split their arguments differently. A shared operation gets one token per
    // argument, so 1 "a b" gives two; a component's operation gets the rest of the line as a
    // single argument.
    if (c.target == "-") {
      c.kind = CommandKind::CallStatic;
      while (!r.AtEnd())
        c.args.push_back(need("an argument"));
    } else {
      c.kind = CommandKind::Call;
      // Kept as written, quotes included, because the argument's type is known only once the
      // runner has found the operation.
      c.text = std::string(r.Rest());
      c.hasArgument = !c.text.empty();
    }
  } else if (name == "set") {
    c.kind = CommandKind::Set;
    c.target = need("a path");
    c.component = need("a component");
    c.member = need("a field");
    c.text = std::string(r.Rest());
  } else if (name == "expect") {
    c.kind = CommandKind::Expect;
    c.target = need("a path");
    c.member = need("a property");
    if (!IsBuiltinProperty(c.member)) {
      // The last dot separates component and field, so a component name may contain dots itself. A
      // dot at either end would leave one side empty. ScriptRunner::ExpectField cuts at the same
      // dot and relies on this check.
      auto dot = c.member.rfind('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == c.member.size())
        Fail("expect: unknown property '" + c.member +
             "' (use active, activeInHierarchy, name, tag, siblingIndex, childCount, position, scale, exists "
             "or "
             "Component.field)");
    }
    c.op = Operator(need("a comparison"), name);
    c.text = std::string(r.Rest());
  } else if (name == "expect-pref") {
    c.kind = CommandKind::ExpectPref;
    c.target = need("a key");
    c.op = Operator(need("a comparison"), name);
    c.text = std::string(r.Rest());
  } else if (name == "expect-log" || name == "expect-no-log") {
    c.kind = name == "expect-log" ? CommandKind::ExpectLog : CommandKind::ExpectNoLog;
    std::string level = need("a level");
    if (level == "information")
      c.level = LogLevel::Information;
    else if (level == "warning")
      c.level = LogLevel::Warning;
    else if (level == "error")
      c.level = LogLevel::Error;
    else
      Fail(name + ": expected the level information, warning or error, got '" + level + "'");
    // The text may be empty: for expect-no-log that means no entry of this level at all.
    c.text = TextArgument(r.Rest());
  } else if (name == "expect-file") {
    c.target = DataFileName(need("a file name"), name);
    // The second word selects the form: lines is followed by an operator and a count, anything
    // else must itself be the operator.
    std::string second = need("== or contains (or lines)");
    if (second == "lines") {
      c.kind = CommandKind::ExpectFileLines;
      c.op = Operator(need("a comparison"), name);
      if (c.op == CompareOp::Contains)
        Fail("expect-file lines: a line count takes == != < <= > >=, not contains");
      // The INT32_MAX limit lets the runner cast the count to int32_t for its message, and a
      // double holds each whole number up to there exactly.
      c.number = static_cast<double>(WholeNumber(need("N"), name, "a line count", 0, INT32_MAX));
      r.ExpectEnd(name);
    } else {
      c.kind = CommandKind::ExpectFile;
      c.op = Operator(second, name);
      if (c.op != CompareOp::Equal && c.op != CompareOp::Contains)
        Fail("expect-file: the content compares with == or contains, not " + second);
      std::string_view rest = r.Rest();
      // The JSON parser has already decoded its own escapes. Running DecodeEscapes on its result
      // too would turn an escaped backslash followed by n into a line break.
      if (!JsonStringArgument(rest, c.text)) c.text = DecodeEscapes(rest);
    }
  } else if (name == "dump") {
    c.kind = CommandKind::Dump;
    c.target = NameArgument(r.Rest());
    // An empty name stands for standard output and must skip DataFileName, which refuses it.
    if (!c.target.empty()) c.target = DataFileName(c.target, name);
  } else {
    Fail("unknown command '" + name + "' (commands: " + CommandList() + ")");
  }
  return c;
}

}  // namespace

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
  // Reached only by a value outside the enumeration.
  return "?";
}

// Compares with the spellings of CompareOpText, so reading and printing agree. A new operator
// belongs in this list as well as in that switch.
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
      // 0 marks a pair that is no escape; it is then copied as written, backslash included.
      char decoded = n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n == '\\' ? '\\' : 0;
      if (decoded) {
        out += decoded;
        // Skips the second character of the pair, so a doubled backslash followed by n gives one
        // backslash and a plain n, not a line break.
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
  // A UTF-8 byte order mark would otherwise become part of the first command's name or hide a
  // leading #.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNo = 0;
  size_t pos = 0;
  // <= lets the loop handle a last line without a newline. After a final newline it sees one more
  // empty line, which is skipped.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    // Counted before blank and comment lines are skipped, so the number matches the line in the
    // script.
    ++lineNo;
    pos = end + 1;
    // # starts a comment only at the beginning of a line; further on it is part of an argument.
    if (line.empty() || line.front() == '#') continue;
    try {
      ScriptCommand c = ParseLine(line);
      c.line = lineNo;
      c.source = std::string(line);
      result.commands.push_back(std::move(c));
    } catch (const LineError& e) {
      result.ok = false;
      result.error = {lineNo, e.message};
      // Drops the commands parsed so far, so a script with a malformed line yields none to run.
      result.commands.clear();
      return result;
    }
  }
  return result;
}

}  // namespace askisi
