// `askisi run` in-process on a small content folder with a probe component: what each command
// does to the scene, the report of a failed expect (exit 1) and the line of each script error
// (exit 2).
#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "app/commands/AskisiApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/TextFile.h"
#include "game/GameTypes.h"
#include "tests/storage/TempDir.h"

namespace runnertest {

// The values leave a gap at 1, so a number in a script has to be matched by value and not by
// position: 2 means busy, though busy is the second name.
enum class Mood { calm = 0, busy = 2 };
// The unnamed argument serves just to select this overload by type. The table is static, so the
// returned reference stays valid after the call.
inline const askisi::EnumNames& DescribeEnum(Mood) {
  static const askisi::EnumNames n{"Mood", {{"calm", 0}, {"busy", 2}}};
  return n;
}

// Gives the scripts fields of several kinds to set and compare, and operations whose effect shows
// in the scene, the preferences, the log or a file. The scene below starts it with count 2, the
// number that many expectations build on.
class Probe : public askisi::Component {
 public:
  bool flag = false;
  int32_t count = 0;
  float speed = 1;
  std::string text;
  askisi::Vec3 offset;
  askisi::Color tint;
  Mood mood = Mood::calm;
  askisi::Ref<askisi::SceneObject> other;
  std::vector<std::string> words;

  void Add(int32_t n) { count += n; }
  // Throws so that a test can see the failure logged with type, operation and object while the
  // script carries on.
  void Explode() { throw std::runtime_error("boom"); }
  static int32_t Sum(int32_t a, int32_t b) { return a + b; }
  static std::string Greet(std::string name) { return "Γεια σου " + name; }
  // Writes to the current preference store, where expect-pref and expect-no-pref then look.
  static void SetPref(std::string key, int32_t v) { askisi::PreferenceStore::Current().SetInt(key, v); }
  static void SetPrefText(std::string key, std::string v) {
    askisi::PreferenceStore::Current().SetString(key, v);
  }
  static void Note(std::string text) { askisi::Log::Info(text); }
  // Joins the name to the persistent data path. During a run this is the folder given with --data,
  // which is why the tests find the result under data_.
  static void Write(std::string name, std::string text) {
    askisi::CreateText(askisi::PersistentDataPath() + "/" + name, text);
  }

  // Binds the names that scripts and scene files use to the members. Operations are called on an
  // object, statics through "call -". The error tests quote these lists in the order of
  // registration, so moving or renaming an entry changes expected messages such as "flag, count,
  // speed".
  static void Describe(askisi::TypeDescriber<Probe>& d) {
    d.Field("flag", &Probe::flag)
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("text", &Probe::text)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("mood", &Probe::mood)
        .Field("other", &Probe::other)
        .Field("words", &Probe::words)
        .Operation("Add", &Probe::Add)
        .Operation("Explode", &Probe::Explode)
        .Static("Sum", &Probe::Sum)
        .Static("Greet", &Probe::Greet)
        .Static("SetPref", &Probe::SetPref)
        .Static("SetPrefText", &Probe::SetPrefText)
        .Static("Note", &Probe::Note)
        .Static("Write", &Probe::Write);
  }
};

namespace left {
// Shares its short name with the class in the other namespace, so that "Twin" alone is ambiguous
// and a script has to write the full registered name.
class Twin : public askisi::Component {
 public:
  static void Describe(askisi::TypeDescriber<Twin>&) {}
};
}  // namespace left
namespace right {
class Twin : public askisi::Component {
 public:
  static void Describe(askisi::TypeDescriber<Twin>&) {}
};
}  // namespace right

}  // namespace runnertest

namespace askisi {
namespace {

// Thing carries the probe and both twins. Other is inactive and has two children of the same name,
// which makes the index in Other/Child[1] necessary. Canvas holds two inactive elements, one of
// them a text field, for the errors about clicking or typing into something that is not shown.
const char* kScene = R"({
  "scene": "Probe",
  "objects": [
    { "name": "Thing",
      "components": [ { "type": "RunnerTest.Probe", "count": 2, "text": "Παίξε", "offset": [1, 2, 3],
                        "tint": "#FF0000", "mood": "busy", "other": "Other", "words": ["α", "β"] },
                      { "type": "RunnerTest.Left.Twin" }, { "type": "RunnerTest.Right.Twin" } ] },
    { "name": "Other", "active": false, "children": [ { "name": "Child" }, { "name": "Child" } ] },
    { "name": "Canvas",
      "rect": { "anchors": [0, 0, 1, 1], "pivot": [0.5, 0.5], "position": [0, 0], "size": [0, 0] },
      "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "Hidden", "active": false, "rect": { "size": [10, 10] } },
                    { "name": "HiddenField", "active": false, "rect": { "size": [10, 10] },
                      "components": [ { "type": "TextInputField" }, { "type": "AccessibleName", "name": "Όνομα" } ] } ] }
  ]
})";

class ScriptRunnerTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The probe types have to be registered before a
  // scene is loaded, because scene files and scripts refer to components by these names.
  static void SetUpTestSuite() {
    RegisterAllTypes();
    TypeRegistry& r = TypeRegistry::Get();
    r.Add<runnertest::Probe>("RunnerTest.Probe");
    r.Add<runnertest::left::Twin>("RunnerTest.Left.Twin");
    r.Add<runnertest::right::Twin>("RunnerTest.Right.Twin");
  }
  // The folder must exist before the stream opens the file in it. The stream is a temporary, so
  // the scene is written and closed when the statement ends.
  void SetUp() override {
    std::filesystem::create_directories(content_.path() / "scenes");
    std::ofstream(content_ / "scenes/Probe.scene.json") << kScene;
  }
  // The data directory is shared by the whole process and the runs happen inside it, so it is
  // reset to keep one test's folder from reaching the next.
  void TearDown() override { SetDataDirectory(""); }

  // Runs the script through `askisi run`; returns the exit code.
  int Run(const std::string& script, const std::string& start = "Probe") {
    // The file name matters: the tests look for "test.script:LINE" in the messages.
    std::string file = data_ / "test.script";
    std::ofstream(file) << script;
    // Both streams are emptied, so after several runs in one test Err() shows the last one alone.
    out_.str("");
    err_.str("");
    return RunAskisi({"run", "--content", content_.path().string(), "--start", start, "--data",
                      data_.path().string(), "--script", file},
                     Backends{}, out_, err_);
  }
  std::string Err() const { return err_.str(); }

  // Both folders last for the whole test, so a file written to data_ between two runs is there for
  // the second.
  testing::TempDir content_, data_;
  std::ostringstream out_, err_;
};

TEST_F(ScriptRunnerTest, SetCallAndExpectEveryKindOfField) {
  int code = Run(R"(# run: --content x --start Probe
expect Thing RunnerTest.Probe.count == 2
expect Thing Probe.count == 2
call Thing Probe Add 5
expect Thing Probe.count == 7
expect Thing Probe.count > 6
set Thing Probe flag true
expect Thing Probe.flag == true
set Thing Probe speed 0.1
expect Thing Probe.speed == 0.1
set Thing Probe text δύο λέξεις
expect Thing Probe.text == δύο λέξεις
expect Thing Probe.text contains λέξ
expect Thing Probe.offset == 1 2 3
set Thing Probe offset 4 5
expect Thing Probe.offset == 4 5 0
expect Thing Probe.tint == #ff0000
set Thing Probe tint #00FF0080
expect Thing Probe.tint == #00FF0080
expect Thing Probe.mood == busy
expect Thing Probe.mood == 2
set Thing Probe mood 0
expect Thing Probe.mood == calm
expect Thing Probe.other == Other
set Thing Probe other Other/Child[1]
expect Thing Probe.other == Other/Child[1]
expect Thing Probe.other != Other/Child[0]
set Thing Probe other null
expect Thing Probe.other == null
expect Thing Probe.words contains β
set Thing Probe words ["γ"]
expect Thing Probe.words == ["γ"]
expect Other/Child[1] name == Child
expect Other childCount == 2
expect Other/Child[1] siblingIndex == 1
expect Other/Child[1] activeInHierarchy == false
call Other SceneObject SetActive true
expect Other/Child[1] activeInHierarchy == true
)");
  EXPECT_EQ(code, 0) << Err();
  EXPECT_NE(out_.str().find("ok: "), std::string::npos);
  // The totals are counted from the script above, 26 expectations plus 11 calls and sets, and have
  // to follow when a line is added or removed.
  EXPECT_NE(out_.str().find("37 commands, 26 expectations held"), std::string::npos) << out_.str();
}

TEST_F(ScriptRunnerTest, SharedOperationsPreferencesLogAndFiles) {
  // The order matters here too: Best must be absent before SetPref stores it, and the log is
  // searched after Note has written. Best is stored as the integer 12 yet compared with 11.5 as a
  // number. The text a has no line end and still counts as one line.
  int code = Run(R"(
call - Probe Sum 2 40
call - RunnerTest.Probe Greet "Μαρία Π."
expect-no-pref Best
call - Probe SetPref Best 12
call - Probe SetPrefText Name Άννα
expect-pref Best == 12
expect-pref Best >= 11.5
expect-pref Name == Άννα
expect-pref Name contains νν
call - Probe Note "started level 2"
expect-log information level 2
expect-no-log information level 3
expect-no-log warning
call - Probe Write notes.txt a
expect-file notes.txt == a
expect-file notes.txt lines == 1
call - Probe Write two.txt x\ny
)");
  EXPECT_EQ(code, 0) << Err();
  // The results of shared operations go to the output, one per line and in order, with a text in
  // quotes.
  EXPECT_NE(out_.str().find("42\n\"Γεια σου Μαρία Π.\"\n"), std::string::npos) << out_.str();
  // A shared operation's argument is one word (or a quoted text): the escape stays as written.
  EXPECT_EQ(ReadAllLines(data_ / "two.txt"), std::vector<std::string>{"x\\ny"});
  // The file mixes CRLF and LF and ends with a line break. Equality has to see the carriage
  // return, the count stays 3 because the last break opens no fourth line, and the last check
  // matches across a line break.
  std::ofstream(data_ / "three.txt") << "one\r\ntwo\nthree\n";
  EXPECT_EQ(Run("expect-file three.txt == one\\r\\ntwo\\nthree\\n\nexpect-file three.txt lines == 3\n"
                "expect-file three.txt contains two\\nthr\n"),
            0)
      << Err();
}

TEST_F(ScriptRunnerTest, AFailedExpectReportsLineExpectedAndActualAndExits1) {
  int code = Run(
      "frame\ncall Thing Probe Explode\n\nexpect Thing Probe.count == 5\nexpect Thing Probe.count == 2\n");
  EXPECT_EQ(code, 1);
  std::string err = Err();
  EXPECT_NE(err.find("test.script:4: expect failed: expect Thing Probe.count == 5"), std::string::npos)
      << err;
  EXPECT_NE(err.find("expected: == 5"), std::string::npos) << err;
  EXPECT_NE(err.find("actual:   2"), std::string::npos) << err;
  // The operation's own failure was logged and the script went on; the report shows the log.
  EXPECT_NE(err.find("log (errors and warnings):"), std::string::npos) << err;
  EXPECT_NE(err.find("error: Failure in RunnerTest.Probe.Explode on Thing: boom"), std::string::npos) << err;

  struct Case {
    const char* script;
    const char* expected;
    const char* actual;
  };
  // An absent preference key or file is a failed expectation with exit code 1, not a script error.
  // The fragments also fix the notation: texts in quotes, vectors as bare numbers and enum values
  // by name.
  const Case cases[] = {
      {"expect Thing Probe.text == Λάθος", "expected: == \"Λάθος\"", "actual:   \"Παίξε\""},
      {"expect Thing Probe.offset == 1 2 4", "expected: == 1 2 4", "actual:   1 2 3"},
      {"expect Other active == true", "expected: == true", "actual:   false"},
      {"expect-pref Missing == 1", "expected: == 1", "actual:   no such key"},
      {"expect-log warning something", "an entry of level warning containing \"something\"",
       "0 warning entries"},
      {"expect-file none.txt contains x", "expected: contains \"x\"", "actual:   no file"},
      {"expect Thing Probe.mood == calm", "expected: == calm", "actual:   busy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), 1) << c.script << "\n" << Err();
    EXPECT_NE(Err().find("test.script:1: expect failed: "), std::string::npos) << Err();
    EXPECT_NE(Err().find(c.expected), std::string::npos) << Err();
    EXPECT_NE(Err().find(c.actual), std::string::npos) << Err();
  }
  // For a negative log expectation the report also lists the entries that broke it, so "level 7"
  // must appear.
  EXPECT_EQ(Run("call - Probe Note \"level 7\"\nexpect-no-log information 7"), 1) << Err();
  EXPECT_NE(Err().find("test.script:2: expect failed: expect-no-log information 7"), std::string::npos)
      << Err();
  EXPECT_NE(Err().find("no entry of level information containing \"7\""), std::string::npos) << Err();
  EXPECT_NE(Err().find("1 such entry\n    level 7"), std::string::npos) << Err();
}

TEST_F(ScriptRunnerTest, ScriptErrorsNameTheLineAndExit2) {
  struct Case {
    const char* command;
    const char* message;
  };
  // The rows separate cases that look alike. Nope is no registered type, while TextLabel is one
  // that Thing does not have. Fly is refused with a list of the object operations Add and Explode,
  // without the shared ones, and "call -" has its own message for it.
  const Case cases[] = {
      {"expect Nowhere active == true",
       "no object at the path 'Nowhere' (the roots are: Thing, Other, Canvas)"},
      {"expect Thing Nope.count == 1", "unknown component type 'Nope'"},
      {"expect Thing Twin.x == 1", "ambiguous (RunnerTest.Left.Twin, RunnerTest.Right.Twin): write the full name"},
      {"expect Thing TextLabel.text == x",
       "the object 'Thing' has no TextLabel (its components: Placement, RunnerTest.Probe"},
      {"expect Thing Probe.colour == x", "has no field 'colour' (its fields: flag, count, speed"},
      {"expect Thing Probe.count == many",
       "bad value for RunnerTest.Probe.count (integer): expected a whole number"},
      {"expect Thing active < true", "compares only with == or !="},
      {"set Thing Probe mood sleepy", "expected one of calm, busy"},
      {"set Thing Probe other Nowhere", "no object at the path 'Nowhere'"},
      {"set Thing Probe offset 1", "expected a vector"},
      {"call Thing Probe Fly", "has no operation 'Fly' (its operations: Add, Explode)"},
      {"call Thing Probe Add", "takes one argument (integer)"},
      {"call Thing Probe Explode now", "takes no argument"},
      {"call Thing Probe Add x", "bad argument for RunnerTest.Probe.Add"},
      {"call Thing SceneObject Destroy", "SceneObject answers only SetActive"},
      {"call - Probe Sum 1", "takes 2 argument(s) (integer, integer), got 1"},
      {"call - Probe Sum 1 x", "argument 2 of RunnerTest.Probe.Sum"},
      {"call - Probe Fly", "has no shared operation 'Fly'"},
      {"load Elsewhere", "cannot load the scene 'Elsewhere'"},
      {"select Thing", "there is no event system in the scene"},
      {"type Thing hello", "has no TextInputField"},
      {"click Thing", "has no UI rectangle to click"},
      {"click Canvas/Hidden", "is not shown (inactive)"},
      {"type Canvas/HiddenField abc", "is not shown (inactive), so nothing can be typed into it"},
      {"pointer up 1 1 touch 4", "the touch 4 is not down"},
  };
  for (const Case& c : cases) {
    std::string script =
        std::string("frame\n# a comment\n") + c.command + "\nexpect Thing Probe.count == 99\n";
    EXPECT_EQ(Run(script), 2) << c.command << "\n" << Err();
    EXPECT_NE(Err().find("test.script:3: error: "), std::string::npos) << Err();
    EXPECT_NE(Err().find(c.message), std::string::npos) << c.command << "\n" << Err();
    EXPECT_NE(Err().find(std::string("in: ") + c.command), std::string::npos) << Err();
  }
}

TEST_F(ScriptRunnerTest, ParseErrorsAndStartFailuresExit2BeforeAnythingRuns) {
  // The misspelt word is the input under test, so leave it as it is.
  EXPECT_EQ(Run("frame\nfrmae 2\n"), 2);
  EXPECT_NE(Err().find("test.script:2: error: unknown command 'frmae'"), std::string::npos) << Err();

  // Here the script itself is valid, so the exit code 2 comes from the start scene.
  EXPECT_EQ(Run("frame\n", "NoSuchScene"), 2);
  EXPECT_NE(Err().find("cannot load the start scene 'NoSuchScene'"), std::string::npos) << Err();

  // Nope is not registered, so this scene cannot be loaded, and the error has to name the type.
  std::ofstream(content_ / "scenes/Broken.scene.json")
      << R"({ "scene": "Broken", "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })";
  EXPECT_EQ(Run("frame\n", "Broken"), 2);
  EXPECT_NE(Err().find("Nope"), std::string::npos) << Err();
}

TEST_F(ScriptRunnerTest, CheckListsProblemsOrCountsScenes) {
  std::ostringstream out, err;
  EXPECT_EQ(RunAskisi({"check", content_.path().string()}, Backends{}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "ok: 1 scenes\n");

  // A second scene with an unknown type joins the good one from SetUp, and the same command now
  // has a problem to list.
  std::ofstream(content_ / "scenes/Broken.scene.json")
      << R"({ "scene": "Broken", "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })";
  out.str("");
  err.str("");
  // Problems give exit code 1. The table goes to the output and the total to the error stream, so
  // both are checked.
  EXPECT_EQ(RunAskisi({"check", content_.path().string()}, Backends{}, out, err), 1);
  // Searching backwards from position 0 can match just at the start, so this checks that the table
  // begins with its "file" heading.
  EXPECT_EQ(out.str().rfind("file", 0), 0u) << out.str();
  EXPECT_NE(out.str().find("place"), std::string::npos);
  EXPECT_NE(out.str().find("Broken.scene.json"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Nope"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("1 problem"), std::string::npos) << err.str();
}

TEST_F(ScriptRunnerTest, PlayAndShotWithoutBackendsSayWhatToDo) {
  std::ostringstream out, err;
  EXPECT_EQ(
      RunAskisi({"play", "--content", content_.path().string(), "--start", "Probe"}, Backends{}, out, err),
      1);
  EXPECT_NE(err.str().find("no display"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("askisi shot"), std::string::npos) << err.str();
  // Each call of str() returns a new string, and count needs both iterators from the same one.
  const std::string said = err.str();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

  // A backend that renders: the script runs first, then the shot is taken of its end state.
  std::string shotOf;
  Backends b;
  // Stands in for a renderer and records what it is given. It captures by reference, so shotOf has
  // to outlive the run below.
  b.shot = [&](Engine& e, const CommandLine&, const std::string& path) {
    shotOf = e.SceneName() + " " + path;
    return std::string();
  };
  // Count starts at 2 and becomes 3, so the expectation holds and the run can go on to the shot.
  std::ofstream(data_ / "s.script") << "call Thing Probe Add 1\nexpect Thing Probe.count == 3\n";
  // Drops what play reported, so a failure below prints the messages of shot alone.
  err.str("");
  EXPECT_EQ(RunAskisi({"shot", "--content", content_.path().string(), "--start", "Probe", "--data",
                       data_.path().string(), "--script", data_ / "s.script", "--out", "x.png"},
                      b, out, err),
            0)
      << err.str();
  EXPECT_EQ(shotOf, "Probe x.png");
}

}  // namespace
}  // namespace askisi
