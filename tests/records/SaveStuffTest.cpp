// SaveStuff: the stored name at start, SaveThis, and what typing alone does not change.
#include "game/records/SaveStuff.h"

#include "engine/storage/TextFile.h"
#include "engine/ui/TextInputField.h"
#include "game/records/Main.h"
#include "tests/records/RecordsFixture.h"

namespace records_test {
namespace {

using SaveStuffTest = RecordsTest;

// NameEntry / Field (the input field); SaveStuff on NameEntry; optionally a writer after it.
void NameScene(askisi::Scene& s, bool withWriter) {
  askisi::SceneObject* entry = Add(s, "NameEntry");
  auto* field = Add(s, "Field", entry)->AddComponent<askisi::TextInputField>();
  entry->AddComponent<SaveStuff>()->inputText = field;
  if (withWriter) Add(s, "Writer", nullptr, false)->AddComponent<Main>();
}

askisi::TextInputField& Field(askisi::Engine& engine) {
  return *engine.Find("NameEntry/Field")->GetComponent<askisi::TextInputField>();
}

TEST_F(SaveStuffTest, OnAFirstRunTheFieldAndTheSharedNameAreEmpty) {
  SaveStuff::tutorialText = "left over";  // the start replaces whatever the shared value held
  Install([](askisi::Scene& s) { NameScene(s, false); });
  EXPECT_EQ(Field(engine).text, "");
  EXPECT_EQ(SaveStuff::tutorialText, "");
}

TEST_F(SaveStuffTest, ASavedNameComesBackAfterARestartAndGoesIntoTheNextRecord) {
  Install([](askisi::Scene& s) { NameScene(s, false); });
  Field(engine).AppendText("Maria");
  engine.Find("NameEntry")->GetComponent<SaveStuff>()->SaveThis();
  EXPECT_EQ(SaveStuff::tutorialText, "Maria");
  EXPECT_EQ(store.GetString("tutorialTextKeyName", "?"), "Maria");

  SaveStuff::tutorialText.clear();  // a new run of the application
  Install([](askisi::Scene& s) { NameScene(s, true); });
  EXPECT_EQ(Field(engine).text, "Maria");
  EXPECT_EQ(SaveStuff::tutorialText, "Maria");
  EXPECT_EQ(askisi::ReadAllLines(PathOf("/Log.txt")).at(2), "Maria");
}

TEST_F(SaveStuffTest, TypingWithoutSavingChangesNeitherTheSharedNameNorTheStore) {
  store.SetString("tutorialTextKeyName", "Maria");
  Install([](askisi::Scene& s) { NameScene(s, false); });
  Field(engine).AppendText("Nikos");
  EXPECT_EQ(SaveStuff::tutorialText, "Maria");
  EXPECT_EQ(store.GetString("tutorialTextKeyName"), "Maria");
}

}  // namespace
}  // namespace records_test
