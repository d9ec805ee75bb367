// UI_InputWindow and UI_Blocker: the character filter and limit, the integer prompt's parsing,
// Return and Escape, a callback that opens the next prompt, the sibling order of blocker and
// window, and the shared operations when there is no window or blocker.
#include "game/highscore/UI_InputWindow.h"

#include <optional>

#include "engine/core/TextForms.h"
#include "game/highscore/UI_Blocker.h"
#include "tests/highscore/HighscoreFixture.h"

namespace highscore_test {
namespace {

using askisi::Key;
using askisi::Log;
using askisi::LogLevel;

// Drives the input window the way a player would, with typed text, key presses and button clicks,
// and checks what reaches the callbacks. The constructor installs a canvas holding another object,
// the blocker and the window, so a test starts with both hidden and opens a prompt through
// Show_Static. Typing and keys take effect as frames are stepped, while a click runs its callback
// at once. The callbacks from OnCancel and OnOk record into `cancels` and `oks`, which belong to
// the test object and add up over all prompts of one test.
class UI_InputWindowTest : public HighscoreTest {
 protected:
  UI_InputWindowTest() {
    Install([](askisi::Scene& s, askisi::SceneObject* canvas) {
      Add(s, "Other", canvas);
      AddBlockerAndWindow(s, canvas);
    });
  }
  askisi::SceneObject& Window() const { return *engine.Find("Window", true); }
  askisi::SceneObject& Blocker() const { return *engine.Find("Blocker", true); }
  askisi::TextInputField& Field() const { return *Get<askisi::TextInputField>("Window/inputField"); }
  std::string Title() const { return Get<askisi::TextLabel>("Window/titleText")->text; }
  void ClickOk() { Get<askisi::ClickButton>("Window/okBtn")->Click(); }
  void ClickCancel() { Get<askisi::ClickButton>("Window/cancelBtn")->Click(); }
  // Clears the field the way a learner does, one Backspace at a time.
  void Clear() {
    // Needs an open prompt whose field has the focus; otherwise Backspace changes nothing and the
    // loop does not end.
    while (!Field().text.empty())
      Press(Key::Backspace);
  }

  int cancels = 0;
  std::vector<std::string> oks;
  UI_InputWindow::Callback OnCancel() {
    return [this] { ++cancels; };
  }
  UI_InputWindow::TextCallback OnOk() {
    return [this](const std::string& t) { oks.push_back(t); };
  }
};

TEST_F(UI_InputWindowTest, WindowAndBlockerRegisterAndHideThemselvesWhenCreated) {
  EXPECT_EQ(UI_InputWindow::instance.get(), Window().GetComponent<UI_InputWindow>());
  EXPECT_EQ(UI_Blocker::instance.get(), Blocker().GetComponent<UI_Blocker>());
  EXPECT_FALSE(Window().ActiveSelf());
  EXPECT_FALSE(Blocker().ActiveSelf());
  // The blocker is stretched over its parent: no offset, no size beyond its anchors.
  EXPECT_EQ(Blocker().GetUiRect()->anchoredPosition.x, 0.0f);
  // The fixture gave the blocker an offset of {12, 34} and a size of {-50, -60}, so zeroes here
  // show that it reset them itself.
  EXPECT_EQ(Blocker().GetUiRect()->anchoredPosition.y, 0.0f);
  EXPECT_EQ(Blocker().GetUiRect()->sizeDelta.x, 0.0f);
  EXPECT_EQ(Blocker().GetUiRect()->sizeDelta.y, 0.0f);
}

TEST_F(UI_InputWindowTest, OnlyValidCharactersAreTypedAndOnlyUpToTheLimit) {
  UI_InputWindow::Show_Static("Letters", "", "ABC", 3, OnCancel(), OnOk());
  EXPECT_TRUE(Window().ActiveSelf());
  EXPECT_EQ(Title(), "Letters");
  for (const char* c : {"a", "B", "D", "C", "A"})
    Type(c);
  // The filter respects case: "a" and "D" are not in "ABC" and were dropped, which leaves B, C and
  // A.
  EXPECT_EQ(Field().text, "BCA");
  Type("B");  // a fourth character
  EXPECT_EQ(Field().text, "BCA");
  ClickOk();
  EXPECT_EQ(oks, std::vector<std::string>{"BCA"});
  EXPECT_FALSE(Window().ActiveSelf());
}

TEST_F(UI_InputWindowTest, TheIntegerPromptHandsOverTheParsedValueOrTheDefault) {
  // The filter lets digits and minus signs through in any order, so "5-" and "--3" can be typed
  // and the parser has to refuse them. The int32 limits mark the edge: 2147483647 is handed over,
  // while 2147483648 is one too large and gives the default, 7.
  const struct {
    int32_t defaultInt;
    std::string typed;
    int32_t given;
  } cases[] = {
      {0, "42", 42},
      {0, "-7", -7},
      {0, "", 0},
      {0, "-", 0},
      {0, std::string(20, '9'), 0},
      {7, "", 7},
      {7, "5-", 7},
      {7, "--3", 7},
      {7, "2147483647", 2147483647},
      {7, "-2147483648", INT32_MIN},
      {7, "2147483648", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Empty until the OK callback runs, so a callback that was not called cannot pass for a result
    // of 0.
    std::optional<int32_t> got;
    UI_InputWindow::Show_Static("Score", c.defaultInt, OnCancel(), [&](int32_t v) { got = v; });
    EXPECT_EQ(Field().text, askisi::FormatInt(c.defaultInt));
    EXPECT_EQ(Field().characterLimit, 20);
    // The prompt opens with the default already in the field. Without clearing, a typed "42" would
    // be added to the 7 and read as 742.
    Clear();
    Type(c.typed);
    // Stops here if the filter or the limit changed the text, since the parser would then be
    // tested on other input than the case names.
    ASSERT_EQ(Field().text, c.typed);
    ClickOk();
    EXPECT_EQ(got, c.given);
  }
  EXPECT_EQ(cancels, 0);
}

TEST_F(UI_InputWindowTest, TheIntegerPromptRefusesLettersAndATwentyFirstDigit) {
  UI_InputWindow::Show_Static("Score", 0, OnCancel(), [](int32_t) {});
  Clear();
  Type("1a2B-x");
  // The letters are dropped and the minus sign is kept, even after the digits.
  EXPECT_EQ(Field().text, "12-");
  Clear();
  Type(std::string(21, '9'));
  EXPECT_EQ(Field().text, std::string(20, '9'));
}

TEST_F(UI_InputWindowTest, ReturnActsAsOkAndEscapeAsCancelEachOnce) {
  UI_InputWindow::Show_Static("Name", "", "ABC", 3, OnCancel(), OnOk());
  Type("AB");
  Press(Key::Return);
  EXPECT_EQ(oks, std::vector<std::string>{"AB"});
  EXPECT_EQ(cancels, 0);
  EXPECT_FALSE(Window().ActiveSelf());

  UI_InputWindow::Show_Static("Name", "C", "ABC", 3, OnCancel(), OnOk());
  Press(Key::Escape);
  EXPECT_EQ(cancels, 1);
  // Escape must not hand over the "C" that was in the field.
  EXPECT_EQ(oks.size(), 1u);
  EXPECT_FALSE(Window().ActiveSelf());

  UI_InputWindow::Show_Static("Name", "C", "ABC", 3, OnCancel(), OnOk());
  Press(Key::KeypadEnter);
  EXPECT_EQ(oks, (std::vector<std::string>{"AB", "C"}));
  // A key pressed while the window is hidden does nothing.
  Press(Key::Return);
  Press(Key::Escape);
  // The counts are the same as before the two presses, so a closed prompt keeps no callback that a
  // key could reach.
  EXPECT_EQ(oks.size(), 2u);
  EXPECT_EQ(cancels, 1);
}

TEST_F(UI_InputWindowTest, AnOkCallbackThatOpensTheNextPromptLeavesTheNewPromptInCharge) {
  std::vector<std::string> second;
  // This callback opens the second prompt while the OK of the first is still being handled. If the
  // window closed itself or dropped its callbacks only after the call, it would undo the second
  // prompt.
  UI_InputWindow::Show_Static("First", "AB", "ABC", 3, OnCancel(), [&](const std::string& t) {
    oks.push_back(t);
    UI_InputWindow::Show_Static("Second", "x", "xyz", 2, OnCancel(),
                                [&](const std::string& t2) { second.push_back(t2); });
  });
  ClickOk();
  EXPECT_EQ(oks, std::vector<std::string>{"AB"});
  EXPECT_TRUE(Window().ActiveSelf());
  EXPECT_EQ(Title(), "Second");
  EXPECT_EQ(Field().text, "x");
  EXPECT_EQ(Field().characterLimit, 2);
  // "A" was valid in the first prompt but not here, "y" fills the second and last place, and both
  // "z" are over the limit.
  Type("Ayzz");
  EXPECT_EQ(Field().text, "xy");
  Press(Key::Return);
  EXPECT_EQ(second, std::vector<std::string>{"xy"});
  EXPECT_EQ(oks.size(), 1u);  // the first prompt's callback is gone
  EXPECT_FALSE(Window().ActiveSelf());
}

TEST_F(UI_InputWindowTest, TheWindowShownAfterTheBlockerIsDrawnAboveIt) {
  UI_Blocker::Show_Static();
  UI_InputWindow::Show_Static("Name", "", "ABC", 3, OnCancel(), OnOk());
  const auto& children = engine.Find("Canvas")->Children();
  // The other object, the blocker and the window. The check also guards the two lookups below,
  // which count back from the end.
  ASSERT_GE(children.size(), 3u);
  EXPECT_EQ(children[children.size() - 1]->name, "Window");
  EXPECT_EQ(children[children.size() - 2]->name, "Blocker");
  EXPECT_TRUE(Blocker().ActiveSelf());
  // The blocker stays up across prompts until a caller takes it down.
  ClickCancel();
  EXPECT_TRUE(Blocker().ActiveSelf());
  UI_Blocker::Hide_Static();
  EXPECT_FALSE(Blocker().ActiveSelf());
  EXPECT_EQ(Log::Entries().size(), 0u);
}

// Uses no fixture, so it registers the types and clears the shared log itself, before and after.
TEST(UI_SharedOperationsWithoutObjects, LogAnErrorAndDoNothing) {
  RegisterAllTypes();
  Log::Clear();
  askisi::Engine engine;  // a scene without window or blocker
  // Shared by the callbacks of both prompts: neither OK nor cancel may run when no window can be
  // shown.
  bool called = false;
  UI_InputWindow::Show_Static(
      "Score", 0, [&] { called = true; }, [&](int32_t) { called = true; });
  UI_InputWindow::Show_Static(
      "Name", "", "ABC", 3, [&] { called = true; }, [&](const std::string&) { called = true; });
  UI_Blocker::Show_Static();
  UI_Blocker::Hide_Static();
  EXPECT_FALSE(called);
  // One error for each of the four calls above.
  EXPECT_EQ(Log::Count(LogLevel::Error), 4);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "UI_InputWindow.Show_Static"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "UI_Blocker.Show_Static"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "UI_Blocker.Hide_Static"));
  Log::Clear();
}

}  // namespace
}  // namespace highscore_test
