// UI_Testing: the score prompt, the name prompt and the entry they add, behind the blocker, and
// what cancelling either prompt leaves.
#include "game/highscore/UI_Testing.h"

#include <nlohmann/json.hpp>

#include "tests/highscore/HighscoreFixture.h"

namespace highscore_test {
namespace {

using askisi::Key;

class UI_TestingTest : public HighscoreTest {
 protected:
  UI_TestingTest() {
    Install([](askisi::Scene& s, askisi::SceneObject* canvas) {
      askisi::SceneObject* table = AddTable(s, canvas);
      askisi::SceneObject* flow = Add(s, "Flow", canvas);
      askisi::SceneObject* submit = Add(s, "submitScoreBtn", flow);
      submit->AddComponent<askisi::Image>();
      submit->AddComponent<askisi::ClickButton>();
      flow->AddComponent<UI_Testing>()->highscoreTable = table->GetComponent<HighscoreTable>();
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

  EXPECT_EQ(Title(), "Player Name");
  EXPECT_EQ(Field().text, "");
  EXPECT_TRUE(BlockerShown());
  Type("ABC");
  Press(Key::Return);

  EXPECT_FALSE(BlockerShown());
  EXPECT_FALSE(WindowShown());
  EXPECT_EQ(Stored().size(), 7u);
  EXPECT_EQ(Stored().back(), "0 ABC");
  EXPECT_EQ(Rows().back(), "7TH 0 ABC");
}

TEST_F(UI_TestingTest, ANegativeScoreAndAnEmptyNameAreStoredAsGiven) {
  Submit();
  ClearAndType("-5");
  Press(Key::Return);
  Press(Key::Return);  // OK on the empty name
  EXPECT_EQ(Stored().back(), "-5 ");
  EXPECT_FALSE(BlockerShown());
}

TEST_F(UI_TestingTest, TheNamePromptTakesUpToThreeCapitalsButNeverH) {
  Submit();
  ClearAndType("250");
  Press(Key::Return);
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
  Press(Key::Escape);
  EXPECT_FALSE(BlockerShown());
  EXPECT_FALSE(WindowShown());
  EXPECT_EQ(Stored(), before);

  Submit();
  Press(Key::Escape);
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
  EXPECT_EQ(Field().text, "0");
  const auto& children = engine.Find("Canvas")->Children();
  EXPECT_EQ(children[children.size() - 1]->name, "Window");
  EXPECT_EQ(children[children.size() - 2]->name, "Blocker");
}

}  // namespace
}  // namespace highscore_test
