// A choice kept under a preference key: it shows the stored choice, each click moves to the next
// one (round to the first after the last) and stores it, and a stored value it does not know
// shows the default choice without being overwritten until the learner picks.
#include "engine/ui/PreferenceChoice.h"

#include <gtest/gtest.h>

#include "engine/storage/PreferenceStore.h"
#include "tests/ui/UiFixture.h"

namespace ui_test {
namespace {

using askisi::PreferenceChoice;

class PreferenceChoiceTest : public UiTest {
 protected:
  PreferenceChoiceTest() { askisi::PreferenceStore::SetCurrent(&store); }
  ~PreferenceChoiceTest() override { askisi::PreferenceStore::SetCurrent(nullptr); }

  // A button with a label below it and the choice on it, wired as a scene file wires it.
  PreferenceChoice* Row(const std::string& key, int32_t defaultChoice = 0) {
    askisi::Button* b = AddButton("Choice", {640, 360}, {300, 80});
    askisi::SceneObject& o = b->Owner();
    Element("Text", {640, 360}, {280, 60}, &o)->AddComponent<askisi::TextLabel>();
    auto* c = o.AddComponent<PreferenceChoice>();
    c->preferenceKey = key;
    c->choices = {{"normal", "Κανονικά"}, {"large", "Μεγάλα"}, {"larger", "Πολύ μεγάλα"}};
    c->defaultChoice = defaultChoice;
    b->onClick.AddListener([c] { c->Next(); });
    Frame();
    return c;
  }
  std::string Shown(PreferenceChoice* c) {
    return c->Owner().Children()[0]->GetComponent<askisi::TextLabel>()->text;
  }
  askisi::PreferenceStore store;
};

TEST_F(PreferenceChoiceTest, EachClickStoresAndShowsTheNextChoiceRoundToTheFirst) {
  PreferenceChoice* c = Row("Appearance.TextSize");
  EXPECT_EQ(Shown(c), "Κανονικά");
  EXPECT_FALSE(store.HasKey("Appearance.TextSize")) << "showing a choice stores nothing";
  const char* values[] = {"large", "larger", "normal", "large"};
  const char* labels[] = {"Μεγάλα", "Πολύ μεγάλα", "Κανονικά", "Μεγάλα"};
  for (int i = 0; i < 4; ++i) {
    Click({640, 360});
    EXPECT_EQ(store.GetString("Appearance.TextSize"), values[i]);
    EXPECT_EQ(Shown(c), labels[i]);
  }
  c->Previous();
  EXPECT_EQ(store.GetString("Appearance.TextSize"), "normal");
  c->Choose(-1);
  EXPECT_EQ(store.GetString("Appearance.TextSize"), "larger");
}

TEST_F(PreferenceChoiceTest, TheStoredValueIsShownAndAnUnknownOneShowsTheDefault) {
  struct Case {
    const char* stored;
    int32_t defaultChoice;
    const char* shown;
  };
  for (Case k : {Case{"larger", 0, "Πολύ μεγάλα"}, Case{"tiny", 1, "Μεγάλα"}, Case{"", 2, "Πολύ μεγάλα"},
                 Case{"tiny", 7, "Κανονικά"}}) {
    SCOPED_TRACE(k.stored);
    store.SetString("Key", k.stored);
    PreferenceChoice* c = Row("Key", k.defaultChoice);
    EXPECT_EQ(Shown(c), k.shown);
    EXPECT_EQ(store.GetString("Key"), k.stored);
    engine.Destroy(&c->Owner());
    Frame();
  }
}

TEST_F(PreferenceChoiceTest, WithoutAKeyTheChoiceMovesButIsNotKeptAndSaysSo) {
  PreferenceChoice* c = Row("");
  Click({640, 360});
  EXPECT_EQ(Shown(c), "Μεγάλα");
  EXPECT_TRUE(store.All().empty());
  EXPECT_TRUE(askisi::Log::Contains(askisi::LogLevel::Warning, "no preferenceKey"));
}

}  // namespace
}  // namespace ui_test
