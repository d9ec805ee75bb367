// Carrying a piece with two taps, through the UI kit's own pointer handling: every drop rule
// gives by taps what it gives by a drag onto the same panel, a tap elsewhere or on the piece puts
// it back as it was (no mistake counted), and a press that moves or lasts is still a drag.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/dragdrop/KeyboardDragDrop.h"
#include "game/dragdrop/TapDragDrop.h"
#include "tests/dragdrop/DragDropScene.h"

namespace {

using ddtest::DragDropScene;
using ddtest::DragDropTest;
using ddtest::Near;
using askisi::Vec3;

// The scene of one case: pieces and panels, and what is done with them before the move.
struct RuleCase {
  const char* name;
  std::function<void(DragDropScene&)> build;
  std::string piece;  // the piece moved
  std::string panel;  // where it is let go
};

// What a move leaves behind, once every glide has ended.
struct Outcome {
  std::vector<std::string> registry;
  std::map<std::string, std::vector<std::string>> stacks;
  std::map<std::string, Vec3> positions;
  std::map<std::string, bool> dropped;
  int failed = 0, succeeded = 0, failedOverPanel = 0;
};

class TapScene {
 public:
  explicit TapScene(DragDropScene& s) : s_(s) {
    askisi::InstallUi(s.engine);
    keys = s.ddmObject->AddComponent<KeyboardDragDrop>();
    keys->onlyAllowedPanels = false;
    taps = s.ddmObject->AddComponent<TapDragDrop>();
  }

  // Every piece gets a picture (so the pointer finds it) and its events counted.
  void Start() {
    for (auto& o : s_.ddm->AllObjects) {
      o->Owner().AddComponent<askisi::Image>();
      ObjectSettings* piece = o.get();
      o->OnDragDropFailed.AddListener([this, piece] {
        ++failed;
        if (piece->FailedOverPanel) ++failedOverPanel;
      });
      o->OnDroppedSuccessfully.AddListener([this] { ++succeeded; });
    }
    s_.Start();
    s_.Frame();
  }

  void TapAt(Vec3 p) {
    askisi::Input& in = s_.engine.input;
    in.SetMousePosition({p.x, p.y});
    in.SetMouseButton(0, true);
    s_.Frame();
    in.SetMouseButton(0, false);
    s_.Frame();
  }
  void Tap(const std::string& id) { TapAt(DragDropScene::Pos(s_.ObjectById(id))); }

  // Press on the piece, carry it over a few frames, let go.
  void DragTo(const std::string& id, Vec3 to) {
    askisi::Input& in = s_.engine.input;
    Vec3 from = DragDropScene::Pos(s_.ObjectById(id));
    in.SetMousePosition({from.x, from.y});
    in.SetMouseButton(0, true);
    s_.Frame();
    for (int k = 1; k <= 4; ++k) {
      in.SetMousePosition({from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4});
      s_.Frame();
    }
    in.SetMouseButton(0, false);
    s_.Frame();
  }

  Outcome Settle() {
    s_.Frames(180);
    Outcome out;
    out.registry = s_.ddm->IdManager;
    for (auto& p : s_.ddm->AllPanels)
      if (!p->PanelIdManager.empty()) out.stacks[p->Id] = p->PanelIdManager;
    for (auto& o : s_.ddm->AllObjects) {
      out.positions[o->Id] = DragDropScene::Pos(o.get());
      out.dropped[o->Id] = o->Dropped;
    }
    out.failed = failed;
    out.succeeded = succeeded;
    out.failedOverPanel = failedOverPanel;
    return out;
  }

  KeyboardDragDrop* keys = nullptr;
  TapDragDrop* taps = nullptr;
  int failed = 0, succeeded = 0, failedOverPanel = 0;

 private:
  DragDropScene& s_;
};

bool ChildNamed(askisi::SceneObject* parent, const std::string& name) {
  for (askisi::SceneObject* c : parent->Children())
    if (c && c->name == name) return true;
  return false;
}

// Far from every panel of the cases below.
const Vec3 kNowhere{1100, 650, 0};

std::vector<RuleCase> RuleCases() {
  return {
      {"placing",
       [](DragDropScene& s) {
         s.Panel("P", 700, 300);
         s.Object("A", 200, 500);
       },
       "A", "P"},
      {"refused by the piece's filter",
       [](DragDropScene& s) {
         s.Panel("P", 700, 300);
         s.Panel("Q", 300, 200);
         ObjectSettings* a = s.Object("A", 200, 500);
         a->FilterPanels = true;
         a->AllowedPanels = {"Q"};
         a->ReturnSmoothly = true;
       },
       "A", "P"},
      {"refused: the panel is taken and takes no other",
       [](DragDropScene& s) {
         s.Panel("P", 700, 300, ObjectReplace::NotAllowed);
         s.Object("B", 700, 300);
         s.Object("A", 200, 500);
       },
       "A", "P"},
      {"replacing: the occupant glides home",
       [](DragDropScene& s) {
         s.Panel("P", 700, 300);
         s.Object("A", 200, 500)->ReplaceSmoothly = true;
         s.Object("B", 200, 400);
       },
       "A", "P"},
      {"switching with the piece on the other panel",
       [](DragDropScene& s) {
         s.Panel("P", 700, 300);
         s.Panel("Q", 300, 200);
         s.Object("A", 300, 200)->SwitchObjects = true;
         s.Object("B", 700, 300);
       },
       "A", "P"},
      {"stacking on a panel of many",
       [](DragDropScene& s) {
         s.Panel("P", 700, 300, ObjectReplace::MultiObjectMode);
         s.Object("B", 700, 300);
         s.Object("A", 200, 500);
       },
       "A", "P"},
      {"returning after an accepted drop",
       [](DragDropScene& s) {
         s.Panel("P", 700, 300);
         s.Object("A", 200, 500)->ReturnObject = true;
       },
       "A", "P"},
      {"let go over no panel",
       [](DragDropScene& s) {
         s.Panel("P", 700, 300);
         s.Object("A", 200, 500);
       },
       "A", ""},
  };
}

// In the replacing case the occupant is put on the panel first, by a drag.
void Prepare(const RuleCase& c, DragDropScene& s, TapScene& t) {
  if (std::string(c.name).rfind("replacing", 0) == 0) {
    t.DragTo("B", DragDropScene::Pos(s.PanelById("P")));
    s.Frames(10);
    t.failed = t.succeeded = t.failedOverPanel = 0;
  }
}

void ExpectSame(const Outcome& taps, const Outcome& drag) {
  EXPECT_EQ(taps.registry, drag.registry);
  EXPECT_EQ(taps.stacks, drag.stacks);
  EXPECT_EQ(taps.dropped, drag.dropped);
  EXPECT_EQ(taps.failed, drag.failed);
  EXPECT_EQ(taps.failedOverPanel, drag.failedOverPanel);
  EXPECT_EQ(taps.succeeded, drag.succeeded);
  for (const auto& [id, at] : drag.positions) {
    ASSERT_TRUE(taps.positions.count(id)) << id;
    EXPECT_TRUE(Near(taps.positions.at(id), at, 0.05f)) << id;
  }
}

TEST_F(DragDropTest, EveryDropRuleGivesByTwoTapsWhatItGivesByADrag) {
  for (const RuleCase& c : RuleCases()) {
    SCOPED_TRACE(c.name);
    Outcome byDrag, byTaps;
    {
      DragDropScene& s = MakeScene();
      c.build(s);
      TapScene t(s);
      t.Start();
      Prepare(c, s, t);
      t.DragTo(c.piece, c.panel.empty() ? kNowhere : DragDropScene::Pos(s.PanelById(c.panel)));
      byDrag = t.Settle();
      EXPECT_TRUE(t.keys->heldId.empty()) << "a drag is no tap";
    }
    {
      DragDropScene& s = MakeScene();
      c.build(s);
      TapScene t(s);
      t.Start();
      Prepare(c, s, t);
      Vec3 home = DragDropScene::Pos(s.ObjectById(c.piece));
      t.Tap(c.piece);
      ASSERT_EQ(t.keys->heldId, c.piece) << "the first tap takes the piece up";
      EXPECT_TRUE(Near(DragDropScene::Pos(s.ObjectById(c.piece)), home)) << "and leaves it where it lay";
      EXPECT_EQ(t.failed, 0) << "taking a piece up is no failed drop";
      EXPECT_TRUE(ChildNamed(s.dragCanvas, "KeyHalo") && ChildNamed(s.dragCanvas, "TapCatcher"))
          << "the halo and the catcher are up";
      t.TapAt(c.panel.empty() ? kNowhere : DragDropScene::Pos(s.PanelById(c.panel)));
      EXPECT_TRUE(t.keys->heldId.empty());
      byTaps = t.Settle();
    }
    // "Let go over no panel" is a drag's failed drop but a tap's putting back; every other case
    // must agree to the last field.
    if (!c.panel.empty()) {
      ExpectSame(byTaps, byDrag);
    } else {
      EXPECT_EQ(byDrag.failed, 1);
      EXPECT_EQ(byTaps.failed, 0) << "putting back is no failed drop";
      for (const auto& [id, at] : byDrag.positions)
        EXPECT_TRUE(Near(byTaps.positions.at(id), at)) << id;
    }
  }
}

// Putting back, by a tap on the piece itself or anywhere that is no panel: the piece lies where
// and as it lay (parent, place among its siblings, scale), with nothing dropped or counted, and
// what lay under that tap (a button here) is not clicked.
TEST_F(DragDropTest, ATapOnTheHeldPieceOrBesidePutsItBackAsItWas) {
  for (bool onThePiece : {true, false}) {
    SCOPED_TRACE(onThePiece ? "on the piece" : "on a button");
    DragDropScene& s = MakeScene();
    s.Panel("P", 700, 300);
    ObjectSettings* b = s.Object("B", 100, 500);
    ObjectSettings* a = s.Object("A", 200, 500);
    a->ScaleOnDrag = true;
    a->DragScale = {1.5f, 1.5f, 1};
    askisi::SceneObject* button = s.engine.CreateUiObject("Button", s.canvas);
    button->GetUiRect()->sizeDelta = {80, 40};
    button->GetPlacement().SetWorldPosition({1000, 100, 0});
    button->AddComponent<askisi::Image>();
    int clicks = 0;
    button->AddComponent<askisi::Button>()->onClick.AddListener([&] { ++clicks; });
    TapScene t(s);
    t.Start();
    int sibling = a->Owner().SiblingIndex();
    t.Tap("A");
    ASSERT_EQ(t.keys->heldId, "A");
    EXPECT_TRUE(s.UnderDragCanvas(a));
    EXPECT_TRUE(Near(DragDropScene::Scale(a), {1.5f, 1.5f, 1}));
    t.TapAt(onThePiece ? Vec3{205, 495, 0} : Vec3{1000, 100, 0});
    EXPECT_TRUE(t.keys->heldId.empty());
    EXPECT_EQ(clicks, 0);
    Outcome out = t.Settle();
    EXPECT_EQ(a->Owner().Parent(), s.canvas);
    EXPECT_EQ(a->Owner().SiblingIndex(), sibling);
    EXPECT_TRUE(Near(DragDropScene::Pos(a), {200, 500, 0}));
    EXPECT_TRUE(Near(DragDropScene::Scale(a), {1, 1, 1}));
    EXPECT_EQ(out.failed, 0);
    EXPECT_EQ(s.Entry("P"), "");
    EXPECT_EQ(s.dragCanvas->Children().size(), 0u) << "no halo, no catcher";
    // The pieces answer the pointer again: the next tap takes up another.
    t.Tap("B");
    EXPECT_EQ(t.keys->heldId, b->Id);
    // A button is clicked again once nothing is held.
    t.TapAt(Vec3{1000, 100, 0});
    t.TapAt(Vec3{1000, 100, 0});
    EXPECT_EQ(clicks, 1);
  }
}

// A press that moves beyond the tap's reach, or is held long, is a drag as before: it takes
// nothing up, and what it lets go is resolved where it is let go.
TEST_F(DragDropTest, APressThatMovesOrLastsIsStillADrag) {
  struct Press {
    const char* name;
    Vec3 releaseOffset;
    int heldFrames;
    bool taken;
  };
  for (const Press& p :
       {Press{"still and quick", {3, -3, 0}, 1, true}, Press{"moved 30", {30, 0, 0}, 1, false},
        Press{"held two seconds", {0, 0, 0}, 120, false}}) {
    SCOPED_TRACE(p.name);
    DragDropScene& s = MakeScene();
    s.Panel("P", 700, 300);
    s.Object("A", 200, 500);
    TapScene t(s);
    t.Start();
    askisi::Input& in = s.engine.input;
    in.SetMousePosition({200, 500});
    in.SetMouseButton(0, true);
    s.Frames(p.heldFrames);
    in.SetMousePosition({200 + p.releaseOffset.x, 500 + p.releaseOffset.y});
    s.Frame();
    in.SetMouseButton(0, false);
    s.Frame();
    EXPECT_EQ(!t.keys->heldId.empty(), p.taken);
    EXPECT_EQ(t.failed, p.taken ? 0 : 1) << "a drag let go over no panel fails";
  }
}

// The keys and the taps share one hold: a piece taken up by a tap is carried on by the arrows and
// let go by Submit; a piece taken up by keys is let go by a tap on a panel.
TEST_F(DragDropTest, TapsAndKeysShareTheHold) {
  DragDropScene& s = MakeScene();
  s.Panel("P", 700, 300);
  s.Panel("Q", 300, 200);
  s.Object("A", 200, 500);
  s.Object("B", 100, 500);
  TapScene t(s);
  t.Start();
  t.Tap("A");
  ASSERT_EQ(t.keys->heldId, "A");
  t.keys->MoveHeld({1, 0});  // Q lies nearer that way than P
  t.keys->Drop();
  s.Frames(5);
  EXPECT_EQ(s.Entry("Q"), "A");
  EXPECT_EQ(s.dragCanvas->Children().size(), 0u);
  t.keys->PickUp(s.ObjectById("B"));
  s.Frame();
  t.TapAt(DragDropScene::Pos(s.PanelById("P")));
  s.Frames(5);
  EXPECT_EQ(s.Entry("P"), "B");
  EXPECT_TRUE(t.keys->heldId.empty());
}

}  // namespace
