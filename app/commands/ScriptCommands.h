// The scenario command vocabulary: one row per command, {name, form, parse, run}, in
// ScriptCommands.cpp. The parser finds a line's row by its first word and lets the row read the
// rest (through ArgReader); the runner calls the row's run.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/ScriptCommand.h"

namespace askisi {

class ScriptRunner;
class ArgReader;

// What an expectation found; `expected` and `actual` are printed when it does not hold.
struct Expectation {
  bool holds = false;
  std::string expected, actual;
};
// A command's result: an Expectation for the expect commands, nothing for those that act.
using Outcome = std::optional<Expectation>;

struct CommandDef {
  const char* name;  // the first word of the line
  const char* form;  // its usage, shown with every error of its arguments
  // Reads the words after the name into the command; fails through ArgReader::Fail.
  void (*parse)(ArgReader& words, ScriptCommand& c);
  // Runs it between frames; a command that cannot run throws CommandError.
  Outcome (*run)(ScriptRunner& runner, const ScriptCommand& c);
};

// Every command, in the order of docs/scenarios.md.
std::span<const CommandDef> Commands();
// The command of that name, or nullptr.
const CommandDef* FindCommand(std::string_view name);

// "a, b, c" for messages that list what there is; "none" for no items.
std::string JoinOrNone(const std::vector<std::string>& items);

// A command that cannot run: a bad path, an unknown component, field or operation, a bad value.
struct CommandError {
  std::string message;
};

// A line that does not read as its command's form.
struct LineError {
  std::string message;
};

// The words of one script line, read left to right. A word that starts with '"' runs to the
// closing quote, with \" and \\ inside, so names with spaces can be written. Every error names the
// command and shows its form.
class ArgReader {
 public:
  explicit ArgReader(std::string_view line) : s_(line) {}
  void SetCommand(const CommandDef* def) { def_ = def; }

  bool AtEnd();
  // The next word; `what` says what it should have been when the line has ended.
  std::string Next(const char* what);
  // The rest of the line, spaces around it removed.
  std::string_view Rest();
  // Fails unless the line has ended.
  void End();
  // The rest of the line as one name, as written or in quotes; must not be empty.
  std::string Name(const char* what);
  // The same, where no name at all is allowed ("").
  std::string OptionalName();
  // The rest of the line as a text: as written, or a JSON string when it is one (for spaces at
  // its ends, or an empty text).
  std::string Text();
  // The same, where \n, \r, \t and \\ in a text written as it is stand for a line end, a carriage
  // return, a tab and a backslash.
  std::string EscapedText();
  // A number (`what` for the message), in the range of a float.
  double Number(const std::string& word, const char* what);
  int64_t Whole(const std::string& word, const char* what, int64_t min, int64_t max);
  CompareOp Op(const std::string& word);
  // A file name relative to the data directory that stays inside it (no leading '/', no "..").
  std::string DataFile(std::string file);

  [[noreturn]] void Fail(std::string message) const;
  std::string Command() const;  // the command's name
  std::string Usage() const;    // " (usage: FORM)"

 private:
  void SkipSpace();
  std::string Quoted();

  std::string_view s_;
  size_t pos_ = 0;
  const CommandDef* def_ = nullptr;
};

}  // namespace askisi
