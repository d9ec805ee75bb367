// The shipped sorting screen played by keys: every fruit carried onto the fruit group lies beside
// the others, piece and word, inside the group, at the landscape and the upright size; and a
// piece let go where there is no group placed nothing and is no mistake.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/RunnerSession.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/TextLabel.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/DropTally.h"
#include "game/dragdrop/KeyboardDragDrop.h"
#include "game/dragdrop/ObjectSettings.h"
#include "game/dragdrop/PanelSettings.h"
#include "tests/storage/TempDir.h"

namespace {

using askisi::Rect2;

constexpr float kFrame = 1.0f / 60.0f;

bool Overlap(const Rect2& a, const Rect2& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The piece's picture and its word as drawn: the word's ink is narrower than its box, so the
// box is taken at the text's own width (a word box may be wider than the piece).
Rect2 Footprint(askisi::SceneObject& piece) {
  Rect2 out = piece.GetUiRect()->WorldRect();
  for (askisi::SceneObject* child : piece.Children()) {
    if (!child->GetUiRect() || !child->GetComponent<askisi::TextLabel>()) continue;
    Rect2 r = child->GetUiRect()->WorldRect();
    float x0 = std::min(out.x, r.x), y0 = std::min(out.y, r.y);
    float x1 = std::max(out.x + out.width, r.x + r.width), y1 = std::max(out.y + out.height, r.y + r.height);
    out = {x0, y0, x1 - x0, y1 - y0};
  }
  return out;
}

class KeyboardPlacing : public ::testing::TestWithParam<askisi::Vec2> {
 protected:
  void Open(const char* scene) {
    previous_ = askisi::DataDirectory();
    askisi::SessionOptions o;
    o.content = std::string(ASKISI_SOURCE_DIR) + "/content";
    o.start = scene;
    o.data = (dir_.path() / "data").string();
    o.seed = 1;
    o.width = static_cast<int>(GetParam().x);
    o.height = static_cast<int>(GetParam().y);
    std::string error;
    ASSERT_TRUE(session_.Open(o, error) && session_.LoadStart(error)) << error;
    Steps(5);
  }
  void TearDown() override { askisi::SetDataDirectory(previous_); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      session_.GetEngine().Step(kFrame);
  }
  askisi::Engine& Engine() { return session_.GetEngine(); }

  askisi::testing::TempDir dir_;
  std::filesystem::path previous_;
  askisi::RunnerSession session_;
};

TEST_P(KeyboardPlacing, FruitsPutDownByKeysLieSideBySideInTheirGroup) {
  ASSERT_NO_FATAL_FAILURE(Open("DD_Sorting"));
  auto* keys = Engine().FindComponent<KeyboardDragDrop>();
  auto* ddm = Engine().FindComponent<DragDropManager>();
  auto* tally = Engine().FindComponent<DropTally>();
  ASSERT_TRUE(keys && ddm && tally);
  int fruit = -1;
  for (size_t i = 0; i < ddm->AllPanels.size(); ++i)
    if (ddm->AllPanels[i] && ddm->AllPanels[i]->Id == "Φρούτα") fruit = static_cast<int>(i);
  ASSERT_GE(fruit, 0);
  std::vector<askisi::SceneObject*> fruits;
  for (auto& piece : ddm->AllObjects) {
    if (!piece || piece->AllowedPanels != std::vector<std::string>{"Φρούτα"}) continue;
    fruits.push_back(&piece->Owner());
    keys->PickUp(piece.get());
    Steps(1);
    // The arrows, as a child would press them, until the fruit is over its group.
    for (int round = 0; round < 3; ++round)
      for (askisi::Vec2 dir :
           {askisi::Vec2{0, 1}, askisi::Vec2{-1, 0}, askisi::Vec2{1, 0}, askisi::Vec2{0, -1}})
        if (keys->targetPanel != fruit) keys->MoveHeld(dir);
    ASSERT_EQ(keys->targetPanel, fruit) << piece->Id;
    keys->Drop();
    Steps(90);
  }
  ASSERT_EQ(fruits.size(), 4u);
  EXPECT_EQ(tally->wrongDrops, 0);
  Rect2 group = ddm->AllPanels[static_cast<size_t>(fruit)]->Owner().GetUiRect()->WorldRect();
  for (size_t a = 0; a < fruits.size(); ++a) {
    SCOPED_TRACE(fruits[a]->name);
    EXPECT_TRUE(fruits[a]->GetComponent<ObjectSettings>()->Dropped);
    Rect2 ra = Footprint(*fruits[a]);
    EXPECT_GE(ra.x, group.x);
    EXPECT_LE(ra.x + ra.width, group.x + group.width);
    EXPECT_GE(ra.y, group.y);
    EXPECT_LE(ra.y + ra.height, group.y + group.height);
    for (size_t b = a + 1; b < fruits.size(); ++b)
      EXPECT_FALSE(Overlap(ra, Footprint(*fruits[b]))) << "on top of " << fruits[b]->name;
  }
}

// By the pointer and by keys alike: over no group nothing is placed and nothing counted; over the
// wrong group the piece is refused and counted.
TEST_P(KeyboardPlacing, OnlyAPieceLetGoOverTheWrongGroupIsAMistake) {
  ASSERT_NO_FATAL_FAILURE(Open("DD_Sorting"));
  auto* ddm = Engine().FindComponent<DragDropManager>();
  auto* tally = Engine().FindComponent<DropTally>();
  auto* keys = Engine().FindComponent<KeyboardDragDrop>();
  ASSERT_TRUE(ddm && tally && keys);
  ObjectSettings* apple = nullptr;
  PanelSettings* animals = nullptr;
  for (auto& piece : ddm->AllObjects)
    if (piece && piece->Id == "μήλο") apple = piece.get();
  for (auto& panel : ddm->AllPanels)
    if (panel && panel->Id == "Ζώα") animals = panel.get();
  ASSERT_TRUE(apple && animals);
  askisi::Vec3 home = apple->GetPlacement().WorldPosition();
  auto dragTo = [&](askisi::Vec2 to) {
    Engine().input.SetMousePosition({home.x, home.y});
    Engine().input.SetMouseButton(0, true);
    Steps(1);
    Engine().input.SetMousePosition(to);
    Steps(2);
    Engine().input.SetMouseButton(0, false);
    Steps(120);
  };
  // The top edge of the screen, above both groups: no group there.
  askisi::Vec2 size = GetParam();
  for (auto& panel : ddm->AllPanels)
    ASSERT_FALSE(panel->Contains({size.x / 2, size.y - 2, 0}));
  dragTo({size.x / 2, size.y - 2});
  EXPECT_EQ(tally->wrongDrops, 0) << "let go over no group";
  EXPECT_FALSE(apple->Dropped);
  Rect2 wrong = animals->Owner().GetUiRect()->WorldRect();
  dragTo({wrong.x + wrong.width / 2, wrong.y + wrong.height / 2});
  EXPECT_EQ(tally->wrongDrops, 1) << "let go over the animals";
  EXPECT_FALSE(apple->Dropped);
  // By keys: Return before any arrow puts it back, uncounted.
  keys->PickUp(apple);
  Steps(1);
  keys->Drop();
  Steps(60);
  EXPECT_EQ(tally->wrongDrops, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KeyboardPlacing,
                         ::testing::Values(askisi::Vec2{1280, 720}, askisi::Vec2{720, 1280},
                                           askisi::Vec2{390, 844}),
                         [](const ::testing::TestParamInfo<askisi::Vec2>& info) {
                           return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                  std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
