// The manager: set-up with and without saved states, the shared queries and the reset.
#include "tests/dragdrop/DragDropScene.h"

using namespace ddtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST_F(DragDropTest, StartRunsBeforeSetupThenInitThenAfterSetup) {
  DragDropScene& s = MakeScene();
  s.Panel("P", 300, 300);
  s.Object("A", 300, 300);
  std::vector<std::string> seen;
  // Runs while IdManager is still empty and DDM does not yet point at this manager, so a
  // BeforeSetup listener can rely on neither.
  s.ddm->BeforeSetup.AddListener([&] {
    seen.push_back("before:" + std::to_string(s.ddm->IdManager.size()) +
                   (DragDropManager::DDM.get() == s.ddm ? ":set" : ":unset"));
  });
  // at(0) throws when the registry has no entry, so this listener also proves that the registry
  // was built before AfterSetup fired.
  s.ddm->AfterSetup.AddListener([&] { seen.push_back("after:" + s.ddm->IdManager.at(0)); });
  s.Start();
  EXPECT_THAT(seen, ElementsAre("before:0:unset", "after:A"));
  EXPECT_EQ(DragDropManager::DDM.get(), s.ddm);
}

TEST_F(DragDropTest, StartSortsObjectsByTheirPlaceAmongSiblings) {
  DragDropScene& s = MakeScene();
  s.Object("A", 100, 600);
  s.Object("B", 200, 600);
  s.Object("C", 300, 600);
  // The list now reads C, B, A while the canvas children keep their creation order A, B, C. Start
  // therefore has something to sort, and the result can only come from the sibling order.
  std::swap(s.ddm->AllObjects[0], s.ddm->AllObjects[2]);
  s.Start();
  // ASSERT rather than EXPECT, because the lines below index the list and must not run on a
  // shorter one.
  ASSERT_EQ(s.ddm->AllObjects.size(), 3u);
  EXPECT_EQ(s.ddm->AllObjects[0]->Id, "A");
  EXPECT_EQ(s.ddm->AllObjects[1]->Id, "B");
  EXPECT_EQ(s.ddm->AllObjects[2]->Id, "C");
}

TEST_F(DragDropTest, SetupRecordsFirstPlacesAndRegistersObjectsStartingInsidePanels) {
  DragDropScene& s = MakeScene();
  s.Panel("P", 300, 300);
  s.Panel("Q", 700, 300);
  // P is 200 x 200 around (300, 300), so it spans 200 to 400 on both axes and contains (310, 320).
  // Q spans 600 to 800 in x, and F at y = 650 lies below or above both panels' range.
  ObjectSettings* a = s.Object("A", 310, 320);
  ObjectSettings* free = s.Object("F", 100, 650);
  a->ScaleOnDropped = true;
  a->DropScale = {2, 2, 1};
  s.Start();
  // The registry holds one entry per panel, in the order of AllPanels; an empty string marks a
  // panel without an object.
  EXPECT_THAT(s.ddm->IdManager, ElementsAre("A", ""));
  EXPECT_TRUE(a->DefaultPanel);
  EXPECT_TRUE(a->Dropped);
  EXPECT_TRUE(Near(a->FirstPos, {310, 320, 0}));
  EXPECT_TRUE(Near(a->FirstScale, {1, 1, 1}));  // recorded before the drop scale is applied
  EXPECT_TRUE(Near(DragDropScene::Scale(a), {2, 2, 1}));
  EXPECT_TRUE(Near(DragDropScene::Pos(a), {310, 320, 0}));  // not moved to the panel's centre
  EXPECT_FALSE(free->DefaultPanel);
  EXPECT_FALSE(free->Dropped);
  EXPECT_TRUE(store.All().empty());  // nothing is stored without saved states
}

TEST_F(DragDropTest, ObjectStartingInsideTwoOverlappingPanelsIsRegisteredOnBoth) {
  DragDropScene& s = MakeScene();
  s.Panel("P", 300, 300);
  s.Panel("Q", 350, 300);
  // P spans 200 to 400 in x and Q spans 250 to 450, so x = 330 lies in both.
  s.Object("A", 330, 300);
  s.Start();
  EXPECT_THAT(s.ddm->IdManager, ElementsAre("A", "A"));
  // With the same Id registered on two panels, the query answers with the later one in the list.
  EXPECT_EQ(DragDropManager::GetObjectPanel("A"), "Q");
}

TEST_F(DragDropTest, OfTwoObjectsStartingInOneOrdinaryPanelTheLaterHoldsItAndTheEarlierIsStuck) {
  DragDropScene& s = MakeScene();
  s.Panel("P", 300, 300);
  ObjectSettings* a = s.Object("A", 290, 300);
  ObjectSettings* b = s.Object("B", 310, 300);
  s.Start();
  EXPECT_TRUE(a->Dropped);
  EXPECT_TRUE(b->Dropped);
  // A is visited first and takes the entry, then B overwrites it. A's Dropped flag is not taken
  // back, which is why the flag and the registry disagree about A from here on.
  EXPECT_EQ(s.Entry("P"), "B");
  EXPECT_EQ(DragDropManager::GetObjectPanel("A"), "");
  s.Press(a);
  EXPECT_FALSE(s.Held(a));  // Dropped but registered nowhere: the pick-up test fails
  s.Press(b);
  EXPECT_TRUE(s.Held(b));
}

// --- saved states

TEST_F(DragDropTest, FirstRunWithSavedStatesStoresTheStackAtOnceAndDrawsItBottomToTop) {
  DragDropScene& s = MakeScene(true);
  s.Panel("Basket", 300, 300, ObjectReplace::MultiObjectMode);
  // B is created first, so AllObjects starts as B, A. Once A is moved to B's sibling index the
  // expected stack is A, B, which shows that the stack follows the sibling order and not the order
  // of creation.
  ObjectSettings* b = s.Object("B", 300, 300);
  ObjectSettings* a = s.Object("A", 310, 310);
  // Draw order A then B, so the set-up visits A first.
  a->Owner().SetSiblingIndex(b->Owner().SiblingIndex());
  s.Start();
  EXPECT_THAT(s.PanelById("Basket")->PanelIdManager, ElementsAre("A", "B"));
  // A stack is stored one entry per key: the panel's Id, "&&" and the index counted from 0 at the
  // bottom. The top entry is the one the registry shows for the panel.
  EXPECT_EQ(store.GetString("Basket&&0"), "A");
  EXPECT_EQ(store.GetString("Basket&&1"), "B");
  EXPECT_FALSE(store.HasKey("Basket&&2"));
  EXPECT_EQ(s.Entry("Basket"), "B");
  EXPECT_GT(b->Owner().SiblingIndex(), a->Owner().SiblingIndex());
  // Positions are only stored once something moves.
  EXPECT_FALSE(store.HasKey("AX"));
  EXPECT_FALSE(store.HasKey("BX"));
}

TEST_F(DragDropTest, LaterRunPlacesObjectsFromSavedPositionsAndRestoresStacks) {
  // Stands in for an earlier run: a position is stored as two floats under the object's Id
  // followed by X and Y. A's saved point (700, 310) lies inside Basket, while B's (1000, 600) lies
  // outside both panels.
  store.SetFloat("AX", 700);
  store.SetFloat("AY", 310);
  store.SetFloat("BX", 1000);
  store.SetFloat("BY", 600);
  store.SetString("Basket&&0", "A");
  DragDropScene& s = MakeScene(true);
  s.Panel("P", 300, 300);
  s.Panel("Basket", 700, 300, ObjectReplace::MultiObjectMode);
  ObjectSettings* a = s.Object("A", 100, 650);
  ObjectSettings* b = s.Object("B", 300, 300);  // starts inside P, saved outside every panel
  b->ScaleOnDropped = true;
  b->DropScale = {2, 2, 1};
  s.Start();
  EXPECT_TRUE(Near(DragDropScene::Pos(a), {700, 310, 0}));
  EXPECT_TRUE(a->Dropped);
  // DefaultPanel tells whether the object's place in the scene lies in a panel, whatever was
  // saved. A starts at (100, 650), outside, so it stays false although A is restored onto Basket;
  // B below is the reverse case.
  EXPECT_FALSE(a->DefaultPanel);
  EXPECT_THAT(s.PanelById("Basket")->PanelIdManager, ElementsAre("A"));
  EXPECT_EQ(s.Entry("Basket"), "A");
  EXPECT_TRUE(Near(DragDropScene::Pos(b), {1000, 600, 0}));
  EXPECT_TRUE(b->DefaultPanel);  // it started inside P
  EXPECT_FALSE(b->Dropped);
  // B has a drop scale and starts inside P, yet its saved place is off the panels, so neither the
  // scale nor an entry on P may remain.
  EXPECT_TRUE(Near(DragDropScene::Scale(b), {1, 1, 1}));
  EXPECT_EQ(s.Entry("P"), "");
  EXPECT_TRUE(Near(b->FirstPos, {300, 300, 0}));  // the first position is the scene's
}

// A piece dropped on an ordinary panel in one run is back on that panel in the next: placed at its
// stored position, registered on the panel, counted as dropped and scaled as a dropped piece.
TEST_F(DragDropTest, APieceSavedOnAnOrdinaryPanelIsBackOnItAtTheNextRun) {
  {
    // The reference is valid only inside this block: the next MakeScene destroys this scene, while
    // the store belongs to the fixture and carries the saved position over.
    DragDropScene& first = MakeScene(true);
    first.Panel("P", 300, 300);
    first.Panel("Q", 700, 300);
    first.Object("A", 100, 650);
    first.Object("B", 200, 650);
    first.Start();
    first.DragOnto("A", "Q");
    ASSERT_EQ(first.Entry("Q"), "A");
  }
  DragDropScene& s = MakeScene(true);
  s.Panel("P", 300, 300);
  s.Panel("Q", 700, 300);
  ObjectSettings* a = s.Object("A", 100, 650);
  ObjectSettings* b = s.Object("B", 200, 650);
  // The drop scale is set in the second run only, so the scale checked below must have been
  // applied by the set-up when it put A back on Q.
  a->ScaleOnDropped = true;
  a->DropScale = {2, 2, 1};
  s.Start();
  EXPECT_TRUE(Near(DragDropScene::Pos(a), {700, 300, 0}));
  EXPECT_EQ(s.Entry("Q"), "A");
  EXPECT_EQ(s.Entry("P"), "");
  EXPECT_TRUE(a->Dropped);
  EXPECT_FALSE(a->DefaultPanel);
  EXPECT_TRUE(Near(DragDropScene::Scale(a), {2, 2, 1}));
  // The piece never moved keeps its scene position and stays off every panel.
  EXPECT_TRUE(Near(DragDropScene::Pos(b), {200, 650, 0}));
  EXPECT_FALSE(b->Dropped);
  // The restored piece answers the panel's rules as a dropped one does: a newcomer replaces it.
  s.DragOnto("B", "Q");
  // Q was made with the helper's default, ObjectReplace::Allowed, so B takes the entry from A
  // instead of being refused.
  EXPECT_EQ(s.Entry("Q"), "B");
}

TEST_F(DragDropTest, StoredStackLoadsPastGapsUpToTheNumberOfObjects) {
  // stored lists index and Id pairs to write under the Basket keys, objects is how many pieces O0,
  // O1 and so on to create, stack is the expected list and registered the expected entry for
  // Basket.
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> stored;
    int objects;
    std::vector<std::string> stack;
    std::string registered;
  };
  // The number of objects limits the indices read. With 3 objects, indices 0 to 2 are tried and
  // the gap at 1 is skipped; with 2 objects, the entry at index 2 is left out. An Id without an
  // object stays in the stack, but the registry takes the highest entry that does name one, here
  // O1 below Gone.
  const std::vector<Case> cases = {
      {"gap at index 1", {{0, "O0"}, {2, "O2"}}, 3, {"O0", "O2"}, "O2"},
      {"more entries than objects", {{0, "O0"}, {1, "O1"}, {2, "O0"}}, 2, {"O0", "O1"}, "O1"},
      {"top names no object", {{0, "O1"}, {1, "Gone"}}, 2, {"O1", "Gone"}, "O1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.reset();
    // The store outlives the scene, so keys from one case would otherwise still be there for the
    // next.
    store.DeleteAll();
    for (auto& [k, v] : c.stored)
      store.SetString("Basket&&" + std::to_string(k), v);
    DragDropScene& s = MakeScene(true);
    s.Panel("Basket", 700, 300, ObjectReplace::MultiObjectMode);
    // The pieces stand at y = 650, outside Basket's 200 to 400, so whatever the stack holds comes
    // from the store and not from where they start.
    for (int i = 0; i < c.objects; ++i)
      s.Object("O" + std::to_string(i), 100 + 100.0f * i, 650);
    s.Start();
    EXPECT_EQ(s.PanelById("Basket")->PanelIdManager, c.stack);
    EXPECT_EQ(s.Entry("Basket"), c.registered);
  }
}

TEST_F(DragDropTest, SavedPositionForAnObjectWithoutIdIsAnErrorAndLeavesItUnregistered) {
  // With an empty Id the position keys shrink to plain X and Y, so this is what a saved position
  // for such an object looks like.
  store.SetFloat("X", 700);
  store.SetFloat("Y", 300);
  DragDropScene& s = MakeScene(true);
  s.Panel("P", 300, 300);
  // The helper names an object without an Id "Unnamed", which is the name the expected error
  // message quotes.
  ObjectSettings* o = s.Object("", 300, 300);
  s.Start();
  EXPECT_TRUE(askisi::Log::Contains(askisi::LogLevel::Error,
                                    "Set the Id of <Unnamed> Object to use save system with it!"));
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {300, 300, 0}));
  EXPECT_TRUE(o->DefaultPanel);
  // The object lies inside P and DefaultPanel says so, but after the error it is neither marked as
  // dropped nor entered on P.
  EXPECT_FALSE(o->Dropped);
  EXPECT_EQ(s.Entry("P"), "");
}

TEST_F(DragDropTest, DropsStoreThePositionAndTheStackUnderTheirKeys) {
  DragDropScene& s = MakeScene(true);
  s.Panel("Basket", 700, 300, ObjectReplace::MultiObjectMode);
  s.Panel("Free", 300, 300);
  s.Object("Apple", 100, 650);
  s.Object("Pear", 200, 650);
  s.Start();
  s.DragOnto("Apple", "Basket");
  s.DragOnto("Pear", "Basket");
  EXPECT_FLOAT_EQ(store.GetFloat("AppleX", -1), 700);
  EXPECT_FLOAT_EQ(store.GetFloat("AppleY", -1), 300);
  EXPECT_EQ(store.GetString("Basket&&0"), "Apple");
  EXPECT_EQ(store.GetString("Basket&&1"), "Pear");
  s.DragOnto("Pear", "Free");
  // Taking Pear off the top removes its key and leaves Apple's index unchanged. Free is an
  // ordinary panel, so Pear's new place is recorded by its position alone.
  EXPECT_FALSE(store.HasKey("Basket&&1"));
  EXPECT_EQ(store.GetString("Basket&&0"), "Apple");
  EXPECT_FLOAT_EQ(store.GetFloat("PearX", -1), 300);
  EXPECT_FLOAT_EQ(store.GetFloat("PearY", -1), 300);
  std::vector<std::string> keys;
  for (auto& e : store.All())
    keys.push_back(e.key);
  // Checks the complete key list in this order, so a leftover stack key or a list stored for Free
  // would fail here.
  EXPECT_THAT(keys, ElementsAre("AppleX", "AppleY", "Basket&&0", "PearX", "PearY"));
}

// --- shared queries

TEST_F(DragDropTest, SharedQueriesFindPanelsObjectsAndStacks) {
  DragDropScene& s = MakeScene();
  s.Panel("Basket", 700, 300, ObjectReplace::MultiObjectMode);
  s.Panel("Plate", 300, 300);
  s.Object("A", 700, 300);
  s.Object("B", 710, 300);
  s.Object("C", 300, 300);
  s.Start();
  EXPECT_EQ(DragDropManager::GetPanelObject("Basket"), "B");
  EXPECT_EQ(DragDropManager::GetPanelObject("Plate"), "C");
  EXPECT_EQ(DragDropManager::GetPanelObject("Nowhere"), "");
  EXPECT_EQ(DragDropManager::GetObjectPanel("A"), "Basket");  // below the top of the stack
  EXPECT_EQ(DragDropManager::GetObjectPanel("C"), "Plate");
  EXPECT_EQ(DragDropManager::GetObjectPanel("Nobody"), "");
  EXPECT_THAT(DragDropManager::GetPanelObjects("Basket"), ElementsAre("A", "B"));
  // An ordinary panel keeps no list even while it holds C, so an empty result does not mean that
  // the panel is empty or unknown; GetPanelObject is the query that shows C.
  EXPECT_THAT(DragDropManager::GetPanelObjects("Plate"), IsEmpty());
  EXPECT_THAT(DragDropManager::GetPanelObjects("Nowhere"), IsEmpty());
  // A copy: changing it leaves the stack alone.
  auto copy = DragDropManager::GetPanelObjects("Basket");
  copy.clear();
  EXPECT_EQ(s.PanelById("Basket")->PanelIdManager.size(), 2u);
}

TEST_F(DragDropTest, SharedQueriesOnPanelsSharingAnIdAnswerForTheLastOne) {
  DragDropScene& s = MakeScene();
  s.Panel("Twin", 300, 300);
  s.Panel("Twin", 700, 300);
  s.Object("A", 300, 300);
  s.Start();
  // A lies on the first Twin. The query answers for the second, which is empty.
  EXPECT_EQ(DragDropManager::GetPanelObject("Twin"), "");
  EXPECT_EQ(DragDropManager::GetObjectPanel("A"), "Twin");
}

TEST_F(DragDropTest, SharedOperationsAreRegisteredForScripts) {
  DragDropScene& s = MakeScene();
  s.Panel("P", 300, 300);
  s.Object("A", 300, 300);
  s.Start();
  // The lookup works because the scene's constructor registers the types, so a scene has to be
  // made first.
  const askisi::TypeDesc* type = askisi::TypeRegistry::Get().Find("DragDropManager");
  ASSERT_NE(type, nullptr);
  for (const char* name : {"ResetScene", "GetPanelObject", "GetObjectPanel", "GetPanelObjects"})
    EXPECT_NE(type->FindStatic(name), nullptr) << name;
  askisi::Json r = type->FindStatic("GetPanelObject")->invoke({"P"}, askisi::DefaultValueContext());
  EXPECT_EQ(r, "A");
  r = type->FindStatic("GetPanelObjects")->invoke({"P"}, askisi::DefaultValueContext());
  // P holds A but is an ordinary panel, so scripts receive an empty array, not null.
  EXPECT_EQ(r, askisi::Json::array());
  const askisi::TypeDesc* ai = askisi::TypeRegistry::Get().Find("AIManager");
  ASSERT_NE(ai, nullptr);
  EXPECT_NE(ai->FindStatic("AIDragDrop"), nullptr);
}

// --- reset

TEST_F(DragDropTest, ResetPutsObjectsBackAndRebuildsTheRegistry) {
  DragDropScene& s = MakeScene();
  s.Panel("Basket", 700, 300, ObjectReplace::MultiObjectMode);
  s.Panel("Plate", 300, 300);
  ObjectSettings* a = s.Object("A", 100, 650);
  ObjectSettings* b = s.Object("B", 300, 300);  // starts on Plate
  ObjectSettings* c = s.Object("C", 300, 650);
  a->ScaleOnDropped = true;
  a->DropScale = {2, 2, 1};
  s.Start();
  s.DragOnto("A", "Basket");
  s.DragOnto("B", "Basket");
  // Plate is free again by now, since B was dragged to Basket just before. The reset thus has to
  // remove C from Plate and give the entry back to B.
  s.DragOnto("C", "Plate");
  ASSERT_THAT(s.PanelById("Basket")->PanelIdManager, ElementsAre("A", "B"));
  ASSERT_TRUE(Near(DragDropScene::Scale(a), {2, 2, 1}));

  DragDropManager::ResetScene();
  EXPECT_TRUE(Near(DragDropScene::Pos(a), {100, 650, 0}));
  EXPECT_TRUE(Near(DragDropScene::Pos(b), {300, 300, 0}));
  EXPECT_TRUE(Near(DragDropScene::Pos(c), {300, 650, 0}));
  EXPECT_TRUE(Near(DragDropScene::Scale(a), {1, 1, 1}));
  EXPECT_FALSE(a->Dropped);
  EXPECT_FALSE(c->Dropped);
  EXPECT_TRUE(b->Dropped);  // registered again on the panel it starts in
  // Basket comes first in AllPanels and is empty after the reset; Plate comes second and holds B
  // again.
  EXPECT_THAT(s.ddm->IdManager, ElementsAre("", "B"));
  EXPECT_THAT(s.PanelById("Basket")->PanelIdManager, IsEmpty());
  // Drawing order among the objects is the starting one again.
  EXPECT_LT(a->Owner().SiblingIndex(), b->Owner().SiblingIndex());
  EXPECT_LT(b->Owner().SiblingIndex(), c->Owner().SiblingIndex());
}

// A reset used to leave the stored stacks in place, so the set-up that follows (and every later
// start) brought the old stack back although every piece was back at its first position.
TEST_F(DragDropTest, ResetWithSavedStatesClearsTheStoredPanelLists) {
  {
    DragDropScene& s = MakeScene(true);
    s.Panel("Basket", 700, 300, ObjectReplace::MultiObjectMode);
    s.Object("A", 100, 650);
    s.Object("B", 200, 650);
    s.Start();
    s.DragOnto("A", "Basket");
    s.DragOnto("B", "Basket");
    ASSERT_TRUE(store.HasKey("Basket&&1"));
    DragDropManager::ResetScene();
    EXPECT_FALSE(store.HasKey("Basket&&0"));
    EXPECT_FALSE(store.HasKey("Basket&&1"));
    EXPECT_THAT(s.PanelById("Basket")->PanelIdManager, IsEmpty());
    EXPECT_EQ(s.Entry("Basket"), "");
    // The reset does not delete the position keys: it stores the first position, so a restart
    // places A at (100, 650).
    EXPECT_FLOAT_EQ(store.GetFloat("AX"), 100);
    EXPECT_FLOAT_EQ(store.GetFloat("AY"), 650);
  }
  // A restart on the same store shows the reset state.
  DragDropScene& s = MakeScene(true);
  s.Panel("Basket", 700, 300, ObjectReplace::MultiObjectMode);
  ObjectSettings* a = s.Object("A", 100, 650);
  s.Object("B", 200, 650);
  s.Start();
  EXPECT_THAT(s.PanelById("Basket")->PanelIdManager, IsEmpty());
  EXPECT_EQ(s.Entry("Basket"), "");
  EXPECT_TRUE(Near(DragDropScene::Pos(a), {100, 650, 0}));
  EXPECT_FALSE(a->Dropped);
}

TEST_F(DragDropTest, ResetWithSavedStatesGivesPiecesStartingInAStackTheirFirstRunStack) {
  DragDropScene& s = MakeScene(true);
  s.Panel("Basket", 700, 300, ObjectReplace::MultiObjectMode);
  s.Panel("Plate", 300, 300);
  s.Object("A", 700, 300);
  s.Object("B", 710, 300);
  s.Object("C", 100, 650);
  s.Start();
  s.DragOnto("B", "Plate");
  s.DragOnto("C", "Basket");
  // A and B start in Basket as A, B. B leaves for Plate and C is dropped on top, which gives A, C.
  ASSERT_THAT(s.PanelById("Basket")->PanelIdManager, ElementsAre("A", "C"));
  DragDropManager::ResetScene();
  // C goes back outside the panels and B returns to its start in Basket, so the list, its stored
  // keys and the entry on top match a first run again.
  EXPECT_THAT(s.PanelById("Basket")->PanelIdManager, ElementsAre("A", "B"));
  EXPECT_EQ(s.Entry("Basket"), "B");
  EXPECT_EQ(s.Entry("Plate"), "");
  EXPECT_EQ(store.GetString("Basket&&0"), "A");
  EXPECT_EQ(store.GetString("Basket&&1"), "B");
  EXPECT_FALSE(s.ObjectById("C")->Dropped);
}

}  // namespace
