// The loader's places in a large file: problems far into it name their object's path and their
// line:column, a broken file says where it breaks, and values are set base fields first, in
// declaration order, whatever order the file's keys come in.
#include <functional>

#include <gtest/gtest.h>

#include "engine/scenefile/SceneLoader.h"
#include "engine/scenefile/SceneParse.h"
#include "tests/scenefile/SceneTestTypes.h"

namespace askisi {
namespace {

// A file of `rows` objects named Row, each with `cells` children named Cell, one object per line,
// so that a place is known by its line. `cell(r, c)` gives a cell's text ("" for the plain one).
struct BigFile {
  std::vector<std::string> lines;
  BigFile(int rows, int cells, const std::function<std::string(int, int)>& cell) {
    lines.push_back(R"({"scene": "Big", "objects": [)");
    for (int r = 0; r < rows; ++r) {
      lines.push_back(std::string(r ? "," : "") + R"({"name": "Row", "children": [)");
      for (int c = 0; c < cells; ++c) {
        std::string own = cell(r, c);
        if (own.empty())
          own =
              R"({"name": "Cell", "rect": {"size": [10, 10]}, "components": [{"type": "SceneTest.Target"}]})";
        lines.push_back((c ? "," : "") + own);
      }
      lines.push_back("]}");
    }
    lines.push_back("]}");
  }
  std::string Text() const {
    std::string text;
    for (const std::string& l : lines)
      text += l + "\n";
    return text;
  }
  // "line:column" of the first `what` on the line that holds `marker` (ASCII lines).
  std::string At(const std::string& marker, const std::string& what) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(marker) != std::string::npos)
        return std::to_string(i + 1) + ":" + std::to_string(lines[i].find(what) + 1);
    return "(no line holds " + marker + ")";
  }
};

class SceneLoaderPlacesTest : public ::testing::Test {
 protected:
  void SetUp() override { scenetest::RegisterSceneTestTypes(); }
};

TEST_F(SceneLoaderPlacesTest, ProblemsFarIntoALargeFileNameTheirObjectAndPlace) {
  // Rows 0..39 of 50 cells: 2,040 objects; the problems sit near the end, in different lists.
  BigFile big(40, 50, [](int r, int c) -> std::string {
    if (r == 31 && c == 44)
      return R"({"name": "Cell", "components": [{"type": "SceneTest.Target", "hitz": 1}]})";
    if (r == 35 && c == 7) return R"({"tag": "unnamed"})";
    if (r == 20 && c == 3)
      return R"({"name": "Cell", "components": [{"type": "SceneTest.Target"}, {"type": "SceneTest.Nope"}]})";
    if (r == 39 && c == 49) return R"({"name": "Cell", "rect": {"size": [1, 1], "width": 3}})";
    if (r == 38 && c == 0)
      return R"({"name": "Cell", "components": [{"type": "SceneTest.Kinds", "count": 2, "other": "Row[40]/Cell"}]})";
    return "";
  });
  SceneLoadResult r = LoadSceneText(big.Text(), "big.scene.json");
  EXPECT_FALSE(r.scene);
  struct Wanted {
    std::string object, message, at;
  };
  const std::vector<Wanted> wanted = {
      {"object 'Row[20]/Cell[3]', components[1]", "unknown component type 'SceneTest.Nope'",
       big.At("SceneTest.Nope", "\"type\": \"SceneTest.Nope")},
      {"object 'Row[31]/Cell[44]', component SceneTest.Target", "unknown field 'hitz'",
       big.At("hitz", "\"hitz\"")},
      {"object 'Row[35]/(objects[35].children[7])'", "an object needs a \"name\"", big.At("unnamed", "{")},
      {"object 'Row[38]/Cell[0]', component SceneTest.Kinds, field 'other'",
       "no object at the path 'Row[40]/Cell'", big.At("Row[40]", "\"other\"")},
      {"object 'Row[39]/Cell[49]', rect", "unknown key 'width'", big.At("width", "\"width\"")},
  };
  ASSERT_EQ(r.errors.size(), wanted.size()) << JoinProblems(r.errors);
  for (const Wanted& w : wanted) {
    bool found = false;
    for (const ContentProblem& p : r.errors)
      if (p.place == w.object && p.message.find(w.message) != std::string::npos) {
        found = true;
        EXPECT_EQ(p.at, w.at) << p.Text();
      }
    EXPECT_TRUE(found) << w.object << ": " << w.message << "\n" << JoinProblems(r.errors);
  }
}

TEST_F(SceneLoaderPlacesTest, ABrokenLargeFileSaysWhereItBreaks) {
  auto plain = [](int, int) { return std::string(); };
  struct Case {
    const char* what;
    std::string text;
    std::string wanted;     // how the error's text starts
    std::string also = "";  // and what it holds after that
  };
  std::vector<Case> cases;
  {
    // A run of brackets in a field of the last cell: the file's root, the objects list, the row,
    // its children, the cell, its components and the component are 7 levels, so the 257th level
    // is the run's 250th bracket.
    BigFile big(30, 40, [](int r, int c) {
      return r == 29 && c == 39
                 ? R"({"name": "Cell", "components": [{"type": "SceneTest.Kinds", "numbers": )" +
                       std::string(300, '[') + std::string(300, ']') + "}]}"
                 : std::string();
    });
    std::string at = big.At("numbers", "[[[");
    at = at.substr(0, at.find(':') + 1) + std::to_string(std::stoi(at.substr(at.find(':') + 1)) + 249);
    cases.push_back({"nesting too deep, far into the file", big.Text(),
                     "big.scene.json:" + at + ": the nesting is deeper than 256 levels"});
  }
  {
    BigFile big(30, 40, plain);
    big.lines[big.lines.size() - 2] = "]},";  // a comma before the end of the objects list
    cases.push_back({"a syntax error on the last lines", big.Text(),
                     "big.scene.json:" + std::to_string(big.lines.size()) + ":1: JSON syntax error"});
  }
  {
    BigFile big(30, 40, [](int r, int c) {
      return r == 28 && c == 17 ? R"({"name": "Cell", "tag": "a", "tag": "b"})" : std::string();
    });
    const std::string first = big.At("\"tag\": \"a\"", "\"tag\""),
                      second = big.At("\"tag\": \"b\"", "\"tag\": \"b");
    cases.push_back({"a key given twice, far into the file", big.Text(),
                     "big.scene.json:" + second + ": the key 'tag' is given twice in one object, at " +
                         first + " and at " + second});
  }
  {
    // The parser meets a syntax error before the deep nesting that follows it.
    BigFile big(5, 5, [](int r, int c) {
      if (r == 1 && c == 1) return std::string(R"({"name": "Cell" "tag": "x"})");
      if (r == 3 && c == 3) return std::string(R"({"name": "Cell", "x": )") + std::string(300, '[');
      return std::string();
    });
    const std::string at = big.At("\"Cell\" \"tag\"", "\"tag\"");
    cases.push_back({"the first problem in reading order", big.Text(),
                     "big.scene.json:" + at.substr(0, at.find(':') + 1), "JSON syntax error"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneLoadResult r = LoadSceneText(c.text, "big.scene.json");
    EXPECT_FALSE(r.scene);
    ASSERT_EQ(r.errors.size(), 1u) << JoinProblems(r.errors);
    const std::string text = r.errors[0].Text();
    EXPECT_EQ(text.rfind(c.wanted, 0), 0u) << "wanted: " << c.wanted << "\n  got: " << text;
    EXPECT_NE(text.find(c.also), std::string::npos) << "wanted: " << c.also << "\n  got: " << text;
  }
}

TEST_F(SceneLoaderPlacesTest, ValuesAreSetBaseFieldsFirstInDeclarationOrder) {
  // The document keeps keys in alphabetical order (alpha, beta, mid, zeta), unlike the classes.
  SceneLoadResult r = LoadSceneText(
      R"({"scene": "S", "objects": [{"name": "A", "components": [
          {"type": "SceneTest.OrderDerived", "beta": 1, "mid": 1, "alpha": 1, "zeta": 1},
          {"type": "SceneTest.OrderBase", "alpha": 1}]}]})",
      "t.scene.json");
  ASSERT_TRUE(r.scene) << JoinProblems(r.errors);
  const auto& components = r.scene->Roots()[0]->Components();
  ASSERT_EQ(components.size(), 3u);  // the placement, then the file's two
  EXPECT_EQ(dynamic_cast<scenetest::OrderDerived&>(*components[1]).setOrder,
            (std::vector<std::string>{"zeta", "alpha", "mid", "beta"}));
  EXPECT_EQ(dynamic_cast<scenetest::OrderBase&>(*components[2]).setOrder,
            (std::vector<std::string>{"alpha"}));
}

// A problem's line:column comes from marks every few hundred bytes; it is the same as a count from
// the start of the text at every offset, across marks, lines and letters of two and three bytes.
TEST(SceneTextPlacesTest, LineColumnsFromMarksAreTheCountFromTheStart) {
  std::string text;
  for (int i = 0; i < 120; ++i)
    text += std::string(static_cast<size_t>(i % 7), ' ') + "Λέξη " + std::to_string(i) + " \xE2\x82\xAC" +
            (i % 3 ? "\n" : "");
  scenetext::Places places(text);
  for (size_t offset = 0; offset <= text.size(); ++offset)
    ASSERT_EQ(places.LineColumnOf(offset), scenetext::LineColumn(text, offset)) << offset;
  EXPECT_EQ(places.LineColumnOf(text.size() + 10), scenetext::LineColumn(text, text.size()));
}

}  // namespace
}  // namespace askisi
