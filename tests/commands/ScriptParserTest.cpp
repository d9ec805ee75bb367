// The scenario script parser alone: what each command form parses to, and the line and message
// of each malformed line.
#include "app/commands/ScriptParser.h"

#include <gtest/gtest.h>

namespace askisi {
namespace {

// Parses a script of one line and hands back its command, so the tests below can check fields
// directly. It uses EXPECT rather than ASSERT because googletest's ASSERT macros return without a
// value and cannot stand in a function that returns one. After a failed parse the caller gets a
// default ScriptCommand instead of an index into an empty vector.
ScriptCommand ParseOne(const std::string& line) {
  ParsedScript p = ParseScript(line);
  EXPECT_TRUE(p.ok) << line << ": " << p.error.message;
  EXPECT_EQ(p.commands.size(), 1u) << line;
  return p.commands.empty() ? ScriptCommand{} : p.commands[0];
}

TEST(ScriptParser, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
  ParsedScript p = ParseScript(
      "\xEF\xBB\xBF# run: --content x --start Y\r\n\r\n   \n  # indented comment\nframe 3\r\n\tclick A/B \n");
  ASSERT_TRUE(p.ok) << p.error.message;
  // ASSERT ends the test here on a wrong count, since the indexing below needs both commands.
  ASSERT_EQ(p.commands.size(), 2u);
  EXPECT_EQ(p.commands[0].Name(), "frame");
  EXPECT_EQ(p.commands[0].frames, 3);
  EXPECT_EQ(p.commands[0].line, 5);
  EXPECT_EQ(p.commands[0].source, "frame 3");
  EXPECT_EQ(p.commands[1].Name(), "click");
  EXPECT_EQ(p.commands[1].path, "A/B");
  EXPECT_EQ(p.commands[1].line, 6);
}

TEST(ScriptParser, TimeCommands) {
  // Without a number the command means one frame, while an explicit 0 is accepted as 0.
  EXPECT_EQ(ParseOne("frame").frames, 1);
  EXPECT_EQ(ParseOne("frame 0").frames, 0);
  EXPECT_DOUBLE_EQ(ParseOne("delta 0.05").seconds, 0.05);
  EXPECT_DOUBLE_EQ(ParseOne("seconds 2.5").seconds, 2.5);
  // A scale of 0 parses, unlike a delta of 0, which the error table below refuses.
  ScriptCommand t = ParseOne("timescale 0");
  EXPECT_EQ(t.Name(), "timescale");
  EXPECT_DOUBLE_EQ(t.scale, 0);
  ScriptCommand l = ParseOne("load CS_StartMenu");
  EXPECT_EQ(l.Name(), "load");
  EXPECT_EQ(l.scene, "CS_StartMenu");
}

TEST(ScriptParser, InputCommands) {
  // With no word after the coordinates, the device falls back to Left.
  ScriptCommand p = ParseOne("pointer move 10.5 -3");
  EXPECT_EQ(p.action, PointerAction::Move);
  EXPECT_EQ(p.device, PointerDevice::Left);
  EXPECT_DOUBLE_EQ(p.x, 10.5);
  EXPECT_DOUBLE_EQ(p.y, -3);
  ScriptCommand t = ParseOne("pointer up 1 2 touch 3");
  EXPECT_EQ(t.action, PointerAction::Up);
  EXPECT_EQ(t.device, PointerDevice::Touch);
  EXPECT_EQ(t.finger, 3);
  EXPECT_EQ(ParseOne("pointer down 1 2 middle").device, PointerDevice::Middle);
  EXPECT_EQ(ParseOne("press KeypadEnter").input, "KeypadEnter");
  ScriptCommand a = ParseOne("axis \"Mouse X\" -0.5");
  EXPECT_EQ(a.input, "Mouse X");
  EXPECT_DOUBLE_EQ(a.amount, -0.5);
  EXPECT_EQ(ParseOne("select null").path, "null");
  // The first word is the path and the rest of the line is the text, inner space included.
  ScriptCommand ty = ParseOne("type Canvas/Name Καλημέρα σας");
  EXPECT_EQ(ty.path, "Canvas/Name");
  EXPECT_EQ(ty.text, "Καλημέρα σας");
  // Quotes keep the outer spaces, which are otherwise trimmed from the end of a line.
  EXPECT_EQ(ParseOne("type Canvas/Name \"  δύο \"").text, "  δύο ");
  EXPECT_EQ(ParseOne("click \"Main Camera\"").path, "Main Camera");
  EXPECT_EQ(ParseOne("click Canvas/Play Button").path, "Canvas/Play Button");
}

TEST(ScriptParser, CallSetAndExpect) {
  ScriptCommand c = ParseOne("call Canvas/Game Zorbel.ZRBGameController Pause true");
  EXPECT_EQ(c.Name(), "call");
  EXPECT_EQ(c.path, "Canvas/Game");
  EXPECT_EQ(c.component, "Zorbel.ZRBGameController");
  EXPECT_EQ(c.operation, "Pause");
  EXPECT_EQ(c.value, "true");
  EXPECT_EQ(ParseOne("call A B Restart").value, "");  // no argument
  EXPECT_EQ(ParseOne("call A TextLabel SetText two words").value, "two words");

  // With "-" in place of a path, the rest is split into args, where a quoted text counts as one
  // word. A call on an object keeps its rest as a single string in value, as "two words" above
  // shows.
  ScriptCommand s = ParseOne("call - DragDropManager ResetScene 3 \"a b\" x");
  EXPECT_EQ(s.path, "-");
  EXPECT_EQ(s.operation, "ResetScene");
  EXPECT_EQ(s.args, (std::vector<std::string>{"3", "a b", "x"}));

  ScriptCommand set = ParseOne("set Canvas/Free UiRect position 100 -50");
  EXPECT_EQ(set.Name(), "set");
  EXPECT_EQ(set.component, "UiRect");
  EXPECT_EQ(set.field, "position");
  EXPECT_EQ(set.value, "100 -50");
  EXPECT_EQ(ParseOne("set A Image picture").value, "");  // an empty value: no reference

  ScriptCommand e = ParseOne("expect Canvas/Score TextLabel.text contains Σωστό!  ");
  EXPECT_EQ(e.Name(), "expect");
  EXPECT_EQ(e.property, "TextLabel.text");
  EXPECT_EQ(e.op, CompareOp::Contains);
  EXPECT_EQ(e.value, "Σωστό!");
  EXPECT_EQ(ParseOne("expect A/B[2] siblingIndex >= 1").op, CompareOp::GreaterEqual);
  EXPECT_EQ(ParseOne("expect A TextLabel.text ==").value, "");
}

TEST(ScriptParser, StateExpectationsAndDump) {
  ScriptCommand p = ParseOne("expect-pref HighScore > 10");
  EXPECT_EQ(p.key, "HighScore");
  EXPECT_EQ(p.op, CompareOp::Greater);
  EXPECT_EQ(p.value, "10");
  EXPECT_EQ(ParseOne("expect-no-pref Volume").key, "Volume");
  ScriptCommand l = ParseOne("expect-log warning no sound");
  EXPECT_EQ(l.level, LogLevel::Warning);
  EXPECT_EQ(l.text, "no sound");
  // With the C++ escapes undone, the script text is a\tb\nc\\n\x. Decoding makes a tab and a line
  // break of the first two, turns the double backslash into one backslash followed by a plain n,
  // and leaves the unknown \x as written.
  ScriptCommand f = ParseOne("expect-file Log.txt == a\\tb\\nc\\\\n\\x");
  EXPECT_EQ(f.file, "Log.txt");
  EXPECT_FALSE(f.lines);
  EXPECT_EQ(f.text, "a\tb\nc\\n\\x");
  EXPECT_EQ(ParseOne("expect-file Log.txt contains \" x\\n\"").text, " x\n");
  ScriptCommand n = ParseOne("expect-file logs/Log.txt lines <= 4");
  EXPECT_EQ(n.file, "logs/Log.txt");
  EXPECT_EQ(n.op, CompareOp::LessEqual);
  EXPECT_EQ(n.lines, 4);
  EXPECT_EQ(ParseOne("dump").file, "");
  EXPECT_EQ(ParseOne("dump out/state.json").file, "out/state.json");
}

TEST(ScriptParser, ErrorsNameTheLineAndWhatIsWrong) {
  struct Case {
    const char* script;
    int line;
    const char* message;
  };
  // The message is a fragment to look for, not the whole text. In the first row a good line comes
  // before the bad one, so the reported line must be 2. 1e300 and 1e-60 are both valid doubles but
  // lie outside what a float can hold, the first too large and the second so small that it gets
  // the same message as 0.
  const Case cases[] = {
      {"frame\nfly away", 2, "unknown command 'fly'"},
      {"frame x", 1, "frame: expected a number of frames"},
      {"frame 2 3", 1, "unexpected '3'"},
      {"frame 99999999999", 1, "from 0 to 10000000"},
      {"delta 0", 1, "longer than 0"},
      {"delta nan", 1, "expected a number of seconds"},
      {"seconds -1", 1, "seconds: expected from 0"},
      {"timescale -2", 1, "cannot be negative"},
      {"load", 1, "load needs a scene name"},
      {"click", 1, "click needs a path"},
      {"pointer push 1 2", 1, "expected down, move or up"},
      {"pointer down 1", 1, "pointer needs Y"},
      {"pointer down 1 2 touch", 1, "needs a finger ID"},
      {"pointer down 1 2 nose", 1, "expected left, right, middle or touch ID"},
      {"press", 1, "press needs a button or key name"},
      {"axis Horizontal", 1, "axis needs VALUE"},
      {"call A B", 1, "call needs an operation"},
      {"expect A shiny == true", 1, "unknown property 'shiny'"},
      {"expect A TextLabel. == x", 1, "unknown property"},
      {"expect A active is true", 1, "unknown comparison 'is'"},
      {"expect-log fatal boom", 1, "information, warning or error"},
      {"expect-file /etc/passwd contains root", 1, "relative to the data directory"},
      {"expect-file ../x contains y", 1, "no '..'"},
      {"expect-file a/../../x contains y", 1, "no '..'"},
      {"expect-file x < y", 1, "== or contains"},
      {"expect-file x lines contains 3", 1, "not contains"},
      {"expect-file x lines == -1", 1, "a line count"},
      {"dump ../state.json", 1, "dump: the file must lie inside the data directory (no '..')"},
      {"dump /tmp/state.json", 1, "dump: the file name must be relative to the data directory"},
      {"timescale 1001", 1, "a time scale of at most 1000"},
      {"delta 1e300", 1, "beyond the range of a number"},
      {"delta 1e-60", 1, "longer than 0"},
      {"click \"unterminated", 1, "no closing quote"},
      {"click \"a\"b", 1, "after the closing quote"},
  };
  for (const Case& c : cases) {
    ParsedScript p = ParseScript(c.script);
    ASSERT_FALSE(p.ok) << c.script;
    EXPECT_EQ(p.error.line, c.line) << c.script;
    EXPECT_NE(p.error.message.find(c.message), std::string::npos) << c.script << " gave: " << p.error.message;
    // A failed parse hands over no commands, not even those before the bad line, so nobody can run
    // half a script.
    EXPECT_TRUE(p.commands.empty());
  }
}

TEST(ScriptParser, NeverThrowsOnOddBytes) {
  // The array contains a NUL, so its length is taken from sizeof, less the terminator. Built from
  // the bare pointer, the string would end at "frame" and parse without an error.
  static const char bytes[] = "frame\0 1\n\xff\xfe click \x01\nexpect \"\\";
  std::string odd(bytes, sizeof bytes - 1);
  ParsedScript p = ParseScript(odd);
  EXPECT_FALSE(p.ok);
  EXPECT_GE(p.error.line, 1);
}

TEST(ScriptParser, DecodeEscapes) {
  EXPECT_EQ(DecodeEscapes("a\\nb\\r\\t\\\\"), "a\nb\r\t\\");
  // A backslash with nothing after it stays, and so does one before a letter that is no known
  // escape.
  EXPECT_EQ(DecodeEscapes("trailing\\"), "trailing\\");
  EXPECT_EQ(DecodeEscapes("\\q"), "\\q");
}

}  // namespace
}  // namespace askisi
