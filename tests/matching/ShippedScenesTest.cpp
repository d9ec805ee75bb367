// The five shipped matching-pairs scenes: each loads and plays its first frames without a single
// error or warning in the log, and holds what the controller relies on (the template's parts, the
// displays, the screens with their score labels, the sound source, the way back to the menu).
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/ContentInstall.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/GameTypes.h"
#include "game/matching/ZRBButton.h"
#include "game/matching/ZRBGameController.h"
#include "game/matching/ZRBLoadLevel.h"

namespace {

using askisi::SceneObject;

// Looks at direct children only and returns the first match, or null when there is none.
SceneObject* Child(const SceneObject& o, const std::string& name) {
  for (SceneObject* c : o.Children())
    if (c->name == name) return c;
  return nullptr;
}

// True when some button below `root` has a designer call of `call` (and, for a ZRBLoadLevel, one
// that leads to `scene`).
bool HasButtonCalling(const SceneObject& root, const std::string& call, const std::string& scene = "") {
  // The object's own button is tried first, then each child's subtree in order. Active state is
  // not checked, so buttons on end screens that are still hidden are found as well.
  if (auto* b = root.GetComponent<askisi::Button>()) {
    for (const auto& c : b->onClick.calls) {
      if (c.call != call) continue;
      if (scene.empty()) return true;
      // A call without a target, or whose target has no ZRBLoadLevel, does not count, and the
      // search goes on with the next call.
      auto* loader = c.target ? c.target->GetComponent<Zorbel::ZRBLoadLevel>() : nullptr;
      if (loader && loader->levelName == scene) return true;
    }
  }
  for (SceneObject* c : root.Children())
    if (HasButtonCalling(*c, call, scene)) return true;
  return false;
}

// The parameter is the scene's name. gtest builds a new fixture for each one, so every scene
// starts with its own engine and an empty store.
class ShippedScenesTest : public ::testing::TestWithParam<std::string> {
 protected:
  ShippedScenesTest() {
    RegisterAllTypes();
    askisi::PreferenceStore::SetCurrent(&store);
    // Cleared before the content is installed, so the log check in the test also covers messages
    // from the installation.
    askisi::Log::Clear();
    // A fixed seed makes the scenes' random draws the same in every run, so a failure can be
    // repeated.
    askisi::Random::Seed(1);
    content = askisi::InstallContent(engine, std::string(ASKISI_SOURCE_DIR) + "/content");
  }
  ~ShippedScenesTest() override {
    // Released by hand so that the content folder goes while the store is still the current one;
    // left to the member's destructor, it would go after the store was unset.
    content.reset();
    askisi::PreferenceStore::SetCurrent(nullptr);
    askisi::Log::Clear();
  }

  askisi::PreferenceStore store;
  askisi::Engine engine;
  std::unique_ptr<askisi::ContentFolder> content;
};

TEST_P(ShippedScenesTest, LoadsAndPlaysWithoutAnyErrorOrWarning) {
  // An ASSERT, since everything below needs a loaded scene.
  ASSERT_TRUE(engine.LoadSceneNow(GetParam()));
  // Thirty frames of 1/60 s are half a second of game time, enough for the start-up and the first
  // updates to write to the log.
  for (int i = 0; i < 30; ++i)
    engine.Step(1.0f / 60);
  // Any entry above plain information fails the test, and its level and text are printed so the
  // cause can be read from the result.
  for (const auto& e : askisi::Log::Entries())
    EXPECT_EQ(e.level, askisi::LogLevel::Information) << askisi::LogLevelName(e.level) << ": " << e.text;

  auto* c = engine.FindComponent<Zorbel::ZRBGameController>();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->pairsType.empty());
  EXPECT_EQ(c->levelNamePrefix, "Επίπεδο");
  EXPECT_EQ(c->levelText->text, "Επίπεδο 1");
  EXPECT_TRUE(c->scoreText && c->timerIcon && c->timerBar && c->timerText && c->cursor);
  EXPECT_TRUE(c->soundSource && c->soundSource->GetComponent<askisi::AudioSource>());
  // The loop goes over pointers to the clip references. The first half of the condition keeps an
  // unset clip from being dereferenced, so it fails the check without a crash.
  for (auto* clip : {&c->soundSelect, &c->soundCorrect, &c->soundWrong, &c->soundTimeUp, &c->soundLevelUp,
                     &c->soundGameOver, &c->soundVictory})
    EXPECT_TRUE(*clip && !clip->get()->file.empty());
  // A controller whose list yields no usable pair ends up with 0 here, so this shows that a first
  // level was really built.
  EXPECT_GT(c->pairsLeft, 0);

  // The template: its own image and button, the three children, the flag set, the four states.
  const SceneObject& button = c->defaultButton->Owner();
  EXPECT_TRUE(button.GetComponent<askisi::Image>() && button.GetComponent<askisi::Button>());
  // ASSERT is used wherever a later line dereferences the pointer; the other parts use EXPECT, so
  // one run reports all that are missing.
  ASSERT_NE(button.GetComponent<ZRBButton>(), nullptr);
  EXPECT_TRUE(button.GetComponent<ZRBButton>()->isActive);
  auto* animator = button.GetComponent<askisi::Animator>();
  ASSERT_NE(animator, nullptr);
  for (const char* state : {"PairIdle", "PairSelect", "PairCorrect", "PairWrong"})
    EXPECT_TRUE(animator->HasState(state)) << state;
  for (const char* part : {"Text", "Text2"})
    EXPECT_TRUE(Child(button, part) && Child(button, part)->GetComponent<askisi::TextLabel>()) << part;
  EXPECT_TRUE(Child(button, "Image") && Child(button, "Image")->GetComponent<askisi::Image>());
  EXPECT_TRUE(c->firstGroup->GetComponent<askisi::GridLayout>());
  EXPECT_TRUE(c->secondGroup->GetComponent<askisi::GridLayout>());

  // Both screens must offer the same things, as either can end a game.
  for (auto* screen : {&c->gameOverCanvas, &c->victoryCanvas}) {
    ASSERT_TRUE(*screen);
    for (const char* label : {"ScoreTexts/TextScore", "ScoreTexts/TextHighScore"}) {
      // FindChild follows a path with slashes through two levels, unlike Child above.
      askisi::Placement* p = (*screen)->FindChild(label);
      EXPECT_TRUE(p && p->GetComponent<askisi::TextLabel>()) << (*screen)->Owner().name << "/" << label;
    }
    EXPECT_TRUE(HasButtonCalling((*screen)->Owner(), "Zorbel.ZRBLoadLevel.LoadLevel", "CS_StartMenu"));
  }
  ASSERT_TRUE(c->pauseCanvas);
  // Unpause is matched by its call name alone, while LoadLevel is also checked for its
  // destination, because a button with that call could lead to another scene.
  EXPECT_TRUE(HasButtonCalling(c->pauseCanvas->Owner(), "Zorbel.ZRBGameController.Unpause"));
  EXPECT_TRUE(HasButtonCalling(c->pauseCanvas->Owner(), "Zorbel.ZRBLoadLevel.LoadLevel", "CS_StartMenu"));
  EXPECT_TRUE(HasButtonCalling(*engine.Find("Canvas"), "Zorbel.ZRBLoadLevel.LoadLevel", "CS_StartMenu"));
}

// Each name becomes a separate test, so one broken scene does not hide the results of the others.
// A new matching scene is covered only once its name is added here.
INSTANTIATE_TEST_SUITE_P(Matching, ShippedScenesTest,
                         ::testing::Values("MP_PictureWord", "MP_TextText", "MP_PictureSound",
                                           "MP_PicturePicture", "MP_Choices"));

}  // namespace
