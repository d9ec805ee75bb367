// `askisi new`: pair lists as spreadsheets save them, good and broken, and the exercise and menu
// button made from them (on a copy of the shipped content, checked as `askisi check` checks it).
#include "app/commands/NewExercise.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands/AskisiApp.h"
#include "tests/storage/TempDir.h"

namespace {
namespace fs = std::filesystem;
using askisi::PairFileError;
using askisi::ReadPairTable;
using askisi::SetProgressTitle;
using Json = nlohmann::json;

// The three bytes of a UTF-8 byte order mark. They stand in a constant of their own because a hex
// escape in C++ takes every hex digit that follows: written as one literal, "\xBFa,b" would
// swallow the "a" of the header.
const std::string kBom = "\xEF\xBB\xBF";

// One input text and the table it must give. `what` names the case in a failure through
// SCOPED_TRACE. `rows` and `lines` run in parallel and must be equally long, since the loop reads
// `lines` with the index of `rows`.
struct TableCase {
  const char* what;
  std::string text;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<int> lines;
};

// The cases fix how the separator is chosen: the header decides, and separators inside its quoted
// cells do not count. So "1;x,y" splits at ';' under the header "a, b";c and at ',' under "a;
// b",c. Cells lose the spaces around them, a quoted CRLF becomes LF, and a row of empty cells is
// dropped like a blank line.
TEST(PairTable, ReadsWhatSpreadsheetsSave) {
  const TableCase cases[] = {
      {"plain CSV", "a,b\n1,ένα\n2,δύο\n", {"a", "b"}, {{"1", "ένα"}, {"2", "δύο"}}, {2, 3}},
      {"a BOM and Windows line ends", kBom + "a,b\r\n1,ένα\r\n", {"a", "b"}, {{"1", "ένα"}}, {2}},
      {"tab-separated, commas kept", "a\tb\n1, 2\tx\n", {"a", "b"}, {{"1, 2", "x"}}, {2}},
      {"semicolons when the header has no comma", "a;b\n1;x,y\n", {"a", "b"}, {{"1", "x,y"}}, {2}},
      {"semicolons, a quoted header cell with a comma",
       "\"a, b\";c\n1;x,y\n",
       {"a, b", "c"},
       {{"1", "x,y"}},
       {2}},
      {"commas, a quoted header cell with a semicolon",
       "\"a; b\",c\n1;x,y\n",
       {"a; b", "c"},
       {{"1;x", "y"}},
       {2}},
      {"quoted fields: a comma, a doubled quote, a line end inside",
       "a,b\n\"x, y\",\"say \"\"hi\"\"\"\n\"two\r\nlines\",z\n3,w\n",
       {"a", "b"},
       {{"x, y", "say \"hi\""}, {"two\nlines", "z"}, {"3", "w"}},
       {2, 3, 5}},
      {"blank lines and spaces around cells", "a,b\n\n 1 , ένα \n,\n", {"a", "b"}, {{"1", "ένα"}}, {3}},
      {"no line end at the end", "a,b\n1,2", {"a", "b"}, {{"1", "2"}}, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    askisi::PairTable t = ReadPairTable(c.text);
    EXPECT_EQ(t.header, c.header);
    // The count is asserted before the loop because a missing row would otherwise be read past the
    // end of `t.rows`. An ASSERT leaves the whole test, so the cases after a failing one do not
    // run.
    ASSERT_EQ(t.rows.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(t.rows[i].cells, c.rows[i]) << "row " << i;
      EXPECT_EQ(t.rows[i].line, c.lines[i]) << "row " << i;
    }
  }
}

TEST(PairTable, BrokenFilesSayWhereAndWhat) {
  const struct {
    const char* what;
    std::string text;
    int line;
    // Only a part of the expected message, looked for anywhere in the error's text, so the words
    // around it may change without breaking the test.
    const char* message;
  } cases[] = {
      {"empty", "", 0, "the file is empty"},
      {"only a BOM and line ends", kBom + "\r\n\r\n", 0, "the file is empty"},
      {"an unclosed quote", "a,b\n1,ok\n2,\"open\n3,x\n", 3, "a quoted field is not closed"},
      {"not UTF-8 (a sheet saved as Windows-1253)", "a,b\n1,\xe5\xed\xdc\n", 2, "column 2 (b) is not UTF-8"},
      {"both ; and , in the header outside quotes", "a;b,c\n1;2\n", 1, "holds both ';' and ','"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadPairTable(c.text);
      // Reached only if nothing was thrown. Without it a reader that accepted a broken file would
      // pass, as the expectations stand in the catch block.
      ADD_FAILURE() << "read without an error";
    } catch (const PairFileError& e) {
      EXPECT_EQ(e.line, c.line);
      EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
    }
  }
}

// Opens in binary mode so that line ends compare byte for byte on each platform. A file that
// cannot be opened reads as an empty string, not as an error.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The progress titles are written into the scene file as text: the table keeps the layout it
// has (lines or one line), a name elsewhere in the file that reads "ProgressScreen" is not the
// component, and a scene already there has its title replaced, not a second entry.
TEST(ProgressTitle, AddedInTheLayoutOfTheTable) {
  // `before` and `after` are whole files and are compared as text, so spaces, line ends and the
  // order of keys count. Only the last case expects `changed` to be false: its title is already
  // the wanted one.
  const struct {
    const char* what;
    std::string before, after;
    bool changed;
  } cases[] = {
      {"a table one entry a block, an object named like the component",
       "{\n  \"objects\": [\n    {\n      \"name\": \"ProgressScreen\",\n      \"components\": [\n        {\n"
       "          \"type\": \"ProgressScreen\",\n          \"titles\": [\n            {\n"
       "              \"scene\": \"A\",\n              \"title\": \"Άλφα\"\n            }\n          ],\n"
       "          \"rowHeight\": 34\n        }\n      ]\n    }\n  ]\n}\n",
       "{\n  \"objects\": [\n    {\n      \"name\": \"ProgressScreen\",\n      \"components\": [\n        {\n"
       "          \"type\": \"ProgressScreen\",\n          \"titles\": [\n            {\n"
       "              \"scene\": \"A\",\n              \"title\": \"Άλφα\"\n            },\n            {\n"
       "              \"scene\": \"MP_X\",\n              \"title\": \"Χι «νέο»\"\n            }\n          "
       "],\n"
       "          \"rowHeight\": 34\n        }\n      ]\n    }\n  ]\n}\n",
       true},
      {"a table on one line",
       R"({"objects": [{"components": [{"type": "ProgressScreen", "titles": [{"scene": "A", "title": "Α"}, {"scene": "B", "title": "Β"}]}]}]})",
       R"({"objects": [{"components": [{"type": "ProgressScreen", "titles": [{"scene": "A", "title": "Α"}, {"scene": "B", "title": "Β"}, {"scene": "MP_X", "title": "Χι «νέο»"}]}]}]})",
       true},
      {"an empty table",
       "{\"objects\": [\n  {\n    \"type\": \"ProgressScreen\",\n    \"titles\": []\n  }\n]}",
       "{\"objects\": [\n  {\n    \"type\": \"ProgressScreen\",\n    \"titles\": [\n"
       "      {\"scene\": \"MP_X\", \"title\": \"Χι «νέο»\"}\n    ]\n  }\n]}",
       true},
      {"no table", "{\"objects\": [\n  {\n    \"type\": \"ProgressScreen\",\n    \"rowHeight\": 34\n  }\n]}",
       "{\"objects\": [\n  {\n    \"type\": \"ProgressScreen\",\n    \"rowHeight\": 34,\n    \"titles\": [\n"
       "      {\"scene\": \"MP_X\", \"title\": \"Χι «νέο»\"}\n    ]\n  }\n]}",
       true},
      {"the scene there with another title",
       R"({"objects": [{"type": "ProgressScreen", "titles": [{"scene": "MP_X", "title": "Παλιό"}, {"scene": "B", "title": "Β"}]}]})",
       R"({"objects": [{"type": "ProgressScreen", "titles": [{"scene": "MP_X", "title": "Χι «νέο»"}, {"scene": "B", "title": "Β"}]}]})",
       true},
      {"the scene there with this title",
       R"({"objects": [{"type": "ProgressScreen", "titles": [{"scene": "MP_X", "title": "Χι «νέο»"}]}]})",
       R"({"objects": [{"type": "ProgressScreen", "titles": [{"scene": "MP_X", "title": "Χι «νέο»"}]}]})",
       false},
  };
  askisi::testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = dir / "RC_Progress.scene.json";
    // The stream is a temporary, closed and flushed at the end of this statement, before
    // SetProgressTitle opens the file. Opening it also empties the file, so nothing of the
    // previous case is left under the shared name.
    std::ofstream(file, std::ios::binary) << c.before;
    // Starts as the opposite of what is expected. The function has to set the flag in both
    // outcomes; one that left it alone would fail each case.
    bool changed = !c.changed;
    // An empty return value means success; otherwise it is the reason as text, as the next test
    // shows.
    EXPECT_EQ(SetProgressTitle(file, "MP_X", "Χι «νέο»", changed), "");
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(ReadText(file), c.after);
  }
}

// A failure must do three things: return a reason that names the file, set `changed` to false and
// leave the bytes alone. The third case has an object named "ProgressScreen" with no components,
// so a match on the name instead of the type would show here.
TEST(ProgressTitle, FilesWithoutATableToFillAreLeftAsTheyWere) {
  const struct {
    const char* what;
    const char* text;  // null: no file
    const char* message;
  } cases[] = {
      {"no file", nullptr, "cannot read"},
      {"not JSON", "{\"objects\": [", "is not valid JSON"},
      {"no ProgressScreen", R"({"objects": [{"name": "ProgressScreen", "components": []}]})",
       "no ProgressScreen component"},
      {"titles not a list", R"({"objects": [{"type": "ProgressScreen", "titles": "MP_X"}]})",
       "is not a list"},
  };
  askisi::testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a file name of its own, so the case without a file cannot find one that
    // another case wrote, whatever their order.
    std::string file = dir / (std::string(c.what) + ".scene.json");
    if (c.text) std::ofstream(file, std::ios::binary) << c.text;
    // Starts true, so the function must clear it on the failing paths as well.
    bool changed = true;
    std::string why = SetProgressTitle(file, "MP_X", "Χ", changed);
    EXPECT_NE(why.find(file), std::string::npos) << why;
    EXPECT_NE(why.find(c.message), std::string::npos) << why;
    EXPECT_FALSE(changed);
    // With a null text no file was written, so there are no bytes to compare.
    if (c.text) {
      EXPECT_EQ(ReadText(file), c.text);
    }
  }
}

// Runs the command in this process on a private copy of the content. SetUp makes a new copy for
// each test, so a test may add, remove or damage scenes without touching the source tree or
// another test. Run fills `out_` and `err_`; Load and the static helpers then dig the values to
// compare out of the scene that was written.
class NewExercise : public ::testing::Test {
 protected:
  void SetUp() override {
    content_ = dir_.path() / "content";
    // The recursive option is needed because the scenes lie in subfolders (matching/, dragdrop/,
    // menu/, records/).
    fs::copy(fs::path(ASKISI_SOURCE_DIR) / "content", content_, fs::copy_options::recursive);
  }
  // Writes `pairs` to pairs.csv next to the content copy, not inside it, so a Snapshot of the
  // content does not see it. Returns the exit code: the tests expect 0 when all went well, 1 when
  // the check found a fault in what was made, and 2 when the command refused. Each call replaces
  // `out_` and `err_`, so look at them before the next run.
  int Run(const std::string& kind, const std::string& name, const std::string& pairs,
          std::vector<std::string> extra = {}) {
    std::string file = dir_ / "pairs.csv";
    std::ofstream(file, std::ios::binary) << pairs;
    std::vector<std::string> args = {"new", kind, name, "--pairs", file, "--content", content_.string()};
    // The extra arguments go last, after --pairs and --content, so a case can add flags such as
    // --menu without rebuilding the list.
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    int code = askisi::RunAskisi(args, askisi::Backends{}, out, err);
    out_ = out.str();
    err_ = err.str();
    return code;
  }
  // Throws when the file is missing or is not JSON, which ends the test; tests therefore assert
  // the exit code of Run before they load its scene.
  Json Load(const std::string& rel) {
    std::ifstream in(content_ / rel);
    return Json::parse(in);
  }
  // What the new file says of the shared screen's object at `path` (its template override).
  static Json Override(const Json& scene, const std::string& path) {
    // `scene` is const, and reading a missing key of a const Json is undefined, so `contains`
    // comes first. An object that has a template is expected to have "overrides" as well.
    for (auto& o : scene["objects"])
      if (o.contains("template") && o["overrides"].contains(path)) return o["overrides"][path];
    // Null when no object overrides `path`. The helpers below index this value as a temporary that
    // is not const, so the missing keys are made as null on the way and the result is null: the
    // comparison fails with a readable message instead of a crash.
    return Json();
  }
  // The copy returned here is taken before the temporary from Override goes away; the same holds
  // for Manager and CanvasAdds.
  static Json Controller(const Json& scene) {
    return Override(scene, "GameController")["components"]["Zorbel.ZRBGameController"];
  }
  static Json Manager(const Json& scene) { return Override(scene, "DDM")["components"]["DragDropManager"]; }
  // The objects the exercise adds to the screen's Canvas: its panels and pieces.
  static Json CanvasAdds(const Json& scene) { return Override(scene, "Canvas")["addChildren"]; }
  // An object's component of one type, wherever it stands among the others.
  static Json ComponentOf(const Json& object, const std::string& type) {
    // An object without components gives an empty array and so a null result. The array is a copy
    // that lives as long as the loop, and `return c` copies again, so nothing points into it
    // afterwards.
    for (auto& c : object.value("components", Json::array()))
      if (c.value("type", "") == type) return c;
    return Json();
  }
  // `askisi check` said "ok: N scenes" (N grows with the content), or listed only that a new text
  // has no voice clip yet (scripts/make-sounds.sh voice makes it).
  static bool CheckedOk(const std::string& out) {
    // The number between the two words is not read, so scenes added to the content do not break
    // the tests.
    size_t at = out.find("ok: ");
    if (at != std::string::npos && out.find(" scenes", at) != std::string::npos) return true;
    // Otherwise the output must hold a table whose heading line ends in "  message". Those two
    // spaces, seven letters and the line end are the 10 characters skipped below, which leaves
    // just the rows.
    size_t line = out.find("  message\n");
    if (line == std::string::npos) return false;
    std::istringstream rest(out.substr(line + 10));
    bool any = false;
    for (std::string l; std::getline(rest, l);) {
      // A single row that is not a voice clip warning fails the whole output, an empty line
      // included.
      if (l.find("warning: the text") == std::string::npos ||
          l.find("has no voice clip") == std::string::npos)
        return false;
      any = true;
    }
    // A heading with no rows under it is not accepted as a pass.
    return any;
  }
  askisi::testing::TempDir dir_;
  fs::path content_;
  // The standard output and the error output of the last Run only.
  std::string out_, err_;
};

// The kind decides which field of the controller holds the pairs and what an entry looks like. All
// five kinds here are written to matching/ on the same shared screen.
TEST_F(NewExercise, EachKindGetsItsPairsAndPassesTheCheck) {
  const struct {
    const char* kind;
    const char* field;
    std::string pairs;
    // Compared as JSON values, so layout and key order do not matter. A picture without a name
    // becomes a plain path, one with a name an object. For "choices" the right answer is the
    // second column, but its place varies: row 1 gives 2, 3, 4 with index 0, row 2 gives 5, 4 with
    // index 1, and its empty last cell adds no answer. The ';' in the questions stays text because
    // the header holds only commas.
    Json expected;
  } cases[] = {
      {"text-text", "pairsTextText", "Αριθμός,Λέξη\n1,ένα\n2,δύο\n",
       Json::parse(R"([{"firstText":"1","secondText":"ένα"},{"firstText":"2","secondText":"δύο"}])")},
      {"picture-word", "pairs",
       "picture,word\ncommon/pictures/fruit/μήλο.png,\ncommon/pictures/fruit/λεμόνι.png,λεμονάκι\n",
       Json::parse(R"(["common/pictures/fruit/μήλο.png",
                       {"file":"common/pictures/fruit/λεμόνι.png","name":"λεμονάκι"}])")},
      {"picture-sound", "pairsImageSound",
       "picture\tsound\ncommon/pictures/shapes/κύκλος.png\tcommon/sounds/words/κύκλος.wav\n",
       Json::parse(
           R"([{"image":"common/pictures/shapes/κύκλος.png","sound":"common/sounds/words/κύκλος.wav"}])")},
      {"picture-picture", "pairsImageImage",
       "a,b\ncommon/pictures/colours/κόκκινο.png,common/pictures/fruit/φράουλα.png\n",
       Json::parse(R"([{"firstImage":"common/pictures/colours/κόκκινο.png",
                        "secondImage":"common/pictures/fruit/φράουλα.png"}])")},
      {"choices", "pairsTextTextMulti", "question,right,wrong,wrong\nΠόσο κάνει 1+1;,2,3,4\nΚαι 2+2;,4,5,\n",
       Json::parse(R"([{"firstText":"Πόσο κάνει 1+1;","multiText":["2","3","4"],"correctAnswer":0},
                       {"firstText":"Και 2+2;","multiText":["5","4"],"correctAnswer":1}])")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string name = std::string("MP_New_") + c.field;
    // Asserted, since after a refusal there would be no scene to load.
    ASSERT_EQ(Run(c.kind, name, c.pairs), 0) << out_ << err_;
    EXPECT_TRUE(CheckedOk(out_)) << out_;
    Json scene = Load("matching/" + name + ".scene.json");
    EXPECT_EQ(scene["scene"], name);
    EXPECT_EQ(scene["$schema"], "../askisi.schema.json");
    EXPECT_EQ(scene["objects"][0]["template"], "matching/MatchingScreen.scene.json");
    EXPECT_EQ(Controller(scene)[c.field], c.expected);
    // Removes the scene so that the check in the next round runs on the shipped content and that
    // round's exercise alone.
    fs::remove(content_ / "matching" / (name + ".scene.json"));
  }
}

TEST_F(NewExercise, BrokenPairListsWriteNothing) {
  const struct {
    const char* what;
    // The limits come from the screens: the sorting case with nine rows is one over its 8 places,
    // and the last case has four rows of which only three have a picture, where the screen wants 4
    // pictures.
    std::string kind, pairs, message;
  } cases[] = {
      {"an empty file", "text-text", "", "pairs.csv: the file is empty"},
      {"a header only", "text-text", kBom + "a,b\r\n", "only a header row"},
      {"a missing column", "text-text", "a,b\n1,ένα\n2\n", "pairs.csv:3: pair 2 has no second (column 2"},
      {"a missing column after a quoted line end", "text-text", "a,b\n\"1\n\",ένα\n,δύο\n",
       "pairs.csv:4: pair 2 has no first"},
      {"one column in the header", "picture-sound", "picture\nx.png\n", "pairs.csv:1: the header row has 1"},
      {"a choice without a wrong answer", "choices", "q,r,w\nΠόσο;,2\n", "pair 1 has no wrong answer"},
      {"an unknown kind", "pictures", "a,b\n1,2\n", "unknown kind 'pictures'"},
      {"three groups on a two-group screen", "sorting", "p,w,g\na.png,α,Α\nb.png,β,Β\nc.png,γ,Γ\n",
       "3 group(s) in the third column; this screen has 2"},
      {"more pieces than places", "sorting",
       "p,w,g\n1,a,A\n2,b,B\n3,c,A\n4,d,B\n5,e,A\n6,f,B\n7,g,A\n8,h,B\n9,i,A\n",
       "9 rows; this screen has places for 8 pieces"},
      {"one word twice", "sorting", "p,w,g\n1,a,A\n2,a,B\n", "pairs.csv:3: the word 'a' is there twice"},
      {"a word that is an object path", "sorting", "p,w,g\n1,a,A\n2,Canvas/Pieces,B\n",
       "pairs.csv:3: pair 2: the word 'Canvas/Pieces' names a piece or a group on the screen"},
      {"words under pictures: one picture too few", "words-under-pictures",
       "p,w\na.png,α\nb.png,β\nc.png,γ\n,δ\n",
       "3 row(s) with a picture and 1 without; this screen has 4 pictures"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Code 2 is the refusal. A code of 1 would mean that a scene was made and the check then
    // complained about it.
    EXPECT_EQ(Run(c.kind, "MP_Broken", c.pairs), 2);
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(content_ / "matching" / "MP_Broken.scene.json"));
    // Both folders are looked at because the sorting and words-under-pictures kinds write to
    // dragdrop/ and the others to matching/.
    EXPECT_FALSE(fs::exists(content_ / "dragdrop" / "MP_Broken.scene.json"));
  }
}

// Three rows in two groups, with the first group coming back in the third row, so that a group
// made once per row instead of once per name would show.
TEST_F(NewExercise, SortingGetsItsGroupsAndPieces) {
  ASSERT_EQ(Run("sorting", "DD_Shapes",
                "picture\tword\tgroup\n"
                "common/pictures/shapes/κύκλος.png\tκύκλος\tΣχήματα\n"
                "common/pictures/colours/κόκκινο.png\tκόκκινο\tΧρώματα\n"
                "common/pictures/shapes/αστέρι.png\tαστέρι\tΣχήματα\n"),
            0)
      << out_ << err_;
  EXPECT_TRUE(CheckedOk(out_)) << out_;
  Json scene = Load("dragdrop/DD_Shapes.scene.json");
  EXPECT_EQ(scene["scene"], "DD_Shapes");
  EXPECT_EQ(scene["objects"][0]["template"], "dragdrop/DragDropScreen.scene.json");
  // `pieces` and `panelIds` start as null. The first push_back turns `panelIds` into an array, so
  // with no panels found it stays null and the comparison below fails.
  Json manager = Manager(scene), pieces, panelIds;
  for (auto& ch : CanvasAdds(scene)) {
    if (ch["name"] == "Pieces") pieces = ch["children"];
    // Panels are recognised by their PanelSettings component and not by name; their order on the
    // Canvas is the order of the Ids collected.
    for (auto& c : ch.value("components", Json::array()))
      if (c["type"] == "PanelSettings") panelIds.push_back(c["Id"]);
  }
  // The manager refers to the pieces by path, in the order of the rows. The word is the last part
  // of the path, which is why a word may not occur twice or contain a path of its own.
  EXPECT_EQ(manager["AllObjects"],
            Json::parse(R"(["Canvas/Pieces/κύκλος", "Canvas/Pieces/κόκκινο", "Canvas/Pieces/αστέρι"])"));
  // Groups come in the order in which they first appear: Σχήματα in row 1, Χρώματα in row 2, and
  // row 3 adds none.
  EXPECT_EQ(panelIds, Json::parse(R"(["Σχήματα", "Χρώματα"])"));
  ASSERT_EQ(pieces.size(), 3u);
  // Index 1 is the second row, κόκκινο. The order of a piece's components is fixed here too: the
  // picture first, then the component with Id and AllowedPanels.
  EXPECT_EQ(pieces[1]["components"][0]["picture"], "common/pictures/colours/κόκκινο.png");
  EXPECT_EQ(pieces[1]["components"][1]["Id"], "κόκκινο");
  EXPECT_EQ(pieces[1]["components"][1]["AllowedPanels"], Json::parse(R"(["Χρώματα"])"));
  EXPECT_EQ(ComponentOf(pieces[1]["children"][0], "TextLabel")["text"], "κόκκινο");
}

// Five rows: four with a picture, as many as the screen has, and one word without. The first row
// is treated apart, so only three of the slots take a dragged word.
TEST_F(NewExercise, WordsUnderPicturesGetTheirPicturesSlotsAndWords) {
  ASSERT_EQ(Run("words-under-pictures", "DD_Things",
                "picture,word\n"
                "common/pictures/fruit/μήλο.png,μήλο\n"
                "common/pictures/fruit/μπανάνα.png,μπανάνα\n"
                "common/pictures/animals/γάτα.png,γάτα\n"
                "common/pictures/animals/ψάρι.png,ψάρι\n"
                ",τραπέζι\n"),
            0)
      << out_ << err_;
  Json scene = Load("dragdrop/DD_Things.scene.json");
  // `allowed` maps each word's Id to the panels that take it. As a JSON object it compares without
  // regard to the order of the words on the screen, which AllObjects checks below.
  Json manager = Manager(scene), allowed = Json::object(), example;
  for (auto& ch : CanvasAdds(scene))
    if (ch["name"] == "Words")
      for (auto& w : ch["children"]) {
        // The example's text is read from the label on its first child. Its word must not turn up
        // in `allowed`: the expected object there has no μήλο.
        if (w["name"] == "Example") example = ComponentOf(w["children"][0], "TextLabel")["text"];
        for (auto& c : w["components"])
          if (c["type"] == "ObjectSettings") allowed[c["Id"].get<std::string>()] = c["AllowedPanels"];
      }
  // The first row is the example in its slot; the others are dragged, the word without a picture
  // belongs to the panel of words that fit none.
  EXPECT_EQ(example, "μήλο");
  EXPECT_EQ(allowed, Json::parse(R"({"γάτα": ["γάτα"], "μπανάνα": ["μπανάνα"], "τραπέζι": ["Περισσεύει"],
                                     "ψάρι": ["ψάρι"]})"));
  // The slots follow the rows without the first one, and the panel for the words left over comes
  // last.
  EXPECT_EQ(manager["AllPanels"],
            Json::parse(R"(["Canvas/Slot_μπανάνα", "Canvas/Slot_γάτα", "Canvas/Slot_ψάρι",
                                                  "Canvas/Slot_Περισσεύει"])"));
  // The words do not follow the rows (μπανάνα, γάτα, ψάρι, τραπέζι) but the alphabet, so their
  // order does not give away which picture each belongs to.
  EXPECT_EQ(manager["AllObjects"], Json::parse(R"(["Canvas/Words/γάτα", "Canvas/Words/μπανάνα",
                                                   "Canvas/Words/τραπέζι", "Canvas/Words/ψάρι"])"));
}

// A ten-pair exercise is a short file on the shared screen, and it plays: a scenario run on the
// new scene matches its first pair, and the screen's pause menu, clock and panels are there.
TEST_F(NewExercise, TenPairsMakeAShortFileThatPlays) {
  std::string pairs = "Αριθμός,Λέξη\n";
  const char* words[] = {"ένα", "δύο", "τρία", "τέσσερα", "πέντε", "έξι", "εφτά", "οχτώ", "εννιά", "δέκα"};
  // Rows run from "1,ένα" to "10,δέκα"; the number is one more than the index into `words`.
  for (int i = 0; i < 10; ++i)
    pairs += std::to_string(i + 1) + "," + words[i] + "\n";
  ASSERT_EQ(Run("text-text", "MP_Numbers", pairs), 0) << out_ << err_;
  std::string text;
  {
    std::ifstream in(content_ / "matching" / "MP_Numbers.scene.json");
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // At most 60 line ends for ten pairs. This keeps the scene to what differs from the shared
  // screen, with each pair on a line of its own, as the next expectation shows.
  EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 60) << text;
  EXPECT_NE(text.find(R"({"firstText": "10", "secondText": "δέκα"})"), std::string::npos) << text;

  const fs::path script = dir_.path() / "one-pair.script";
  // The steps run in order. The clicks use the same index in both groups, which is a matching
  // pair, so the score goes from nothing to 1. The pause is expected only after a frame has run,
  // and PauseCanvas is checked inactive first so that its later state proves a change.
  std::ofstream(script) << "expect GameController ZRBGameController.pairsLeft > 0\n"
                           "expect PauseCanvas active == false\n"
                           "expect Canvas/TimerIcon active == true\n"
                           "click Canvas/FirstGroup/Pair0\n"
                           "click Canvas/SecondGroup/Pair0\n"
                           "expect GameController ZRBGameController.score == 1\n"
                           "press Cancel\n"
                           "frame\n"
                           "expect GameController ZRBGameController.isPaused == true\n"
                           "expect PauseCanvas active == true\n";
  std::ostringstream out, err;
  // --data points into the test's own folder, which keeps the run's data apart from that of other
  // runs.
  int code = askisi::RunAskisi({"run", "--content", content_.string(), "--start", "MP_Numbers", "--script",
                                script.string(), "--data", (dir_.path() / "data").string()},
                               askisi::Backends{}, out, err);
  EXPECT_EQ(code, 0) << out.str() << err.str();
}

// The list itself is well formed, so the command does not refuse it with 2. The missing file comes
// up in the check, whose report goes to `out_` and not to `err_`.
TEST_F(NewExercise, AMissingPictureIsReportedByTheCheck) {
  EXPECT_EQ(Run("picture-word", "MP_Lost", "p,w\ncommon/pictures/fruit/παπάγια.png,παπάγια\n"), 1);
  EXPECT_NE(out_.find("παπάγια.png"), std::string::npos) << out_;
}

// MP_TextText ships in matching/, so its file would be overwritten. The second name would lead out
// of that folder if it were joined to the path as it stands.
TEST_F(NewExercise, RefusesToOverwriteAndBadNames) {
  EXPECT_EQ(Run("text-text", "MP_TextText", "a,b\n1,2\n"), 2);
  EXPECT_NE(err_.find("already exists"), std::string::npos) << err_;
  EXPECT_EQ(Run("text-text", "../escape", "a,b\n1,2\n"), 2);
  EXPECT_NE(err_.find("is not a scene name"), std::string::npos) << err_;
}

// Compares the menu as text first, then the new button as JSON: its place, its own path and level,
// its label, and that nothing of the tile it was copied from is left.
TEST_F(NewExercise, MenuGetsOneButtonAndKeepsTheRestOfItsText) {
  std::string before;
  {
    std::ifstream in(content_ / "menu" / "CS_StartMenu.scene.json");
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The check that follows may warn about the new button's spoken label; the button is there either way.
  int code = Run("text-text", "MP_Numbers", "a,b\n1,ένα\n", {"--menu", "--title", "Αριθμοί"});
  EXPECT_LE(code, 1) << out_ << err_;
  ASSERT_NE(out_.find("added a button for MP_Numbers to the start menu"), std::string::npos) << out_ << err_;
  std::string after;
  {
    std::ifstream in(content_ / "menu" / "CS_StartMenu.scene.json");
    after.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Everything before the inserted button and after it is the file as it was.
  size_t at = 0;
  // Finds the length of the common start, which may run past the point of insertion when the new
  // text begins like the text after it. Cutting as many characters as were added still restores
  // the old file: from "a,c" to "a,b,c" the common start is "a,", two characters were added, and
  // cutting "b," gives "a,c".
  while (at < before.size() && before[at] == after[at])
    ++at;
  // Needs `after` to be at least as long as `before`, since the sizes are unsigned; the assertion
  // above makes sure that a button was added.
  size_t added = after.size() - before.size();
  EXPECT_EQ(after.substr(0, at) + after.substr(at + added), before);
  Json menu = Json::parse(after);
  // Points into `menu`, so `menu` must stay alive and must not be replaced while the pointer is in
  // use.
  const Json* button = nullptr;
  for (auto& b : menu["objects"][1]["children"])
    if (b["name"] == "Buttons")
      for (auto& x : b["children"])
        if (x["name"] == "MP_Numbers") button = &x;
  // An ASSERT, because everything below dereferences the pointer.
  ASSERT_TRUE(button);
  auto component = [](const Json& o, const char* type) {
    for (auto& c : o["components"])
      if (c["type"] == type) return c;
    return Json();
  };
  // The click must target the new button's own path. A target left over from the copied tile would
  // send the click to the wrong object.
  EXPECT_EQ(component(*button, "Button")["onClick"][0]["target"], "Canvas/Buttons/MP_Numbers");
  EXPECT_EQ(component(*button, "Zorbel.ZRBLoadLevel")["levelName"], "MP_Numbers");
  Json label;
  for (auto& c : (*button)["children"])
    if (c["name"] == "Text") label = component(c, "TextLabel");
  EXPECT_EQ(label["text"], "Αριθμοί");
  // Nothing in the new button still names the copied one (the last topic tile, the menu having no
  // button of the shipped exercise of its kind), and it comes right after it.
  const Json& group = [&]() -> const Json& {
    for (auto& b : menu["objects"][1]["children"])
      if (b["name"] == "Buttons") return b;
    // Only there so that each path returns something: `button` was found inside a group named
    // Buttons, so the loop finds it too.
    return menu;
  }();
  // Taken as the array type itself for `size` and `back`; get_ref throws if "children" is not an
  // array.
  const std::vector<Json>& tiles = group["children"].get_ref<const Json::array_t&>();
  // Two are needed because the last but one is read below, and `size() - 2` would wrap around for
  // a shorter list.
  ASSERT_GE(tiles.size(), 2u);
  EXPECT_EQ(tiles.back()["name"], "MP_Numbers");
  const std::string copied = tiles[tiles.size() - 2]["name"];
  // rfind with position 0 looks only at the start, so this asks whether the name begins with
  // "TP_".
  EXPECT_EQ(copied.rfind("TP_", 0), 0u) << copied;
  // Searching the dumped text covers each key and value at any depth, so a leftover path or name
  // cannot hide in a component that is not checked by hand.
  EXPECT_EQ(button->dump().find("MP_TextText"), std::string::npos) << button->dump();
  EXPECT_EQ(button->dump().find(copied), std::string::npos) << button->dump();
  // Nor does it show the copied topic's picture.
  EXPECT_EQ(button->dump().find("pictures/topics/"), std::string::npos) << button->dump();
}

// The progress screen's titles of a scene in the content copy, as many as there are.
std::vector<std::string> ProgressTitles(const Json& progress, const std::string& scene) {
  std::vector<std::string> out;
  // A std::function and not a plain lambda, as it has to call itself by name. It goes through the
  // whole tree, so the component is found wherever it stands.
  std::function<void(const Json&)> walk = [&](const Json& j) {
    // `is_object` comes first because `value` throws on other kinds of JSON.
    if (j.is_object() && j.value("type", "") == "ProgressScreen")
      for (auto& t : j["titles"])
        if (t["scene"] == scene) out.push_back(t["title"]);
    if (j.is_object() || j.is_array())
      for (auto& v : j)
        walk(v);
  };
  walk(progress);
  return out;
}

// Makes the same exercise three times: new, again with the same title, and again with another one.
// Entry and button must be found again by the scene name, so nothing doubles.
TEST_F(NewExercise, TheMenuTitleIsTheProgressTitleOnceHoweverOftenItIsMade) {
  const std::string progress = "records/RC_Progress.scene.json";
  const std::string before = ReadText(content_ / progress);
  int code = Run("text-text", "MP_Numbers", "a,b\n1,ένα\n", {"--menu", "--title", "Αριθμοί"});
  // The check passes (with a warning at most, such as a voice clip not made yet).
  EXPECT_EQ(code, 0) << out_ << err_;
  // The space after the name is part of the search, so a mention of the file that goes on with
  // another character does not count.
  EXPECT_EQ(out_.find("RC_Progress.scene.json "), std::string::npos) << out_;
  EXPECT_NE(out_.find("the progress screen shows MP_Numbers as «Αριθμοί»"), std::string::npos) << out_;
  EXPECT_EQ(ProgressTitles(Load(progress), "MP_Numbers"), std::vector<std::string>{"Αριθμοί"});
  // One entry inserted into the text; everything around it is the file as it was.
  const std::string after = ReadText(content_ / progress);
  size_t at = 0;
  while (at < before.size() && before[at] == after[at])
    ++at;
  // The same comparison as for the menu: cutting out as many characters as were added must give
  // the old file.
  EXPECT_EQ(after.substr(0, at) + after.substr(at + after.size() - before.size()), before);

  // Made again (its file removed first): the menu keeps its one button, the table its one title.
  fs::remove(content_ / "matching" / "MP_Numbers.scene.json");
  // The pairs differ from the first run but the title does not, so the table must come out byte
  // for byte the same although the exercise itself is new.
  code = Run("text-text", "MP_Numbers", "a,b\n1,ένα\n2,δύο\n", {"--menu", "--title", "Αριθμοί"});
  EXPECT_EQ(code, 0) << out_ << err_;
  EXPECT_EQ(out_.find("RC_Progress.scene.json "), std::string::npos) << out_;
  EXPECT_NE(out_.find("already has a button for MP_Numbers"), std::string::npos) << out_;
  EXPECT_NE(out_.find("already shows MP_Numbers as «Αριθμοί»"), std::string::npos) << out_;
  EXPECT_EQ(ReadText(content_ / progress), after);
  const std::string menu = ReadText(content_ / "menu" / "CS_StartMenu.scene.json");
  // First and last hit are the same place only if there are not two of them. Both would also agree
  // if the name were missing, which the "already has a button" message above excludes.
  EXPECT_EQ(menu.find("\"name\": \"MP_Numbers\""), menu.rfind("\"name\": \"MP_Numbers\""));

  // With another title the entry takes it.
  fs::remove(content_ / "matching" / "MP_Numbers.scene.json");
  EXPECT_LE(Run("text-text", "MP_Numbers", "a,b\n1,ένα\n", {"--menu", "--title", "Αριθμοί ως το 10"}), 1);
  // The vector has exactly one element, so an entry added next to the old one would fail as much
  // as one left unchanged.
  EXPECT_EQ(ProgressTitles(Load(progress), "MP_Numbers"), std::vector<std::string>{"Αριθμοί ως το 10"});
}

// Without --menu the --title alone does not touch the progress table; the command prints the entry
// to add by hand instead.
TEST_F(NewExercise, WithoutTheMenuItSaysHowToGiveTheTitle) {
  const std::string before = ReadText(content_ / "records" / "RC_Progress.scene.json");
  EXPECT_LE(Run("text-text", "MP_Numbers", "a,b\n1,ένα\n", {"--title", "Αριθμοί"}), 1) << out_ << err_;
  EXPECT_NE(out_.find("add {\"scene\": \"MP_Numbers\", \"title\": \"...\"} to \"titles\" in "),
            std::string::npos)
      << out_;
  EXPECT_EQ(ReadText(content_ / "records" / "RC_Progress.scene.json"), before);
}

TEST_F(NewExercise, NoProgressScreenIsAWarningAndTheExerciseIsMade) {
  // The progress scene kept, but without its ProgressScreen component.
  std::ofstream(content_ / "records" / "RC_Progress.scene.json", std::ios::binary)
      << R"({"$schema": "../askisi.schema.json", "scene": "RC_Progress", "objects": [{"name": "Empty"}]})";
  // The exit code is left out on purpose of this test's checks: what counts is that the scene and
  // the button exist and that the warning is on the error output.
  Run("text-text", "MP_Numbers", "a,b\n1,ένα\n", {"--menu", "--title", "Αριθμοί"});
  EXPECT_TRUE(fs::exists(content_ / "matching" / "MP_Numbers.scene.json"));
  EXPECT_NE(out_.find("added a button for MP_Numbers"), std::string::npos) << out_;
  EXPECT_NE(err_.find("warning: "), std::string::npos) << err_;
  EXPECT_NE(err_.find("no ProgressScreen component"), std::string::npos) << err_;
  // The warning also tells the consequence: without a title the scene name is shown.
  EXPECT_NE(err_.find("will show the exercise as MP_Numbers"), std::string::npos) << err_;
}

// Bytes that are no UTF-8 in every place a sheet may hold them: each is refused naming the row and
// the column, before anything is written, and the decoder that finds them is the one the game uses.
TEST(PairTable, HostileBytesAreRefusedByRowAndColumn) {
  const struct {
    const char* what;
    // The case cut by the separator holds the two bytes of λ with a comma between them. Each cell
    // is broken on its own, and the first is the one reported.
    std::string text;
    int line;
    // The header's name in brackets helps to find the column. When the header cell itself holds
    // the bad bytes, only the number is expected.
    const char* column;
  } cases[] = {
      {"an overlong slash", "a,b\n1,x\xC0\xAFy\n", 2, "column 2 (b)"},
      {"a surrogate", "a,b\n\xED\xA0\x80,2\n", 2, "column 1 (a)"},
      {"a lead byte past U+10FFFF", "a,b\n1,2\n3,\xF5\x80\x80\x80\n", 3, "column 2 (b)"},
      {"FF FE", "a,b\n\xFF\xFE,2\n", 2, "column 1 (a)"},
      {"a sequence cut at the end", "a,b\n1,\xCE", 2, "column 2 (b)"},
      {"a sequence cut by the separator", "a,b\n\xCE,\xBB\n", 2, "column 1 (a)"},
      {"in the header", "a,\xC1\x81\n1,2\n", 1, "column 2"},
      {"in a quoted cell over two lines", "a,b\n1,\"x\ny\xE0\x80\xAF\"\n", 2, "column 2 (b)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadPairTable(c.text);
      ADD_FAILURE() << "read without an error";
    } catch (const PairFileError& e) {
      EXPECT_EQ(e.line, c.line);
      EXPECT_NE(e.message.find(std::string(c.column) + " is not UTF-8 text"), std::string::npos) << e.message;
    }
  }
}

// Every file of a folder and its bytes, to compare a folder after a failure with before it.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Keys are paths relative to `dir`, so two snapshots are equal when the same files hold the same
  // bytes. Folders are not entered themselves, so an empty one that was added or removed goes
  // unseen.
  std::map<std::string, std::string> files;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadText(e.path());
  return files;
}

// Covers the cells of the list and also the texts given on the command line. The title and
// instruction cases have a good list, so the refusal must come from the option alone.
TEST_F(NewExercise, TextsThatAreNoUtf8WriteNothingAndARetryWorks) {
  const auto before = Snapshot(content_);
  const struct {
    const char* what;
    std::string pairs;
    std::vector<std::string> extra;
    const char* message;
  } cases[] = {
      {"an overlong cell", "a,b\n1,\xC0\xAF\n", {"--menu"}, "pairs.csv:2: column 2 (b) is not UTF-8"},
      {"a surrogate cell", "a,b\n\xED\xA0\x80,1\n", {"--menu"}, "pairs.csv:2: column 1 (a) is not UTF-8"},
      {"an F5 cell", "a,b\n1,2\n\xF5\x80,3\n", {"--menu"}, "pairs.csv:3: column 1 (a) is not UTF-8"},
      {"a title", "a,b\n1,2\n", {"--menu", "--title", "\xFF\xFE"}, "the text of --title is not UTF-8"},
      {"an instruction",
       "a,b\n1,2\n",
       {"--instruction", "\xC0\xAF"},
       "the text of --instruction is not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run("text-text", "MP_Bytes", c.pairs, c.extra), 2) << out_ << err_;
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_EQ(out_.find("wrote "), std::string::npos) << out_;
    fs::remove(dir_ / "pairs.csv");
    // EXPECT_TRUE on the comparison and not EXPECT_EQ, which would print both maps, with the bytes
    // of the content files, on a failure.
    EXPECT_TRUE(Snapshot(content_) == before) << "the content folder changed";
  }
  // The same name as in the refused runs. Had one of them left a scene or a button behind, this
  // run would be refused or would not report a new button.
  EXPECT_EQ(Run("text-text", "MP_Bytes", "a,b\n1,ένα\n", {"--menu", "--title", "Λέξεις"}), 0) << out_ << err_;
  EXPECT_NE(out_.find("added a button for MP_Bytes"), std::string::npos) << out_;
}

// Scene names are one space across all folders, so it is not enough that matching/ has no file of
// that name. --menu is given to show that the menu is not touched either.
TEST_F(NewExercise, ANameAnotherSceneHasIsRefusedBeforeWriting) {
  const auto before = Snapshot(content_);
  // Scenes of other folders than matching/: the start menu, the progress screen, a shared screen.
  for (const char* name : {"CS_StartMenu", "RC_Progress", "DragDropScreen", "DD_Sorting"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run("text-text", name, "a,b\n1,ένα\n", {"--menu"}), 2) << out_ << err_;
    EXPECT_NE(err_.find(std::string("the scene name '") + name + "' is taken by "), std::string::npos)
        << err_;
    fs::remove(dir_ / "pairs.csv");
    EXPECT_TRUE(Snapshot(content_) == before) << "the content folder changed";
  }
  // A file of that name elsewhere whose "scene" says otherwise takes the name too: the file names
  // of two scenes are one in a folder listing and in every error.
  std::ofstream(content_ / "menu" / "MP_Other.scene.json", std::ios::binary)
      << R"({"$schema": "../askisi.schema.json", "scene": "MP_Elsewhere", "objects": []})";
  EXPECT_EQ(Run("text-text", "MP_Other", "a,b\n1,ένα\n"), 2) << out_ << err_;
  // Another wording than above tells the two cases apart: here the file name is taken, not the
  // "scene" value inside a file.
  EXPECT_NE(err_.find("is taken by the file "), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(content_ / "matching" / "MP_Other.scene.json"));
}

TEST_F(NewExercise, EachKindSaysANeutralInstructionOrTheOneGiven) {
  // The object differs by screen: the matching kinds hold the instruction in Canvas/Instruction,
  // sorting holds it in Canvas/Title. If the override is missing the result is null and the
  // comparison fails.
  auto instruction = [&](const Json& scene, const char* object) {
    return Override(scene, object)["components"]["TextLabel"]["text"];
  };
  // At most 1, as a complaint of the check does not matter for the instruction; a refusal would
  // leave no scene to load.
  ASSERT_LE(Run("text-text", "MP_Capitals", "Χώρα,Πρωτεύουσα\nΕλλάδα,Αθήνα\n"), 1) << out_ << err_;
  const Json made = Load("matching/MP_Capitals.scene.json");
  EXPECT_EQ(instruction(made, "Canvas/Instruction"), "Ταίριαξε τις λέξεις που πάνε μαζί");
  // The shipped opposites keep theirs; a new list says nothing of opposites unless told.
  EXPECT_EQ(instruction(Load("matching/MP_TextText.scene.json"), "Canvas/Instruction"),
            "Ταίριαξε κάθε λέξη με το αντίθετό της");
  ASSERT_LE(Run("picture-picture", "MP_Twins",
                "a,b\ncommon/pictures/colours/κόκκινο.png,common/pictures/fruit/φράουλα.png\n",
                {"--instruction", "Βρες τα ζευγάρια"}),
            1)
      << out_ << err_;
  EXPECT_EQ(instruction(Load("matching/MP_Twins.scene.json"), "Canvas/Instruction"), "Βρες τα ζευγάρια");
  ASSERT_LE(Run("sorting", "DD_Groups",
                "p,w,g\ncommon/pictures/fruit/μήλο.png,μήλο,Α\ncommon/pictures/fruit/λεμόνι.png,λεμόνι,Β\n",
                {"--instruction", "Βάλε κάθε εικόνα στην ομάδα της"}),
            1)
      << out_ << err_;
  EXPECT_EQ(instruction(Load("dragdrop/DD_Groups.scene.json"), "Canvas/Title"),
            "Βάλε κάθε εικόνα στην ομάδα της");
}

// The names of the menu's buttons in the group that holds the topic tiles, in order.
std::vector<std::string> MenuButtons(const Json& menu) {
  std::vector<std::string> names;
  // Looks for the object that has TP_Farm among its children and lists all of them, so the result
  // does not depend on the group's name or place in the file. It is empty if that tile is nowhere.
  std::function<void(const Json&)> walk = [&](const Json& j) {
    if (j.is_object() && j.contains("children"))
      for (auto& c : j["children"])
        if (c.value("name", "") == "TP_Farm") {
          for (auto& b : j["children"])
            names.push_back(b["name"]);
          // Leaves at the first match, so the names are not gathered again from the same children.
          return;
        }
    if (j.is_object() || j.is_array())
      for (auto& v : j)
        if (names.empty()) walk(v);
  };
  walk(menu);
  return names;
}

TEST_F(NewExercise, NewButtonsFollowTheExercisesAndLeaveTheLearnersOwnWhereTheyWere) {
  std::vector<std::string> before = MenuButtons(Load("menu/CS_StartMenu.scene.json"));
  ASSERT_FALSE(before.empty());
  ASSERT_LE(Run("text-text", "MP_Numbers", "a,b\n1,ένα\n", {"--menu"}), 1) << out_ << err_;
  ASSERT_LE(Run("picture-word", "MP_Fruit", "p,w\ncommon/pictures/fruit/μήλο.png,\n", {"--menu"}), 1)
      << out_ << err_;
  // After the last button that loads an exercise (a scene of matching/ or dragdrop/) or a topic
  // screen (TP_), the new ones in the order made; everything else in its place.
  std::vector<std::string> expected;
  // Found from the menu as shipped, so the test holds when tiles are added or moved. The 0 is not
  // mistaken for a hit, as a list that is not empty contains TP_Farm and so has at least one
  // match.
  size_t lastExercise = 0;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i].rfind("MP_", 0) == 0 || before[i].rfind("DD_", 0) == 0 || before[i].rfind("TP_", 0) == 0)
      lastExercise = i;
  // One past the last exercise, since the end of a range is not included. For TP_A, DD_B, X the
  // index is 1, so TP_A and DD_B are copied, then the two new names, and X comes last.
  expected.assign(before.begin(), before.begin() + static_cast<long>(lastExercise) + 1);
  expected.push_back("MP_Numbers");
  expected.push_back("MP_Fruit");
  expected.insert(expected.end(), before.begin() + static_cast<long>(lastExercise) + 1, before.end());
  EXPECT_EQ(MenuButtons(Load("menu/CS_StartMenu.scene.json")), expected);
  // The learner's own buttons are outside the exercises' group: nothing added there moves them.
  EXPECT_EQ(std::find(before.begin(), before.end(), "RC_NameEntry"), before.end());
}

}  // namespace
