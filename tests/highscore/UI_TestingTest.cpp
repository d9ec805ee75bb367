// UI_Testing: the score prompt, the name prompt and the entry they add, behind the blocker, and
// what cancelling either prompt leaves.
#include "game/highscore/UI_Testing.h"

#include <nlohmann/json.hpp>

#include "tests/highscore/HighscoreFixture.h"

namespace highscore_test {
namespace {

using askisi::Key;

// Plays the whole submit flow through its button and prompts, and judges it by the stored entries.
// The constructor installs the flow with its default settings over a fresh table, which writes the
// built-in entries to the store. A test that needs other settings calls InstallFlow again; the new
// scene replaces the first, but the store keeps its entries. From there Submit opens a prompt,
// typing and keys carry it on, and Stored parses the saved JSON anew, so its last element is the
// newest entry whatever its rank.
class UI_TestingTest : public HighscoreTest {
 protected:
  UI_TestingTest() { InstallFlow(nullptr); }
  // The flow over a table; `configure` sets the flow's settings before the scene starts.
  void InstallFlow(const std::function<void(UI_Testing&)>& configure) {
    Install([&](askisi::Scene& s, askisi::SceneObject* canvas) {
      askisi::SceneObject* table = AddTable(s, canvas);
      askisi::SceneObject* flow = Add(s, "Flow", canvas);
      askisi::SceneObject* submit = Add(s, "submitScoreBtn", flow);
      submit->AddComponent<askisi::Image>();
      submit->AddComponent<askisi::ClickButton>();
      auto* testing = flow->AddComponent<UI_Testing>();
      // The flow gets its table by pointer, so the table has to be created first.
      testing->highscoreTable = table->GetComponent<HighscoreTable>();
      if (configure) configure(*testing);
      AddBlockerAndWindow(s, canvas);
    });
  }
  void Submit() { Get<askisi::ClickButton>("Flow/submitScoreBtn")->Click(); }
  std::string Title() const { return Get<askisi::TextLabel>("Window/titleText")->text; }
  askisi::TextInputField& Field() const { return *Get<askisi::TextInputField>("Window/inputField"); }
  bool WindowShown() const { return engine.Find("Window", true)->ActiveSelf(); }
  bool BlockerShown() const { return engine.Find("Blocker", true)->ActiveSelf(); }
  void ClearAndType(const std::string& text) {
    while (!Field().text.empty())
      Press(Key::Backspace);
    Type(text);
  }
  // The stored entries as "score name", in insertion order.
  std::vector<std::string> Stored() const {
    std::vector<std::string> out;
    const nlohmann::json table = nlohmann::json::parse(store.GetString("highscoreTable"));
    for (const auto& e : table["highscoreEntryList"])
      out.push_back(std::to_string(e["score"].get<int>()) + " " + e["name"].get<std::string>());
    return out;
  }
};

TEST_F(UI_TestingTest, OkOnThePrefilledScoreThenABCAddsTheEntryAndTakesTheBlockerDown) {
  Submit();
  EXPECT_TRUE(BlockerShown());
  EXPECT_TRUE(WindowShown());
  EXPECT_EQ(Title(), "Score");
  EXPECT_EQ(Field().text, "0");
  Press(Key::Return);

  // The same key press must not run through both prompts: Return accepted the score, and the name
  // prompt is still open after the key's two frames.
  EXPECT_EQ(Title(), "Player Name");
  EXPECT_EQ(Field().text, "");
  EXPECT_TRUE(BlockerShown());
  Type("ABC");
  Press(Key::Return);

  EXPECT_FALSE(BlockerShown());
  EXPECT_FALSE(WindowShown());
  EXPECT_EQ(Stored().size(), 7u);
  EXPECT_EQ(Stored().back(), "0 ABC");
  // A score of 0 is below the lowest built-in one, so the newest entry is also the last row.
  EXPECT_EQ(Rows().back(), "7TH 0 ABC");
}

TEST_F(UI_TestingTest, ANegativeScoreAndAnEmptyNameAreStoredAsGiven) {
  Submit();
  ClearAndType("-5");
  Press(Key::Return);
  Press(Key::Return);  // OK on the empty name
  // The space at the end is the separator that Stored adds; the name after it is empty.
  EXPECT_EQ(Stored().back(), "-5 ");
  EXPECT_FALSE(BlockerShown());
}

TEST_F(UI_TestingTest, TheNamePromptTakesUpToThreeCapitalsButNeverH) {
  Submit();
  ClearAndType("250");
  Press(Key::Return);
  // Small letters, a digit and the capital H are all refused.
  Type("hHa1");
  EXPECT_EQ(Field().text, "");
  Type("WYZQ");
  EXPECT_EQ(Field().text, "WYZ");
  Press(Key::Return);
  EXPECT_EQ(Stored().back(), "250 WYZ");
  // 250 sorts between AAA (68245) and nothing below it: the last of seven rows.
  EXPECT_EQ(Rows().back(), "7TH 250 WYZ");
}

TEST_F(UI_TestingTest, CancellingEitherPromptAddsNothingAndTakesTheBlockerDown) {
  const std::vector<std::string> before = Stored();

  Submit();
  ClearAndType("250");
  Press(Key::Return);
  ASSERT_EQ(Title(), "Player Name");
  // The score was already accepted at this point, but it is stored only together with a name, so
  // cancelling here drops it too.
  Press(Key::Escape);
  EXPECT_FALSE(BlockerShown());
  EXPECT_FALSE(WindowShown());
  EXPECT_EQ(Stored(), before);

  Submit();
  Press(Key::Escape);
  // The hidden window keeps the title of the prompt it showed last, so the title tells which one
  // that was.
  EXPECT_EQ(Title(), "Score");  // the name prompt never opened
  EXPECT_FALSE(BlockerShown());
  EXPECT_FALSE(WindowShown());
  EXPECT_EQ(Stored(), before);
}

TEST_F(UI_TestingTest, ASubmitWhileAPromptIsOpenStartsTheFlowAgain) {
  Submit();
  ClearAndType("77");
  Press(Key::Return);
  ASSERT_EQ(Title(), "Player Name");
  Submit();
  EXPECT_EQ(Title(), "Score");
  // The 77 from the abandoned round is forgotten and the score prompt starts afresh.
  EXPECT_EQ(Field().text, "0");
  const auto& children = engine.Find("Canvas")->Children();
  // The restart must leave the window last again; with the blocker after it, the prompt would be
  // covered.
  EXPECT_EQ(children[children.size() - 1]->name, "Window");
  EXPECT_EQ(children[children.size() - 2]->name, "Blocker");
}

// The 24 plain capitals and the two with a diaeresis. Capitals with an accent, such as Ά, are not
// among them, so a stored name has to lose its accents to fit.
const char* const kGreekCapitals = "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΫ";

void Greek(UI_Testing& t) {
  t.scoreTitle = "Βαθμοί";
  t.nameTitle = "Το όνομά σου";
  t.nameCharacters = kGreekCapitals;
  t.nameLength = 8;
}

TEST_F(UI_TestingTest, ThePromptsTitlesCharactersAndLengthAreSettings) {
  InstallFlow(Greek);
  Submit();
  EXPECT_EQ(Title(), "Βαθμοί");
  ClearAndType("12");
  Press(Key::Return);
  EXPECT_EQ(Title(), "Το όνομά σου");
  // The first letter is the Latin A, which only looks like the Greek one, so it is refused along
  // with the small letters.
  Type("Aaαά");
  EXPECT_EQ(Field().text, "");
  Type("ΕΛΕΝΗΑΪΔΙΝΗ");
  // The limit counts characters, not bytes: these eight letters take sixteen bytes in UTF-8.
  EXPECT_EQ(Field().text, "ΕΛΕΝΗΑΪΔ");
  Press(Key::Return);
  EXPECT_EQ(Stored().back(), "12 ΕΛΕΝΗΑΪΔ");
}

// With a score key the score is the stored one, not a typed one, and it is recorded once; the name
// prompt starts from the learner's stored name.
TEST_F(UI_TestingTest, AStoredExerciseScoreIsRecordedOnceWithTheStoredName) {
  store.SetInt("lastExerciseScore", 9);
  store.SetString("learnerName", "Μαρία");
  InstallFlow([](UI_Testing& t) {
    Greek(t);
    t.scoreKey = "lastExerciseScore";
    t.nameKey = "learnerName";
  });
  const size_t before = Stored().size();
  Submit();
  EXPECT_TRUE(BlockerShown());
  EXPECT_EQ(Title(), "Το όνομά σου");
  // The stored name is turned into capitals without accents, so that it consists of characters the
  // prompt accepts.
  EXPECT_EQ(Field().text, "ΜΑΡΙΑ");
  Press(Key::Return);
  EXPECT_FALSE(BlockerShown());
  EXPECT_EQ(Stored().size(), before + 1);
  EXPECT_EQ(Stored().back(), "9 ΜΑΡΙΑ");
  // Removing the key is what keeps the same score from being recorded twice; the next Submit finds
  // nothing to do.
  EXPECT_FALSE(store.HasKey("lastExerciseScore"));

  // Nothing left to record: no prompt, no blocker, no entry.
  Submit();
  EXPECT_FALSE(BlockerShown());
  EXPECT_FALSE(WindowShown());
  EXPECT_EQ(Stored().size(), before + 1);

  // Cancelled, a stored score stays for a later try.
  store.SetInt("lastExerciseScore", 4);
  Submit();
  Press(Key::Escape);
  EXPECT_FALSE(BlockerShown());
  // The fallback of -1 differs from the stored 4, so a removed key would show.
  EXPECT_EQ(store.GetInt("lastExerciseScore", -1), 4);
  EXPECT_EQ(Stored().size(), before + 1);
}

TEST(UI_TestingPromptName, StoredNamesBecomeWhatThePromptTakes) {
  const std::string latin = "ABCDEFGIJKLMNOPQRSTUVXYWZ";
  // Letters outside the set are dropped before the name is cut to length: "hannah" loses both H
  // and gives ANN, while cutting first would leave AN. An accent is removed but a diaeresis stays,
  // and the final ς becomes Σ. A length of 0 means no limit, so all fifteen letters of the fourth
  // name remain.
  const struct {
    const char* stored;
    std::string characters;
    int32_t length;
    const char* prompt;
  } cases[] = {
      {"Μαρία", kGreekCapitals, 8, "ΜΑΡΙΑ"},
      {"Σοφός", kGreekCapitals, 8, "ΣΟΦΟΣ"},
      {"Ελένη-Ρόζα Παπά", kGreekCapitals, 8, "ΕΛΕΝΗΡΟΖ"},
      {"Αϊδίνη Ευφροσύνη", kGreekCapitals, 0, "ΑΪΔΙΝΗΕΥΦΡΟΣΥΝΗ"},
      {"Ώρα ήλιου", kGreekCapitals, 8, "ΩΡΑΗΛΙΟΥ"},
      {"eva", latin, 3, "EVA"},
      {"hannah", latin, 3, "ANN"},
      {"Μαρία", latin, 3, ""},
      {"", kGreekCapitals, 8, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.stored);
    EXPECT_EQ(UI_Testing::PromptName(k.stored, k.characters, k.length), k.prompt);
  }
}

}  // namespace
}  // namespace highscore_test
