// Every shipped exercise, one table: it loads, is played to its end as a learner who knows every
// answer would play it (each matching pair picked, each piece put on a panel it may go to), ends
// with its victory or «Μπράβο!» panel, and logs no error or warning on the way.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/ContentInstall.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/GameTypes.h"
#include "game/dragdrop/AIManager.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/DropTally.h"
#include "game/dragdrop/ObjectSettings.h"
#include "game/matching/ZRBGameController.h"

namespace {

namespace fs = std::filesystem;
using askisi::SceneObject;

const fs::path kContent = fs::path(ASKISI_SOURCE_DIR) / "content";

// The exercises of the content folder: every matching (MP_) and drag-and-drop (DD_) scene file.
std::vector<std::string> ShippedExercises() {
  std::set<std::string> names;
  for (const char* folder : {"matching", "dragdrop"})
    for (const auto& entry : fs::directory_iterator(kContent / folder)) {
      const std::string file = entry.path().filename().string();
      const std::string suffix = ".scene.json";
      if (file.size() > suffix.size() && file.ends_with(suffix) &&
          (file.starts_with("MP_") || file.starts_with("DD_")))
        names.insert(file.substr(0, file.size() - suffix.size()));
    }
  return {names.begin(), names.end()};
}

std::string LogText() {
  std::string out;
  for (const auto& e : askisi::Log::Entries())
    out += std::string(askisi::LogLevelName(e.level)) + ": " + e.text + "\n";
  return out;
}

bool Pickable(const SceneObject& o) {
  const auto* b = o.GetComponent<askisi::Button>();
  return o.ActiveInHierarchy() && b && b->interactable;
}

class EveryExerciseTest : public ::testing::TestWithParam<std::string> {
 protected:
  EveryExerciseTest() {
    RegisterAllTypes();
    askisi::PreferenceStore::SetCurrent(&store);
    askisi::Log::Clear();
    askisi::Random::Seed(7);
    content = askisi::InstallContent(engine, kContent.string());
  }
  ~EveryExerciseTest() override {
    content.reset();
    askisi::PreferenceStore::SetCurrent(nullptr);
    askisi::Log::Clear();
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
      engine.Step(1.0f / 60);
  }

  // Picks every pair the level shows, a pair being the two cards of one name in the two groups;
  // where the first group's cards open only once a card of the second is picked (picture and
  // sound), the second is picked first. False when the level shows no pair left to pick.
  bool PickEveryPairOfTheLevel(Zorbel::ZRBGameController& game) {
    bool picked = false;
    for (SceneObject* first : game.firstGroup->Owner().Children()) {
      if (!first->ActiveInHierarchy()) continue;
      for (SceneObject* second : game.secondGroup->Owner().Children()) {
        if (second->name != first->name || !Pickable(*second)) continue;
        SceneObject* one = Pickable(*first) ? first : second;
        SceneObject* other = one == first ? second : first;
        game.SelectObject(one->GetComponent<askisi::Placement>());
        EXPECT_TRUE(Pickable(*other)) << other->name << " cannot be picked after its partner";
        game.SelectObject(other->GetComponent<askisi::Placement>());
        Run(0.1);
        picked = true;
        break;
      }
    }
    return picked;
  }

  void PlayMatching(Zorbel::ZRBGameController& game) {
    // A level-up takes its half second and the sequence after it; the last level ends the game.
    for (int level = 0; level < 64 && !game.victoryCanvas->Owner().ActiveInHierarchy(); ++level) {
      if (!PickEveryPairOfTheLevel(game)) Run(0.5);
      Run(3);
    }
    EXPECT_TRUE(game.victoryCanvas->Owner().ActiveInHierarchy()) << "no victory after every pair";
    EXPECT_FALSE(game.gameOverCanvas->Owner().ActiveInHierarchy());
    EXPECT_EQ(game.mistakes, 0);
    EXPECT_GT(game.score, 0);
  }

  void PlayDragDrop(DragDropManager& ddm, DropTally& tally) {
    for (auto& piece : ddm.AllObjects) {
      ASSERT_TRUE(piece);
      std::string panel;
      if (piece->FilterPanels && !piece->AllowedPanels.empty()) panel = piece->AllowedPanels.front();
      // A word without a panel of its own is the one that fits none: it stays where it is.
      if (panel.empty()) continue;
      AIManager::AIDragDrop(piece->Id, panel);
      Run(2);
    }
    Run(1);
    EXPECT_TRUE(tally.done) << "not every piece is placed";
    ASSERT_TRUE(tally.donePanel);
    EXPECT_TRUE(tally.donePanel->ActiveInHierarchy());
    EXPECT_EQ(tally.wrongDrops, 0);
  }

  askisi::PreferenceStore store;
  askisi::Engine engine;
  std::unique_ptr<askisi::ContentFolder> content;
};

TEST_P(EveryExerciseTest, IsPlayedToItsEndWithoutAnErrorOrWarning) {
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow(GetParam(), &error)) << error;
  Run(0.5);
  if (auto* game = engine.FindComponent<Zorbel::ZRBGameController>()) {
    PlayMatching(*game);
  } else {
    auto* ddm = engine.FindComponent<DragDropManager>();
    auto* tally = engine.FindComponent<DropTally>();
    ASSERT_TRUE(ddm && tally) << "neither a matching game nor a drag-and-drop board";
    PlayDragDrop(*ddm, *tally);
  }
  EXPECT_EQ(askisi::Log::Count(askisi::LogLevel::Error), 0) << LogText();
  EXPECT_EQ(askisi::Log::Count(askisi::LogLevel::Warning), 0) << LogText();
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryExerciseTest, ::testing::ValuesIn(ShippedExercises()),
                         [](const auto& info) { return info.param; });

}  // namespace
