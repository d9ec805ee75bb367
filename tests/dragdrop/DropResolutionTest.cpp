// Drop resolution: where the object ends, what becomes of an occupant, how the registry and the
// stacks change, the scale after a drop, filters, overlapping panels and failed drops.
#include "tests/dragdrop/DragDropScene.h"

using namespace ddtest;
using ::testing::ElementsAre;

namespace {

// Panel P at (300, 300) and panel I at (800, 300), both 200 x 200; pieces start in a row at the top.
constexpr Vec3 kP{300, 300, 0};
constexpr Vec3 kI{800, 300, 0};

// Crosses the panel's ObjectPosition with the object's ReturnObject and StayDroppedPos.
// PanelPosition wins over both flags in the rows listed. Under the other two settings ReturnObject
// sends the object back to its pick-up position, and StayDroppedPos matters just under
// UseObjectSettings, where it chooses between the release point and the panel centre.
TEST_F(DragDropTest, FinalPositionOfTheDroppedObject) {
  struct Case {
    ObjectPosStates position;
    bool returnObject;
    bool stayDroppedPos;
    Vec3 ends;
  };
  const Vec3 released{830, 340, 0};
  const Vec3 pickUp{100, 650, 0};
  const std::vector<Case> cases = {
      {ObjectPosStates::UseObjectSettings, false, false, kI},
      {ObjectPosStates::UseObjectSettings, false, true, released},
      {ObjectPosStates::UseObjectSettings, true, false, pickUp},
      {ObjectPosStates::UseObjectSettings, true, true, pickUp},
      {ObjectPosStates::DroppedPosition, false, false, released},
      {ObjectPosStates::DroppedPosition, false, true, released},
      {ObjectPosStates::DroppedPosition, true, false, pickUp},
      {ObjectPosStates::PanelPosition, false, false, kI},
      {ObjectPosStates::PanelPosition, false, true, kI},
      {ObjectPosStates::PanelPosition, true, false, kI},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "position " << static_cast<int>(c.position) << " return "
                                      << c.returnObject << " stay " << c.stayDroppedPos);
    DragDropScene& s = MakeScene(true);
    // The store belongs to the fixture and outlives a row's scene. It is emptied before Start so
    // that positions kept by the row before cannot reach this one.
    store.DeleteAll();
    PanelSettings* i = s.Panel("I", kI.x, kI.y);
    i->ObjectPosition = c.position;
    int panelEvents = 0, objectEvents = 0;
    // The counters are locals captured by reference, fresh for each row, so the checks below mean
    // exactly one event per drop.
    i->OnObjectDropped.AddListener([&] { ++panelEvents; });
    ObjectSettings* x = s.Object("X", pickUp.x, pickUp.y);
    x->OnDroppedSuccessfully.AddListener([&] { ++objectEvents; });
    x->ReturnObject = c.returnObject;
    x->StayDroppedPos = c.stayDroppedPos;
    s.Start();
    s.Drag(x, released.x, released.y);
    EXPECT_TRUE(Near(DragDropScene::Pos(x), c.ends));
    // Registered and announced in every row, ReturnObject included; Dropped unless it returned.
    EXPECT_EQ(s.Entry("I"), "X");
    // This follows ReturnObject and not the final place: with PanelPosition and ReturnObject the
    // object ends at I's centre and is registered there, yet Dropped is false.
    EXPECT_EQ(x->Dropped, !c.returnObject);
    EXPECT_EQ(panelEvents, 1);
    EXPECT_EQ(objectEvents, 1);
    // The stored position is where the object ends up.
    EXPECT_FLOAT_EQ(store.GetFloat("XX", -1), c.ends.x);
    EXPECT_FLOAT_EQ(store.GetFloat("XY", -1), c.ends.y);
  }
}

// The occupant is switched when the incoming object leaves a panel and either that object has
// SwitchObjects set or one of the two began on a panel as a default object. In the remaining rows
// it is replaced. With no panel to give in exchange, SwitchObjects has no effect.
TEST_F(DragDropTest, FateOfTheOccupantOfAnAllowedPanel) {
  // Replaced means the occupant goes home: first position, first scale, not Dropped, no registry
  // entry. Switched means it takes over the incoming object's pick-up position and panel entry and
  // stays Dropped at its drop scale.
  enum class Fate { Replaced, Switched };
  struct Case {
    const char* name;
    bool xSwitches;
    bool xStartsOnP;  // X's DefaultPanel
    bool xDraggedToP;
    bool bStartsOnI;  // B counts as a default object
    Fate fate;
  };
  const std::vector<Case> cases = {
      {"plain, X from P", false, false, true, false, Fate::Replaced},
      {"plain, X from no panel", false, false, false, false, Fate::Replaced},
      {"X switches, from P", true, false, true, false, Fate::Switched},
      {"X switches, from no panel", true, false, false, false, Fate::Replaced},
      {"B is a default object, X from P", false, false, true, true, Fate::Switched},
      {"B is a default object, X from no panel", false, false, false, true, Fate::Replaced},
      {"X is a default object, on P", false, true, false, false, Fate::Switched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DragDropScene& s = MakeScene();
    s.Panel("P", kP.x, kP.y);
    s.Panel("I", kI.x, kI.y);
    // Starting inside a panel is what makes an object a default object: Start registers it there
    // without a drag.
    ObjectSettings* x = s.Object("X", c.xStartsOnP ? kP.x : 100, c.xStartsOnP ? kP.y : 650);
    // 820 is inside I's 700..900 but off its centre.
    ObjectSettings* b = s.Object("B", c.bStartsOnI ? kI.x + 20 : 200, c.bStartsOnI ? kI.y : 650);
    x->SwitchObjects = c.xSwitches;
    b->ScaleOnDropped = true;
    b->DropScale = {2, 2, 1};
    s.Start();
    if (!c.bStartsOnI) s.DragOnto("B", "I");
    if (c.xDraggedToP) s.DragOnto("X", "P");
    ASSERT_EQ(s.Entry("I"), "B");
    ASSERT_TRUE(Near(DragDropScene::Scale(b), {2, 2, 1}));
    // Read after the setup drags and before the last one, because that drag moves X. It is P's
    // centre when X comes from P and (100, 650) when it comes from no panel.
    const Vec3 xPickUp = DragDropScene::Pos(x);
    // The rows "from P" and "on P" are those where X leaves P, which must then let go of it.
    const bool xWasOnP = s.Entry("P") == "X";
    ASSERT_EQ(xWasOnP, c.xDraggedToP || c.xStartsOnP);
    s.DragOnto("X", "I");
    EXPECT_EQ(s.Entry("I"), "X");
    if (c.fate == Fate::Switched) {
      EXPECT_TRUE(Near(DragDropScene::Pos(b), xPickUp));
      // The entry passes from X to B. P must end up neither empty nor still naming X.
      EXPECT_EQ(s.Entry("P"), "B");
      EXPECT_TRUE(b->Dropped);
      EXPECT_TRUE(Near(DragDropScene::Scale(b), {2, 2, 1}));
    } else {
      EXPECT_TRUE(Near(DragDropScene::Pos(b), b->FirstPos));
      EXPECT_FALSE(b->Dropped);
      EXPECT_TRUE(Near(DragDropScene::Scale(b), b->FirstScale));
      // P is empty for one of two reasons, that X left it or that nothing was ever on it, so the
      // failure message tells them apart.
      EXPECT_EQ(s.Entry("P"), "") << (xWasOnP ? "P still holds X, which left it" : "P took an entry");
    }
  }
}

// Checks three lists together after one drop. IdManager has one slot per panel in order of
// creation, with an empty string for a free panel. PanelIdManager lists a stack from bottom to top
// and stays empty for an ordinary panel. For a stack, the slot in IdManager names the top entry.
TEST_F(DragDropTest, RegistryAndStackEffectsOfOneDrop) {
  struct Case {
    const char* name;
    ObjectReplace p, i;
    bool xSwitches;
    // The order matters: on a stack the object dragged last lies on top, so {A, P}, {X, P} gives
    // the stack A, X.
    std::vector<std::pair<std::string, std::string>> before;  // (object, panel) drags first
    std::vector<std::string> idManager;                       // after X is dropped on I: {P, I}
    std::vector<std::string> pStack, iStack;
  };
  const auto A = ObjectReplace::Allowed;
  const auto M = ObjectReplace::MultiObjectMode;
  const std::vector<Case> cases = {
      {"from no panel onto a free ordinary panel", A, A, false, {}, {"", "X"}, {}, {}},
      {"from no panel onto a free stack", A, M, false, {}, {"", "X"}, {}, {"X"}},
      {"from an ordinary panel onto a free one", A, A, false, {{"X", "P"}}, {"", "X"}, {}, {}},
      {"from the top of a stack onto a free panel",
       M,
       A,
       false,
       {{"A", "P"}, {"X", "P"}},
       {"A", "X"},
       {"A"},
       {}},
      {"from the only entry of a stack", M, A, false, {{"X", "P"}}, {"", "X"}, {}, {}},
      {"from an ordinary panel onto a stack",
       A,
       M,
       false,
       {{"T", "I"}, {"X", "P"}},
       {"", "X"},
       {},
       {"T", "X"}},
      {"from a stack onto a stack",
       M,
       M,
       false,
       {{"T", "I"}, {"A", "P"}, {"X", "P"}},
       {"A", "X"},
       {"A"},
       {"T", "X"}},
      {"from no panel onto a stack", A, M, true, {{"T", "I"}}, {"", "X"}, {}, {"T", "X"}},
      {"switch with an ordinary panel", A, A, true, {{"B", "I"}, {"X", "P"}}, {"B", "X"}, {}, {}},
      {"switch with a stack", M, A, true, {{"B", "I"}, {"A", "P"}, {"X", "P"}}, {"B", "X"}, {"A", "B"}, {}},
      {"replacement, from an ordinary panel", A, A, false, {{"B", "I"}, {"X", "P"}}, {"", "X"}, {}, {}},
      {"replacement, from a stack", M, A, false, {{"B", "I"}, {"A", "P"}, {"X", "P"}}, {"A", "X"}, {"A"}, {}},
      {"back onto its own ordinary panel", A, A, false, {{"X", "I"}}, {"", "X"}, {}, {}},
      {"back onto its own stack", A, M, false, {{"A", "I"}, {"X", "I"}}, {"", "X"}, {}, {"A", "X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DragDropScene& s = MakeScene();
    s.Panel("P", kP.x, kP.y, c.p);
    s.Panel("I", kI.x, kI.y, c.i);
    ObjectSettings* x = s.Object("X", 100, 650);
    s.Object("A", 200, 650);
    ObjectSettings* b = s.Object("B", 300, 650);
    s.Object("T", 400, 650);
    s.Start();
    for (auto& [object, panel] : c.before)
      s.DragOnto(object, panel);
    // Set after the earlier drags so that it governs just the drop under test. In the row "from no
    // panel onto a stack" it is true and T still stays put, since a stack takes X on top instead
    // of giving up its occupant.
    x->SwitchObjects = c.xSwitches;
    s.DragOnto("X", "I");
    // Whole vectors are compared, so a lost slot, a duplicate or a changed order fails as well as
    // a wrong id.
    EXPECT_EQ(s.ddm->IdManager, c.idManager);
    EXPECT_EQ(s.PanelById("P")->PanelIdManager, c.pStack);
    EXPECT_EQ(s.PanelById("I")->PanelIdManager, c.iStack);
    // A match at position 0 is a starts-with test on the row's name. Renaming a replacement row so
    // that it begins differently would silently skip the two checks on B.
    if (std::string(c.name).rfind("replacement", 0) == 0) {
      EXPECT_FALSE(b->Dropped);
      EXPECT_TRUE(Near(DragDropScene::Pos(b), b->FirstPos));
    }
  }
}

// First, drop and drag scales are 1, 2 and 3, so the result shows which one was applied last. The
// drag scale must be gone in each row. A failed drop ends at the first scale even when the object
// goes back onto a panel where it had the drop scale, while a returned object keeps the drop scale
// if it was Dropped before.
TEST_F(DragDropTest, ScaleAfterADrop) {
  struct Case {
    const char* name;
    bool scaleOnDropped;
    bool returnObject;
    bool fromPanel;  // dropped on P first
    bool ontoPanel;  // released over I (else outside every panel)
    Vec3 scale;
  };
  const Vec3 first{1, 1, 1}, drop{2, 2, 1};
  const std::vector<Case> cases = {
      {"dropped", true, false, false, true, drop},
      {"dropped without ScaleOnDropped", false, false, false, true, first},
      {"returned, not Dropped before", true, true, false, true, first},
      {"returned, Dropped before", true, true, true, true, drop},
      {"failed", true, false, false, false, first},
      {"failed, back onto a panel where it had the drop scale", true, false, true, false, first},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DragDropScene& s = MakeScene();
    s.Panel("P", kP.x, kP.y);
    s.Panel("I", kI.x, kI.y);
    ObjectSettings* x = s.Object("X", 100, 650);
    x->ScaleOnDropped = c.scaleOnDropped;
    x->DropScale = drop;
    x->ScaleOnDrag = true;
    x->DragScale = {3, 3, 1};
    s.Start();
    if (c.fromPanel) s.DragOnto("X", "P");
    // Set after the drop on P. If it were set earlier, that drop would return X and leave Dropped
    // false, and the row "returned, Dropped before" would not test what it says.
    x->ReturnObject = c.returnObject;
    const Vec3 pickUp = DragDropScene::Pos(x);
    // The other release point, (600, 650), misses both panels: x lies between 400 and 700, and y
    // is beyond 400.
    if (c.ontoPanel)
      s.DragOnto("X", "I");
    else
      s.Drag(x, 600, 650);
    EXPECT_TRUE(Near(DragDropScene::Scale(x), c.scale));
    // A failed drop also restores the position, which is P's centre when X came from P, so
    // position and scale are undone separately.
    if (!c.ontoPanel) {
      EXPECT_TRUE(Near(DragDropScene::Pos(x), pickUp));
    }
  }
}

// A gliding occupant makes a panel refuse even where replacement or stacking is permitted. Without
// a glide, NotAllowed alone refuses.
TEST_F(DragDropTest, PanelsRefuseWhileTheirOccupantGlidesOrWhenReplacementIsNotAllowed) {
  struct Case {
    const char* name;
    ObjectReplace replace;
    bool occupantGliding;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"NotAllowed, held", ObjectReplace::NotAllowed, false, false},
      {"Allowed, occupant gliding", ObjectReplace::Allowed, true, false},
      {"Multi, occupant gliding", ObjectReplace::MultiObjectMode, true, false},
      {"Allowed", ObjectReplace::Allowed, false, true},
      {"Multi", ObjectReplace::MultiObjectMode, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DragDropScene& s = MakeScene();
    s.Panel("I", kI.x, kI.y, c.replace);
    ObjectSettings* x = s.Object("X", 100, 650);
    ObjectSettings* b = s.Object("B", 200, 650);
    int failed = 0;
    x->OnDragDropFailed.AddListener([&] { ++failed; });
    s.Start();
    s.DragOnto("B", "I");
    // The flag is set by hand to stand in for a smooth move. It must come after B's own drag,
    // because a press or release is ignored while OnReturning is true.
    b->OnReturning = c.occupantGliding;
    s.DragOnto("X", "I");
    EXPECT_EQ(s.Entry("I"), c.accepted ? "X" : "B");
    // A refusal raises the failure event once, and an accepted drop must not raise it at all.
    EXPECT_EQ(failed, c.accepted ? 0 : 1);
    EXPECT_EQ(x->Dropped, c.accepted);
    if (!c.accepted) {
      EXPECT_TRUE(Near(DragDropScene::Pos(x), {100, 650, 0}));
    }
  }
  // The owner of a panel may always come back to it, even with replacement not allowed.
  DragDropScene& s = MakeScene();
  s.Panel("I", kI.x, kI.y, ObjectReplace::NotAllowed);
  ObjectSettings* x = s.Object("X", 100, 650);
  s.Start();
  s.DragOnto("X", "I");
  // Releases X 30 units off centre, still inside I. The panel must not treat its own object as a
  // foreign occupant, and it centres X again.
  s.Drag(x, kI.x + 30, kI.y + 30);
  EXPECT_EQ(s.Entry("I"), "X");
  EXPECT_TRUE(Near(DragDropScene::Pos(x), kI));
}

// Ids are compared exactly, so "i" does not admit panel "I". An empty list with the filter on
// shuts out the panel; it does not mean that no filter applies.
TEST_F(DragDropTest, FilterPanelsAllowsOnlyTheListedPanels) {
  struct Case {
    const char* name;
    std::vector<std::string> allowed;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"listed", {"Other", "I"}, true},
      {"not listed", {"Other"}, false},
      {"case differs", {"i"}, false},
      {"empty list", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DragDropScene& s = MakeScene();
    s.Panel("I", kI.x, kI.y);
    ObjectSettings* x = s.Object("X", 100, 650);
    x->FilterPanels = true;
    x->AllowedPanels = c.allowed;
    s.Start();
    s.DragOnto("X", "I");
    EXPECT_EQ(s.Entry("I"), c.accepted ? "X" : "");
  }
}

// One release can produce several drops, because the object is moved by the first panel before the
// next one is tested.
TEST_F(DragDropTest, ReleaseOverTwoOverlappingPanelsDropsOnBothInTurn) {
  DragDropScene& s = MakeScene();
  PanelSettings* first = s.Panel("P", 500, 300);
  // Q covers 460..660 and P covers 400..600, so they share 460..600. If Q were moved far enough
  // right to lose P's centre at 500, the second drop would have nothing to take.
  PanelSettings* second = s.Panel("Q", 560, 300);
  ObjectSettings* x = s.Object("X", 100, 650);
  int firstEvents = 0, secondEvents = 0, objectEvents = 0;
  first->OnObjectDropped.AddListener([&] { ++firstEvents; });
  second->OnObjectDropped.AddListener([&] { ++secondEvents; });
  x->OnDroppedSuccessfully.AddListener([&] { ++objectEvents; });
  s.Start();
  // Released where both contain it; the first drop puts it at P's centre (500, 300), which Q
  // (460..660) still contains, so Q takes it from there.
  s.Drag(x, 530, 300);
  EXPECT_EQ(firstEvents, 1);
  EXPECT_EQ(secondEvents, 1);
  // A listener on the object hears one success per panel, so it cannot assume one call per drag.
  EXPECT_EQ(objectEvents, 2);
  // P took X and then lost it to Q, so its slot is empty again and X is registered once.
  EXPECT_THAT(s.ddm->IdManager, ElementsAre("", "X"));
  EXPECT_TRUE(Near(DragDropScene::Pos(x), {560, 300, 0}));
}

// There is no panel in this scene, so any release fails.
TEST_F(DragDropTest, FailedDropWithReturnSmoothlyGlidesBackAndIgnoresThePointerMeanwhile) {
  DragDropScene& s = MakeScene(true);
  ObjectSettings* x = s.Object("X", 100, 650);
  x->ReturnSmoothly = true;
  x->ReturnSpeed = 2;
  int failed = 0;
  x->OnDragDropFailed.AddListener([&] { ++failed; });
  s.Start();
  s.Drag(x, 600, 300);
  // The failure is announced at the release, not when the glide ends.
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(x->OnReturning);
  EXPECT_FLOAT_EQ(store.GetFloat("XX", -1), 100);  // the destination is stored at once
  // The object is out of the drag canvas already while it is still gliding.
  EXPECT_EQ(x->Owner().Parent(), s.canvas);
  s.Press(x);
  EXPECT_FALSE(s.Held(x));
  // A glide takes at most 1 / speed seconds of scaled time, here half a second at speed 2, and
  // these frames outlast it.
  s.Frames(40);
  EXPECT_FALSE(x->OnReturning);
  EXPECT_TRUE(Near(DragDropScene::Pos(x), {100, 650, 0}));
  // The same press that was ignored during the glide now takes hold, so the lock ends with the
  // move.
  s.Press(x);
  EXPECT_TRUE(s.Held(x));
}

// The displaced object has no smoothness set here. Its glide takes the settings of the object that
// displaces it: ReplaceSmoothly and ReplacementSpeed for a replacement, MoveSmoothly and
// MovementSpeed for a switch.
TEST_F(DragDropTest, DisplacedObjectsMoveWithTheDroppedObjectsSmoothnessAndSpeed) {
  DragDropScene& s = MakeScene();
  s.Panel("P", kP.x, kP.y);
  s.Panel("I", kI.x, kI.y);
  ObjectSettings* x = s.Object("X", 100, 650);
  ObjectSettings* b = s.Object("B", 200, 650);
  ObjectSettings* c = s.Object("C", 300, 650);
  s.Start();
  s.DragOnto("B", "I");
  x->ReplaceSmoothly = true;
  x->ReplacementSpeed = 0.5f;
  s.DragOnto("X", "I");  // B is replaced and glides home
  EXPECT_TRUE(b->OnReturning);
  EXPECT_FALSE(Near(DragDropScene::Pos(b), b->FirstPos));
  // At speed 0.5 the glide lasts up to two seconds, so this wait is far longer than the 31 frames
  // allowed at speed 2 below.
  s.Frames(121);
  EXPECT_FALSE(b->OnReturning);
  EXPECT_TRUE(Near(DragDropScene::Pos(b), b->FirstPos));

  // C is put on P before its smooth settings are switched on, so this setup drop is finished when
  // the next drag begins.
  s.DragOnto("C", "P");
  c->SwitchObjects = true;
  c->MoveSmoothly = true;
  c->MovementSpeed = 2;
  s.DragOnto("C", "I");  // X is switched onto P and glides to C's pick-up position
  // The registry changes at the switch, while X is still on its way. Code that reads the entry
  // must not take it to mean that the object has arrived.
  EXPECT_EQ(s.Entry("P"), "X");
  EXPECT_TRUE(x->OnReturning);
  s.Frames(31);
  EXPECT_FALSE(x->OnReturning);
  EXPECT_TRUE(Near(DragDropScene::Pos(x), kP));
}

}  // namespace
