// Checks that teach: a broken scene file's problem names the nearest right name, gives the line
// and column, echoes the bad value and counts list items from 1; internal state, values out of
// range and assets found under another Unicode form of their name are warned about but load; a
// scene file may not wire a component's own steps; scene-name settings name a scene of the folder.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/ContentCheck.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/scenefile/UnicodeForms.h"
#include "tests/scenefile/HostileAssets.h"
#include "tests/scenefile/SceneTestTypes.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

namespace fs = std::filesystem;

// A scene of one object "A" (line 2) whose component (line 3) is given by `component`.
std::string OneComponent(const std::string& component) {
  // The four spaces put the component's brace at column 5, its "type" key at column 6 and, after a
  // five-letter type such as SceneTest.Teach, the second key at column 33. The positions in the
  // table below rest on this, so changing the layout shifts them.
  return "{\"scene\": \"S\", \"objects\": [\n"
         "  {\"name\": \"A\", \"components\": [\n"
         "    " +
         component + "]}]}";
}

// One row of the table: a scene text and the single problem it must give. `loads` also picks the
// list to read, warnings when true and errors when false.
struct Broken {
  const char* what;
  std::string text;
  bool loads;                       // only warnings
  std::string at;                   // line:column of the problem
  std::vector<std::string> wanted;  // in the problem's text
};

TEST(TeachingChecksTest, EachProblemTeachesWhatWasMeant) {
  scenetest::RegisterSceneTestTypes();
  // A problem inside a list is placed at the key of the field that holds the list, so 'wrod' in
  // the third pair is still at 3:33 and only "item 3" narrows it down. In the "colour" row the
  // wanted text runs straight from the type name to "(fields:", so a guess put between them would
  // fail it. The two rows that wire an operation add the target component to "A" as well, so that
  // the operation's name is the only thing wrong.
  const std::vector<Broken> cases = {
      {"a misspelt field: the nearest setting, and internal state left out of the list",
       OneComponent(R"({"type": "SceneTest.Teach", "timeBonnus": 5})"),
       false,
       "3:33",
       {"unknown field 'timeBonnus' of SceneTest.Teach (did you mean `timeBonus`?) "
        "(fields: timeBonus, timeLimit, returnSpeed, levelName)"}},
      {"two letters swapped count as one edit",
       OneComponent(R"({"type": "SceneTest.Teach", "tmieLimit": 5})"),
       false,
       "3:33",
       {"(did you mean `timeLimit`?)"}},
      {"nothing near: no guess",
       OneComponent(R"({"type": "SceneTest.Teach", "colour": 5})"),
       false,
       "3:33",
       {"unknown field 'colour' of SceneTest.Teach (fields:"}},
      {"a misspelt type",
       OneComponent(R"({"type": "SceneTest.Teech"})"),
       false,
       "3:6",
       {"unknown component type 'SceneTest.Teech'", "(did you mean `SceneTest.Teach`?)"}},
      {"a misspelt object key",
       "{\"scene\": \"S\", \"objects\": [\n  {\"name\": \"A\", \"childrn\": []}]}",
       false,
       "2:17",
       {"unknown key 'childrn' (did you mean `children`?)"}},
      {"a misspelt rect key",
       "{\"scene\": \"S\", \"objects\": [\n  {\"name\": \"A\", \"rect\": {\"sise\": [1, 2]}}]}",
       false,
       "2:26",
       {"unknown key 'sise' (did you mean `size`?)"}},
      {"a misspelt operation",
       OneComponent(
           R"({"type": "SceneTest.Kinds", "onDone": [{"target": "A", "call": "SceneTest.Target.Hitt"}]},
    {"type": "SceneTest.Target"})"),
       false,
       "3:33",
       {"event 1: the type SceneTest.Target has no operation 'Hitt' (did you mean `Hit`?)"}},
      {"the bad value is echoed",
       OneComponent(R"({"type": "SceneTest.Kinds", "speed": "60 δευτερόλεπτα"})"),
       false,
       "3:33",
       {"field 'speed': expected a number, got \"60 δευτερόλεπτα\""}},
      {"a list item counts from 1, and the record field has a hint",
       OneComponent(R"({"type": "SceneTest.Kinds", "pairs": [{"word": "a"}, {"word": "b"}, {"wrod": "c"}]})"),
       false,
       "3:33",
       {"item 3: unknown field 'wrod' of SceneTest.Pair (did you mean `word`?)"}},
      {"an enum member misspelt",
       OneComponent(R"({"type": "SceneTest.Kinds", "mood": "bsy"})"),
       false,
       "3:33",
       {"got \"bsy\" (did you mean `busy`?)"}},
      {"a component's own step may not be wired from a scene file",
       OneComponent(
           R"({"type": "SceneTest.Kinds", "onDone": [{"target": "A", "call": "SceneTest.Teach.Step"}]},
    {"type": "SceneTest.Teach"})"),
       false,
       "3:33",
       {"event 1: SceneTest.Teach.Step is one of the component's own steps, which a scene file may not "
        "wire"}},
      {"internal state set by the file loads, with a warning",
       OneComponent(R"({"type": "SceneTest.Teach", "score": 7})"),
       true,
       "3:33",
       {"warning: 'score' is internal state of Teach, which the game sets as it runs"}},
      {"a value outside its range loads, with a warning",
       OneComponent(R"({"type": "SceneTest.Teach", "returnSpeed": 7})"),
       true,
       "3:33",
       {"warning: 7 is outside the range of 'returnSpeed' (0.1 to 2)"}},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.what);
    // Nothing is read from disk; the second argument only gives the text a file name.
    SceneLoadResult r = LoadSceneText(c.text, "t.scene.json");
    const std::vector<ContentProblem>& problems = c.loads ? r.warnings : r.errors;
    // A warning must leave a usable scene, while an error must leave none.
    EXPECT_EQ(r.scene != nullptr, c.loads) << JoinProblems(r.errors);
    // Exactly one, so that a single mistake doesn't set off a string of follow-up messages. It is
    // an ASSERT because the lines below index the first problem.
    ASSERT_EQ(problems.size(), 1u) << JoinProblems(r.errors) << "\n" << JoinProblems(r.warnings);
    EXPECT_EQ(problems[0].warning, c.loads);
    EXPECT_EQ(problems[0].at, c.at) << problems[0].Text();
    for (const std::string& w : c.wanted)
      EXPECT_NE(problems[0].Text().find(w), std::string::npos)
          << "wanted: " << w << "\n  got: " << problems[0].Text();
  }
}

// Internal() on Step only bars scene files from wiring it. The description still lists the
// operation, and invoking it runs the method, taking steps from 0 to 1.
TEST(TeachingChecksTest, TheOwnStepsStayCallableFromCodeAndScripts) {
  scenetest::RegisterSceneTestTypes();
  const TypeDesc* teach = TypeRegistry::Get().Find("SceneTest.Teach");
  ASSERT_TRUE(teach);
  scenetest::Teach t;
  const OperationDesc* step = teach->FindOperation("Step");
  ASSERT_TRUE(step);
  EXPECT_FALSE(step->sceneWirable);
  // Step takes no argument, so an empty Json is passed.
  step->invoke(t, Json(), DefaultValueContext());
  EXPECT_EQ(t.steps, 1);
}

TEST(TeachingChecksTest, UnicodeFormsOfGreekAndLatinLettersCompareEqual) {
  struct Row {
    const char* composed;
    const char* decomposed;
  };
  // The pairs hold the same text in two forms, with accented letters as one code point or as a
  // letter followed by its marks. U+0390 needs two marks, and their order counts: U+0308 comes
  // before U+0301.
  const Row rows[] = {
      {"\u03AC", "\u03B1\u0301"},        // ά
      {"\u0390", "\u03B9\u0308\u0301"},  // ΐ: two marks
      {"\u039B\u03B5\u03BC\u03CC\u03BD\u03B9", "\u039B\u03B5\u03BC\u03BF\u0301\u03BD\u03B9"},  // Λεμόνι
      {"caf\u00E9", "cafe\u0301"},                                                             // café
      {"\u0150", "O\u030B"},                                                                   // Ő
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.composed);
    EXPECT_EQ(DecomposedForm(r.composed), r.decomposed);
    EXPECT_TRUE(SameUnicodeName(r.composed, r.decomposed));
  }
  // Comparing must not go as far as dropping marks: U+03AC becomes U+03B1 U+0301, which still
  // differs from a bare U+03B1.
  EXPECT_FALSE(SameUnicodeName("\u03AC", "\u03B1"));  // the accent matters
  EXPECT_FALSE(SameUnicodeName("\u03AC", "\u03AD"));  // ά is not έ
  // A byte that isn't UTF-8 passes through unchanged, and so does the text around it.
  EXPECT_EQ(DecomposedForm("plain \xFF bytes"), "plain \xFF bytes");
}

// Gives a test its own temporary content folder. A test writes its files first and then calls
// Problems(), which checks the folder as it stands at that moment.
class TeachingFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenetest::RegisterSceneTestTypes();
    Log::Clear();
  }
  // Missing parent folders are created, so `rel` may name a file in a subfolder. The stream is a
  // temporary that closes at the end of its statement, so the text is on disk before anything
  // reads it.
  void Write(const std::string& rel, const std::string& text) {
    fs::path file = dir_.path() / rel;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // Joins the problems, errors and warnings alike, one to a line; a folder without problems gives
  // an empty string. The default AssetDecoder brings in no SDL decoding.
  std::string Problems() {
    std::string out;
    for (const ContentProblem& p : CheckContent(dir_.path(), AssetDecoder{}))
      out += p.Text() + "\n";
    return out;
  }
  testing::TempDir dir_;
};

// The path is pasted into the JSON as it is, so it must not hold quotes or backslashes.
std::string PictureScene(const std::string& path) {
  return R"({"scene": "P", "objects": [{"name": "A", "components": [{"type": "SceneTest.Kinds", "picture": ")" +
         path + R"("}]}]})";
}

TEST_F(TeachingFolderTest, APictureIsFoundWhicheverUnicodeFormItsNameIsIn) {
  // The file's name decomposed (as some systems copy it), the scene file's composed.
  hostile::WriteBytes(dir_.path() / "pictures/\u03BB\u03B5\u03BC\u03BF\u0301\u03BD\u03B9.png",
                      hostile::ApplePng());
  Write("P.scene.json", PictureScene("pictures/\u03BB\u03B5\u03BC\u03CC\u03BD\u03B9.png"));
  std::string problems = Problems();
  EXPECT_NE(
      problems.find("warning: the picture 'pictures/\u03BB\u03B5\u03BC\u03CC\u03BD\u03B9.png' is found as "
                    "'pictures/\u03BB\u03B5\u03BC\u03BF\u0301\u03BD\u03B9.png', the same name in another "
                    "Unicode form"),
      std::string::npos)
      << problems;
  // Finding the file under its other form must replace the missing-picture report, not add to it.
  EXPECT_EQ(problems.find("missing picture"), std::string::npos) << problems;

  // The player loads it with the picture's file, and logs the warning.
  ContentFolder folder(dir_.path());
  // Scenes are loaded by their "scene" name, here "P", not by a path.
  SceneLoadResult r = folder.Load("P");
  ASSERT_TRUE(r.scene) << JoinProblems(r.errors);
  // Asset problems are kept apart from the scene's errors, so a loaded scene alone wouldn't show
  // that the picture was found.
  EXPECT_TRUE(r.assetErrors.empty());
  ASSERT_EQ(r.warnings.size(), 1u);
  auto* kinds = r.scene->Roots()[0]->GetComponent<scenetest::Kinds>();
  ASSERT_TRUE(kinds && kinds->picture);
  // A filled `file` shows that the composed path in the scene was resolved to the file on disk.
  EXPECT_FALSE(kinds->picture->file.empty());
}

// "aple" is one letter short of "apple". The hint gives the whole path from the content folder,
// ready to paste into the scene file.
TEST_F(TeachingFolderTest, AMissingPictureNamesTheNearestFile) {
  hostile::WriteBytes(dir_.path() / "pictures/apple.png", hostile::ApplePng());
  Write("P.scene.json", PictureScene("pictures/aple.png"));
  std::string problems = Problems();
  EXPECT_NE(problems.find("missing picture 'pictures/aple.png' (did you mean `pictures/apple.png`?)"),
            std::string::npos)
      << problems;
}

// Compares the whole output, so the Menu and Level1 files must add nothing: a right name and an
// empty one both pass in silence. "Levle1" is "Level1" with two neighbouring letters swapped, near
// enough for a hint.
TEST_F(TeachingFolderTest, EverySceneNameSettingNamesASceneOfTheFolder) {
  auto scene = [](const std::string& name, const std::string& level) {
    return R"({"scene": ")" + name +
           R"(", "objects": [{"name": "B", "components": [{"type": "SceneTest.Teach", "levelName": ")" +
           level + R"("}]}]})";
  };
  Write("Menu.scene.json", scene("Menu", "Level1"));  // names a scene of the folder
  Write("Level1.scene.json", scene("Level1", ""));    // names none: opens nothing
  Write("Level2.scene.json", scene("Level2", "Levle1"));
  std::string problems = Problems();
  EXPECT_EQ(problems,
            (dir_.path() / "Level2.scene.json").generic_string() +
                ": object 'B', component SceneTest.Teach, field 'levelName': 'Levle1' names no scene of the "
                "content folder (did you mean `Level1`?)\n");
}

}  // namespace
}  // namespace askisi
