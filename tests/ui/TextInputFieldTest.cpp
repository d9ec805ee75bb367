// TextInputField typing: a long text in one call, the character limit,
// and the label and listeners following each character.
#include "engine/ui/TextInputField.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/TextLabel.h"

using namespace askisi;

namespace {

class TextInputFieldTest : public ::testing::Test {
 protected:
  TextInputFieldTest() {
    SceneObject* o = engine.CreateUiObject("Name");
    field = o->AddComponent<TextInputField>();
    label = engine.CreateUiObject("Text", o)->AddComponent<TextLabel>();
    placeholder = engine.CreateUiObject("Placeholder", o);
    field->textComponent = label;
    field->placeholder = placeholder;
  }
  Engine engine;
  TextInputField* field = nullptr;
  TextLabel* label = nullptr;
  SceneObject* placeholder = nullptr;
};

// How long typing takes, against the text's length, is bench_typing's figure; here a long text in
// one call must arrive whole, in the label too, with one change told per character.
TEST_F(TextInputFieldTest, ALongTextTypedInOneCallArrivesWholeWithAChangeForEachCharacter) {
  std::string typed;
  for (int i = 0; i < 400000; ++i)
    typed += i % 50 == 49 ? " " : "λ";
  int changes = 0;
  field->onValueChanged.AddListener([&] { ++changes; });
  field->AppendText(typed);
  EXPECT_EQ(field->text, typed);
  EXPECT_EQ(label->text, typed);
  EXPECT_EQ(changes, 400000);
  EXPECT_FALSE(placeholder->ActiveSelf());
}

TEST_F(TextInputFieldTest, TheLimitCountsCharactersAcrossCallsAndZeroMeansNone) {
  struct Row {
    int limit;
    const char* before;  // set from code, past the limit or not
    std::vector<const char*> calls;
    const char* expected;
  };
  const Row rows[] = {
      {3, "", {"αβγδ"}, "αβγ"},
      {3, "", {"α", "β", "γ", "δ"}, "αβγ"},  // one character per call, as a frame's typing
      {4, "Αν", {"να", "ς"}, "Αννα"},
      {2, "αβγ", {"δ"}, "αβγ"},  // text set past the limit gains nothing and loses nothing
      {0, "", {"Καλημέρα", " ", "σου"}, "Καλημέρα σου"},
      {5,
       "",
       {"a\tb\nc\x7f"
        "d"},
       "abcd"},  // control characters are keys, not text
  };
  for (const Row& row : rows) {
    field->characterLimit = row.limit;
    field->SetText(row.before);
    for (const char* c : row.calls)
      field->AppendText(c);
    EXPECT_EQ(field->text, row.expected) << "limit " << row.limit << ", before '" << row.before << "'";
    EXPECT_EQ(label->text, row.expected);
  }
}

TEST_F(TextInputFieldTest, ListenersSeeEachCharacterAndMayChangeTheText) {
  std::vector<std::string> seen;
  field->onValueChanged.AddListener([&] {
    seen.push_back(field->text + "/" + label->text);
    if (field->text == "ab") field->SetText("");  // a listener that clears the field
  });
  field->AppendText("abc");
  EXPECT_EQ(seen, (std::vector<std::string>{"a/a", "ab/ab", "/", "c/c"}));
  EXPECT_EQ(field->text, "c");
  EXPECT_EQ(label->text, "c") << "the label follows the text after a listener replaced it";
}

}  // namespace
