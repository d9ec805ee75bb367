// Drop panels: the multi-object stack and its stored copy.
#include "tests/dragdrop/DragDropScene.h"

using namespace ddtest;
using ::testing::ElementsAre;

namespace {

// Reads the first ten keys and returns what is stored, with "-" for a missing key. Trailing gaps
// are trimmed but inner ones remain: keys 0 and 2 alone give {"A", "-", "C"}. A hole or a leftover
// key above the top therefore shows up in a comparison.
std::vector<std::string> StoredStack(askisi::PreferenceStore& store, const std::string& panelId) {
  std::vector<std::string> out;
  for (int k = 0; k < 10; ++k) {
    std::string key = PanelSettings::StackKey(panelId, k);
    out.push_back(store.HasKey(key) ? store.GetString(key) : "-");
  }
  while (!out.empty() && out.back() == "-")
    out.pop_back();
  return out;
}

// Stored stacks are found again by these exact keys, so a change of format would lose them. The
// index starts at 0 without padding, and an empty panel id is accepted.
TEST(PanelSettingsKeys, StackKeysJoinPanelIdAndDecimalIndexWithTwoAmpersands) {
  EXPECT_EQ(PanelSettings::StackKey("Basket", 0), "Basket&&0");
  EXPECT_EQ(PanelSettings::StackKey("Basket", 12), "Basket&&12");
  EXPECT_EQ(PanelSettings::StackKey("Φρούτα", 3), "Φρούτα&&3");
  EXPECT_EQ(PanelSettings::StackKey("", 1), "&&1");
}

TEST_F(DragDropTest, TakingTheTopOffDeletesOnlyItsKey) {
  DragDropScene& s = MakeScene(true);
  PanelSettings* basket = s.Panel("Basket", 700, 300, ObjectReplace::MultiObjectMode);
  s.Object("A", 700, 300);
  s.Object("B", 710, 300);
  s.Start();
  // Both objects start inside the basket, and Start stacks them in order of creation, so B is on
  // top.
  ASSERT_THAT(StoredStack(store, "Basket"), ElementsAre("A", "B"));
  basket->RemoveMultiObject("B");
  EXPECT_THAT(basket->PanelIdManager, ElementsAre("A"));
  EXPECT_THAT(StoredStack(store, "Basket"), ElementsAre("A"));
}

// Taking off an entry below the top used to delete the top's key and leave the removed entry
// stored, so the next start loaded a different stack from the one in play.
TEST_F(DragDropTest, RemovingAnEntryBelowTheTopRewritesTheStoredStack) {
  struct Case {
    const char* name;
    std::string remove;
    std::vector<std::string> stack;
  };
  // Entries above the removed one move down a key. Without A, B goes to key 0, C to key 1, and key
  // 2 is deleted. An absent id changes neither copy.
  const std::vector<Case> cases = {
      {"bottom", "A", {"B", "C"}},
      {"middle", "B", {"A", "C"}},
      {"top", "C", {"A", "B"}},
      {"absent", "Z", {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old scene goes first and its stored values next, so the new scene starts from an empty
    // store and cannot pick up the last row's stack.
    scene.reset();
    store.DeleteAll();
    DragDropScene& s = MakeScene(true);
    PanelSettings* basket = s.Panel("Basket", 700, 300, ObjectReplace::MultiObjectMode);
    s.Object("A", 700, 300);
    s.Object("B", 705, 300);
    s.Object("C", 710, 300);
    s.Start();
    basket->RemoveMultiObject(c.remove);
    EXPECT_EQ(basket->PanelIdManager, c.stack);
    EXPECT_EQ(StoredStack(store, "Basket"), c.stack);
  }
}

TEST_F(DragDropTest, StackListsAreKeptInMemoryOnlyWithoutSavedStates) {
  DragDropScene& s = MakeScene(false);
  PanelSettings* basket = s.Panel("Basket", 700, 300, ObjectReplace::MultiObjectMode);
  s.Start();
  basket->SetMultiObject("A");
  basket->SetMultiObject("A");  // no test for duplicates
  EXPECT_THAT(basket->PanelIdManager, ElementsAre("A", "A"));
  EXPECT_TRUE(store.All().empty());
  // One call takes off one matching entry, so A, A becomes A and not an empty list.
  basket->RemoveMultiObject("A");
  EXPECT_THAT(basket->PanelIdManager, ElementsAre("A"));
  // SaveObjectsList writes whether or not states are saved.
  basket->SaveObjectsList();
  EXPECT_EQ(store.GetString("Basket&&0"), "A");
}

// The call raises the event directly, with no object involved. A count of 1 also shows that Start
// does not raise it.
TEST_F(DragDropTest, SetupPanelEventsInvokesTheDropEvent) {
  DragDropScene& s = MakeScene();
  PanelSettings* p = s.Panel("P", 300, 300);
  int calls = 0;
  p->OnObjectDropped.AddListener([&] { ++calls; });
  s.Start();
  p->SetupPanelEvents();
  EXPECT_EQ(calls, 1);
}

}  // namespace
