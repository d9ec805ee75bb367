// HighscoreTable: the stored JSON after the built-in entries and after an add, the display order
// (the exchange sort and its tie orders), rank texts, trophies, colours and row positions, a stored
// empty list, and a stored text that cannot be read.
#include "game/highscore/HighscoreTable.h"

#include <nlohmann/json.hpp>

#include "engine/core/TextForms.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/highscore/HighscoreFixture.h"

namespace highscore_test {
namespace {

using askisi::Log;
using askisi::LogLevel;

// Runs the table component inside a real scene and compares two views of it: the JSON text in the
// preference store and the rows built for display. A test seeds the store or leaves it empty,
// installs a scene, which makes the table load its entries, and then reads the results back; some
// add an entry and check again. The store belongs to the fixture and outlives each scene, so a
// second install acts like a restart. This constant is the exact text, key order and spacing
// included, that a first start must write.
const std::string kBuiltInJson =
    R"({"highscoreEntryList":[{"score":1000000,"name":"KOV"},{"score":897621,"name":"JOE"},)"
    R"({"score":872931,"name":"DAV"},{"score":785123,"name":"CAT"},{"score":542024,"name":"MAX"},)"
    R"({"score":68245,"name":"AAA"}]})";

// The helpers look the table up anew on each call, so they follow the latest install. They need a
// scene that holds a table, so an install has to come first.
class HighscoreTableTest : public HighscoreTest {
 protected:
  void InstallTable() {
    Install([](askisi::Scene& s, askisi::SceneObject* canvas) { AddTable(s, canvas); });
  }
  // at() throws for a row that does not exist, so a missing row ends the test with an error and
  // not with a read past the list.
  askisi::SceneObject& Row(size_t i) const { return Table().highscoreEntryTransformList.at(i)->Owner(); }
  askisi::SceneObject& Part(size_t i, const char* child) const {
    return Row(i).GetPlacement().FindChild(child)->Owner();
  }
  askisi::Color TextColour(size_t i, const char* child) const {
    return Part(i, child).GetComponent<askisi::TextLabel>()->color;
  }
  // Names in display order.
  std::string Order() const {
    std::string out;
    for (const auto& row : Table().highscoreEntryTransformList)
      out += row->FindChild("nameText")->Owner().GetComponent<askisi::TextLabel>()->text;
    return out;
  }
  // Container children still alive after the end of the frame, the template included.
  size_t ContainerChildren() const { return engine.Find("Table/highscoreEntryContainer")->Children().size(); }
};

// The tolerance absorbs rounding in channels worked out as a hex pair / 255. All four channels are
// checked even if one fails, so a wrong colour is reported whole.
void ExpectColour(askisi::Color actual, askisi::Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6f);
  EXPECT_NEAR(actual.g, expected.g, 1e-6f);
  EXPECT_NEAR(actual.b, expected.b, 1e-6f);
  EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

TEST_F(HighscoreTableTest, AFreshInstallationStoresTheBuiltInEntriesAndShowsThemRanked) {
  InstallTable();
  EXPECT_EQ(store.GetString("highscoreTable"), kBuiltInJson);
  // One record for the whole start: the entries that fill the table are not logged one by one.
  ASSERT_EQ(Log::Entries().size(), 1u);
  EXPECT_EQ(Log::Entries()[0].level, LogLevel::Information);
  EXPECT_EQ(Log::Entries()[0].text, "Initializing table with default values...");

  EXPECT_EQ(Rows(), (std::vector<std::string>{"1ST 1000000 KOV", "2ND 897621 JOE", "3RD 872931 DAV",
                                              "4TH 785123 CAT", "5TH 542024 MAX", "6TH 68245 AAA"}));
  const askisi::Color green{0, 1, 0, 1};
  for (const char* text : {"posText", "scoreText", "nameText"}) {
    ExpectColour(TextColour(0, text), green);
    for (size_t i = 1; i < 6; ++i)
      ExpectColour(TextColour(i, text), kTemplateTextColour);
  }
  // Trophy colours: FFD200, C6C6C6 and B76F56, each pair / 255, opaque; none from rank 4 on.
  ExpectColour(Part(0, "trophy").GetComponent<askisi::Image>()->color, {1, 210 / 255.0f, 0, 1});
  ExpectColour(Part(1, "trophy").GetComponent<askisi::Image>()->color,
               {198 / 255.0f, 198 / 255.0f, 198 / 255.0f, 1});
  ExpectColour(Part(2, "trophy").GetComponent<askisi::Image>()->color,
               {183 / 255.0f, 111 / 255.0f, 86 / 255.0f, 1});
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(Part(i, "trophy").ActiveSelf(), i < 3) << "row " << i;
    EXPECT_EQ(Part(i, "background").ActiveSelf(), i % 2 == 0) << "row " << i;  // odd ranks
    EXPECT_TRUE(Row(i).ActiveSelf());
    const askisi::Vec2 at = Row(i).GetUiRect()->anchoredPosition;
    EXPECT_EQ(at.x, 0.0f);
    // Rows hang 31 units apart below the first, so row 3 sits at -31 * 3 = -93, which the check
    // after the loop states as a plain number.
    EXPECT_EQ(at.y, -31.0f * static_cast<float>(i));
  }
  EXPECT_EQ(Row(3).GetUiRect()->anchoredPosition.y, -93.0f);
  // The second argument lets Find return an inactive object, which the template is once the table
  // has started.
  EXPECT_FALSE(engine.Find("highscoreEntryTemplate", true)->ActiveSelf());

  // The six adds and the last refresh each rebuilt the rows; the end of the frame leaves one set.
  Frame();
  EXPECT_EQ(ContainerChildren(), 1u + 6u);
}

TEST_F(HighscoreTableTest, AnAddIsStoredLastAndShownInItsRank) {
  InstallTable();
  Table().AddHighscoreEntry(900000, "EVA");
  // Cutting the last two characters removes the closing "]}", so the new entry can be joined on
  // and the list closed again. The entry goes to the end of the stored list although its score
  // belongs in second place.
  EXPECT_EQ(store.GetString("highscoreTable"),
            kBuiltInJson.substr(0, kBuiltInJson.size() - 2) + R"(,{"score":900000,"name":"EVA"}]})");
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"1ST 1000000 KOV", "2ND 900000 EVA", "3RD 897621 JOE", "4TH 872931 DAV",
                                      "5TH 785123 CAT", "6TH 542024 MAX", "7TH 68245 AAA"}));
  Frame();
  // The template and seven rows. Had the six rows from before the add stayed, there would be
  // fourteen children.
  EXPECT_EQ(ContainerChildren(), 1u + 7u);

  // A new scene reads the same table; nothing is written at its creation.
  const std::string stored = store.GetString("highscoreTable");
  // The first start left its record in the log; without this the check for an empty log below
  // would fail.
  Log::Clear();
  InstallTable();
  EXPECT_EQ(store.GetString("highscoreTable"), stored);
  EXPECT_EQ(Rows().size(), 7u);
  EXPECT_EQ(Log::Entries().size(), 0u);
}

TEST_F(HighscoreTableTest, EqualScoresComeOutInTheOrderTheExchangeSortLeavesThem) {
  // Worked through for the first case: A5 B5 C7 compares place 0 with each later place, and C7
  // changes places with A5, giving C B A. B and A are equal and stay, so the result is CBA, where
  // a stable sort would give CAB. The second case shows that equal scores are not exchanged.
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {R"({"highscoreEntryList":[{"score":5,"name":"A"},{"score":5,"name":"B"},{"score":7,"name":"C"}]})",
       "CBA"},
      {R"({"highscoreEntryList":[{"score":5,"name":"A"},{"score":5,"name":"B"}]})", "AB"},
      {R"({"highscoreEntryList":[{"score":-5,"name":"N"},{"score":0,"name":"Z"},{"score":3,"name":"P"}]})",
       "PZN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Set before the install, because the table reads its entries while the scene starts.
    store.SetString("highscoreTable", c.stored);
    InstallTable();
    EXPECT_EQ(Order(), c.shown);
    EXPECT_EQ(store.GetString("highscoreTable"), c.stored);  // sorting is for the display only
  }
  EXPECT_EQ(Rows().back(), "3RD -5 N");
}

TEST_F(HighscoreTableTest, EveryEntryGetsARowAndRanksPastThirdReadTH) {
  // The ordered JSON type keeps score before name, as in the text the table writes itself. Scores
  // run from 1000 down to 979, so the list is already in display order and row i holds the name N
  // followed by i + 1.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (int i = 0; i < 22; ++i)
    list.push_back({{"score", 1000 - i}, {"name", "N" + std::to_string(i + 1)}});
  store.SetString("highscoreTable", nlohmann::ordered_json{{"highscoreEntryList", list}}.dump());
  InstallTable();
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 22u);
  const struct {
    size_t row;
    const char* rank;
  } ranks[] = {{0, "1ST"},   {1, "2ND"},   {2, "3RD"},   {3, "4TH"},
               {10, "11TH"}, {11, "12TH"}, {20, "21TH"}, {21, "22TH"}};
  // The rank is the part before the first space. Ranks 21 and 22 are included to pin that the last
  // digit does not matter: they read 21TH and 22TH, as 11 and 12 do.
  for (const auto& r : ranks)
    EXPECT_EQ(rows[r.row].substr(0, rows[r.row].find(' ')), r.rank);
  EXPECT_EQ(Row(21).GetUiRect()->anchoredPosition.y, -31.0f * 21);
}

// A scene gives the table its own built-in entries (none at all, or a small Greek set) and its own
// rank texts; ranks past the named ones read their digits and the suffix.
TEST_F(HighscoreTableTest, TheSceneSetsTheBuiltInEntriesAndTheRankTexts) {
  using Entry = HighscoreTable::HighscoreEntry;
  // One scene set-up and the rows it must show; `what` names the case in a failure message.
  struct Case {
    const char* what;
    std::vector<Entry> builtIn;
    std::vector<std::string> rankNames;
    std::string rankSuffix;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"Greek set, Greek ordinals",
       {{5, "ΕΛΕΝΗ"}, {15, "ΑΝΝΑ"}, {10, "ΝΙΚΟΣ"}},
       {},
       "η",
       {"1η 15 ΑΝΝΑ", "2η 10 ΝΙΚΟΣ", "3η 5 ΕΛΕΝΗ"}},
      {"two named ranks, then digits alone",
       {{3, "Α"}, {2, "Β"}, {1, "Γ"}},
       {"πρώτη", "δεύτερη"},
       "",
       {"πρώτη 3 Α", "δεύτερη 2 Β", "3 1 Γ"}},
      {"no built-in entries", {}, {}, "η", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Without this the entries stored by the case before would be loaded, and the new built-in
    // entries would not be used.
    store.DeleteAll();
    Install([&](askisi::Scene& s, askisi::SceneObject* canvas) {
      // The settings are changed while the scene is still being built. After the install it would
      // be too late, since the table has filled the store by then.
      auto* table = AddTable(s, canvas)->GetComponent<HighscoreTable>();
      table->builtInEntries = k.builtIn;
      table->rankNames = k.rankNames;
      table->rankSuffix = k.rankSuffix;
    });
    EXPECT_EQ(Rows(), k.rows);
    // The entries are stored as they are given, in their order.
    std::string stored = store.GetString("highscoreTable", "");
    // In the Greek set ΕΛΕΝΗ (5) is stored before ΑΝΝΑ (15), although ΑΝΝΑ is shown first. The
    // loop starts at 1 to compare neighbours, so it does nothing for a set without entries.
    for (size_t i = 1; i < k.builtIn.size(); ++i)
      EXPECT_LT(stored.find(k.builtIn[i - 1].name), stored.find(k.builtIn[i].name));
    // The add must also work on a table that started with no entries, where this becomes the
    // single row.
    Table().AddHighscoreEntry(7, "ΜΑΡΙΑ");
    EXPECT_EQ(Rows().size(), k.rows.size() + 1);
  }
}

TEST_F(HighscoreTableTest, AnUnreadableTableStartsAgainFromTheScenesBuiltInEntries) {
  store.SetString("highscoreTable", "not json");
  Install([&](askisi::Scene& s, askisi::SceneObject* canvas) {
    auto* table = AddTable(s, canvas)->GetComponent<HighscoreTable>();
    table->builtInEntries = {{15, "ΑΝΝΑ"}};
    table->rankNames = {};
    table->rankSuffix = "η";
  });
  // The entry comes from the settings of this scene, not from the default set in kBuiltInJson.
  EXPECT_EQ(store.GetString("highscoreTable"), R"({"highscoreEntryList":[{"score":15,"name":"ΑΝΝΑ"}]})");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1η 15 ΑΝΝΑ"}));
}

TEST_F(HighscoreTableTest, AStoredEmptyListIsNotRefilled) {
  // A stored list counts as a table even with no entries in it. The built-in entries are for a
  // missing or unreadable text.
  const std::string empty = R"({"highscoreEntryList":[]})";
  store.SetString("highscoreTable", empty);
  InstallTable();
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(store.GetString("highscoreTable"), empty);
  // Neither the record of a first start nor an error may appear.
  EXPECT_EQ(Log::Entries().size(), 0u);
}

TEST_F(HighscoreTableTest,
       UnreadableStoredTextIsKeptAsideWithOneErrorAndTheTableStartsAgainFromTheBuiltInEntries) {
  // Four ways to fail: a list that is never closed, text that is no JSON, valid JSON whose root is
  // an array, and the right shape with a word where the score should be a number.
  for (const std::string bad : {R"({"highscoreEntryList":[{"score":5,"name":"A"})", "not json", "[1,2,3]",
                                R"({"highscoreEntryList":[{"score":"many","name":"A"}]})"}) {
    SCOPED_TRACE(bad);
    // Errors are counted for each text, so the records of the pass before must go.
    Log::Clear();
    store.SetString("highscoreTable", bad);
    InstallTable();
    // From the second pass on, the key already holds the text of the pass before, so this also
    // shows that the newer copy replaces it.
    EXPECT_EQ(store.GetString("highscoreTable.corrupt"), bad);
    EXPECT_EQ(store.GetString("highscoreTable"), kBuiltInJson);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "highscoreTable.corrupt"));
    EXPECT_EQ(Rows().size(), 6u);

    // New scores are kept again.
    Table().AddHighscoreEntry(42, "NEW");
    EXPECT_EQ(Rows().size(), 7u);
    EXPECT_EQ(Rows().back(), "7TH 42 NEW");
    // Still the one error from the start: the add works on the rewritten table and finds nothing
    // wrong with it.
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  }
}

TEST_F(HighscoreTableTest, AMarkupLikeNameShowsAsTypedInItsRow) {
  InstallTable();
  const std::string name = "<b>BIG</b> & <color=#FF0000>";
  // The score is above the highest built-in one, 1000000, so the entry lands in row 0, which the
  // next check reads.
  Table().AddHighscoreEntry(2000000, name);
  // The label has rich text on, so its raw text may differ from the name. Stripping the markup
  // must give back the name with its tags as plain characters; the store, checked next, holds it
  // unchanged.
  EXPECT_EQ(askisi::RichText::Strip(Part(0, "nameText").GetComponent<askisi::TextLabel>()->text), name);
  EXPECT_NE(
      store.GetString("highscoreTable").find(R"({"score":2000000,"name":"<b>BIG</b> & <color=#FF0000>"})"),
      std::string::npos);
}

TEST_F(HighscoreTableTest, ScriptsAddAnEntryThroughTheRegisteredOperationWithOneRecord) {
  InstallTable();
  // The arguments are passed by name in a JSON object. A score of 5 is below the lowest built-in
  // one, 68245, so the entry must show up as the seventh row.
  ASSERT_TRUE(
      askisi::CallOperation(Table(), "AddHighscoreEntry", nlohmann::json{{"score", 5}, {"name", "ZED"}}));
  EXPECT_EQ(Rows().back(), "7TH 5 ZED");
}

}  // namespace
}  // namespace highscore_test
