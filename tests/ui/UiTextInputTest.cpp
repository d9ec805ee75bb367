// Text input fields: typing through the frame loop, the character limit, validation, UTF-8
// backspace, focus by pointer and keys, and the placeholder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/TextInputField.h"
#include "tests/ui/UiFixture.h"

using namespace askisi;

namespace {

class TextInputTest : public ui_test::UiTest {
 protected:
  TextInputTest() {
    SceneObject* o = Element("Name", {640, 400}, {400, 60});
    o->AddComponent<Image>();
    field = o->AddComponent<TextInputField>();
    label = Element("Text", {200, 30}, {400, 60}, o)->AddComponent<TextLabel>();
    placeholder = Element("Placeholder", {200, 30}, {400, 60}, o);
    placeholder->AddComponent<TextLabel>()->text = "Όνομά σου";
    field->textComponent = label;
    field->placeholder = placeholder;
    field->onValueChanged.AddListener([this] { changes.push_back(field->text); });
    field->onEndEdit.AddListener([this] { ++endEdits; });
    AddButton("Save", {640, 200});
    engine.RunPendingStarts();
  }
  void Type(const std::string& utf8) {
    engine.input.AddTypedText(utf8);
    Frame();
  }

  TextInputField* field = nullptr;
  TextLabel* label = nullptr;
  SceneObject* placeholder = nullptr;
  std::vector<std::string> changes;
  int endEdits = 0;
};

TEST_F(TextInputTest, LimitCountsCharactersNotBytes) {
  struct Case {
    int limit;
    const char* typed;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{{3, "ABCD", "ABC"},
                                         {2, "Αβγ", "Αβ"},  // two-byte letters count once each
                                         {0, "Καλημέρα σου", "Καλημέρα σου"},
                                         {4, "ab\ncd", "abcd"}}) {  // control characters are keys, not text
    field->SetText("");
    field->characterLimit = c.limit;
    Click({640, 400});
    ASSERT_TRUE(field->focused);
    Type(c.typed);
    EXPECT_EQ(field->text, c.expected) << "limit " << c.limit;
    EXPECT_EQ(label->text, c.expected) << "the label shows the field's text";
  }
}

TEST_F(TextInputTest, ValidationHookSeesTextAndIndexAndMayRefuse) {
  std::vector<std::string> seen;
  field->onValidateInput = [&](const std::string& text, int index, char32_t c) -> char32_t {
    seen.push_back(text + "|" + std::to_string(index));
    if (c >= U'0' && c <= U'9') return 0;
    if (c == U'σ') return U'ς';  // a hook may also change the character
    return c;
  };
  field->ActivateInputField();
  Type("a1b2σ");
  EXPECT_EQ(field->text, "abς");
  EXPECT_EQ(seen, (std::vector<std::string>{"|0", "a|1", "a|1", "ab|2", "ab|2"}));
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abς"})) << "one change per accepted character";
}

TEST_F(TextInputTest, BackspaceRemovesAWholeUtf8Character) {
  field->ActivateInputField();
  Type("Αβ");
  ASSERT_EQ(field->text, "Αβ");
  engine.input.Tap("Backspace");
  Frame();
  EXPECT_EQ(field->text, "Α");
  engine.input.Tap("Backspace");
  Frame();
  EXPECT_EQ(field->text, "");
  engine.input.Tap("Backspace");
  Frame();
  EXPECT_EQ(field->text, "");
  EXPECT_EQ(changes, (std::vector<std::string>{"Α", "Αβ", "Α", ""}))
      << "backspace on nothing changes nothing";
  field->SetText("€x");  // three bytes, then one
  field->Backspace();
  field->Backspace();
  EXPECT_EQ(field->text, "");
}

// A frame's typing is applied in order, every Backspace of it; one that comes only as a key (a
// script's press) deletes one character, and one that comes both ways is not counted twice.
TEST_F(TextInputTest, EveryBackspaceOfAFrameDeletesInOrder) {
  struct Case {
    const char* before;
    const char* typed;
    bool keyDown;
    const char* after;
  };
  const Case cases[] = {
      {"", "Αβγ\b\b", true, "Α"},
      {"", "Αβγ\b\bδ", true, "Αδ"},
      {"Αβ", "\b\b\bκ", false, "κ"},  // more than there is, then a letter
      {"Αβγ", "", true, "Αβ"},        // the key alone
  };
  for (const Case& c : cases) {
    field->ActivateInputField();
    field->SetText(c.before);
    engine.input.AddTypedText(c.typed);
    if (c.keyDown) engine.input.Tap("Backspace");
    Frame();
    EXPECT_EQ(field->text, c.after) << c.before << " + " << c.typed;
    Frame();
  }
}

TEST_F(TextInputTest, FocusFollowsClicksReturnAndPressesElsewhere) {
  Frame();
  EXPECT_TRUE(placeholder->ActiveSelf()) << "shown while empty";
  Type("x");
  EXPECT_EQ(field->text, "") << "typing goes nowhere until the field has focus";

  Click({640, 400});
  EXPECT_TRUE(field->focused);
  EXPECT_EQ(SelectedName(), "Name");
  Type("Ελένη");
  EXPECT_FALSE(placeholder->ActiveSelf());
  // While editing, Space and Return are the field's: Submit does not reach the selection, and
  // arrows do not move it.
  eventSystem->SetSelected(engine.Find("Save"));
  engine.input.Tap("Space");
  engine.input.Tap("LeftArrow");
  engine.input.AddTypedText(" ");
  Frame();
  EXPECT_EQ(clicked, "");
  EXPECT_EQ(SelectedName(), "Save");
  EXPECT_EQ(field->text, "Ελένη ");

  Tap("Return");
  EXPECT_FALSE(field->focused);
  EXPECT_EQ(endEdits, 1);
  Tap("Return");
  EXPECT_EQ(clicked, "Save;") << "once editing has ended, Return is Submit again";
  EXPECT_EQ(endEdits, 1);

  Click({640, 400});
  ASSERT_TRUE(field->focused);
  Click({640, 200});  // the press elsewhere ends editing; the click still clicks
  EXPECT_FALSE(field->focused);
  EXPECT_EQ(endEdits, 2);
  EXPECT_EQ(clicked, "Save;Save;");

  // Text written directly (a script's `set`) shows, and empties bring the placeholder back.
  field->text = "";
  Frame();
  EXPECT_TRUE(placeholder->ActiveSelf());
  EXPECT_EQ(label->text, "");
  // Closing the window a field is in abandons the edit: focus goes, but it was not finished.
  Click({640, 400});
  ASSERT_TRUE(field->focused);
  field->Owner().SetActive(false);
  EXPECT_FALSE(field->focused);
  EXPECT_EQ(endEdits, 2);
}

}  // namespace
