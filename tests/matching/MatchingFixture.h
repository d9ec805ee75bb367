// A matching-pairs scene built in code (displays, template, groups, end screens, sound source), served
// by name so that the controller's start-up, reloads and high-score keys run as in a game.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/GameTypes.h"
#include "game/matching/ZRBButton.h"
#include "game/matching/ZRBGameController.h"
#include "game/matching/ZRBPlaySound.h"

namespace matching_test {

using askisi::SceneObject;
using Zorbel::ZRBGameController;

// The objects of the scene, for a test to configure before start-up and to inspect afterwards.
struct SceneParts {
  // These pointers own nothing. The scene owns the objects through Adopt, so they may be used only
  // as long as that scene lives.
  ZRBGameController* controller = nullptr;
  SceneObject* templateButton = nullptr;
  SceneObject* firstGroup = nullptr;
  SceneObject* secondGroup = nullptr;
  SceneObject* gameOverCanvas = nullptr;
  SceneObject* victoryCanvas = nullptr;
  SceneObject* pauseCanvas = nullptr;
};

// The engine asks for a scene by name, and each Build makes a new one from scratch, so nothing a
// test changed in an earlier scene carries over.
class MatchingScenes : public askisi::SceneSource {
 public:
  using Configure = std::function<void(SceneParts&)>;
  // An entry stays after its load and runs again on each Build of that name, so whatever a
  // configure function captures by reference must still exist if the scene is reloaded.
  std::map<std::string, Configure> configures;
  // Read while the scene is being built, so a test has to change it before Start.
  bool withAnimator = true;

  bool Has(const std::string& name) const override { return configures.count(name) > 0; }
  std::unique_ptr<askisi::Scene> Build(const std::string& name, std::string& error) override {
    auto it = configures.find(name);
    if (it == configures.end()) {
      error = "unknown";
      return nullptr;
    }
    auto scene = std::make_unique<askisi::Scene>(name);
    SceneParts parts = BuildParts(*scene);
    // Runs after all the parts are wired and before the engine receives the scene, so a test can
    // override any default set in BuildParts, even clear defaultButton. An empty function leaves
    // the plain scene.
    if (it->second) it->second(parts);
    return scene;
  }

 private:
  static SceneObject* Add(askisi::Scene& s, const std::string& name, SceneObject* parent) {
    return s.Adopt(std::make_unique<SceneObject>(name, true), parent);
  }
  static SceneObject* AddLabel(askisi::Scene& s, const std::string& name, SceneObject* parent) {
    SceneObject* o = Add(s, name, parent);
    o->AddComponent<askisi::TextLabel>();
    return o;
  }
  // Labels are looked up by the path "ScoreTexts/TextScore" from the screen, so both the names and
  // the nesting matter.
  static SceneObject* AddEndScreen(askisi::Scene& s, const std::string& name, SceneObject* parent) {
    SceneObject* screen = Add(s, name, parent);
    SceneObject* texts = Add(s, "ScoreTexts", screen);
    AddLabel(s, "TextScore", texts);
    AddLabel(s, "TextHighScore", texts);
    return screen;
  }

  SceneParts BuildParts(askisi::Scene& s) {
    SceneParts p;
    s.Adopt(std::make_unique<SceneObject>("EventSystem"))->AddComponent<askisi::EventSystem>();
    SceneObject* sound = s.Adopt(std::make_unique<SceneObject>("Sound"));
    // The controller's sound source depends on this tag: when a test renames it, soundSource stays
    // empty and nothing is played.
    sound->tag = "Sound";
    sound->AddComponent<askisi::AudioSource>();

    SceneObject* canvas = Add(s, "Canvas", nullptr);
    AddLabel(s, "ScoreText", canvas);
    AddLabel(s, "LevelText", canvas);
    SceneObject* timer = Add(s, "TimerIcon", canvas);
    timer->AddComponent<askisi::LegacyAnimation>();
    Add(s, "Bar", timer)->AddComponent<askisi::Image>();
    AddLabel(s, "Text", timer);
    Add(s, "Cursor", canvas)->AddComponent<askisi::Image>();

    p.templateButton = Add(s, "PairButton", canvas);
    p.templateButton->AddComponent<askisi::Image>();
    p.templateButton->AddComponent<askisi::Button>();
    if (withAnimator) {
      p.templateButton->AddComponent<askisi::Animator>()->states = {"PairIdle", "PairSelect", "PairCorrect",
                                                                    "PairWrong"};
    }
    // The shipped scenes' template must have this flag set too, so the two stay alike.
    p.templateButton->AddComponent<ZRBButton>()->isActive = true;
    // playOnStart is true by default, and left on it would make a starting button ask for its
    // sound and disturb the play counts.
    p.templateButton->AddComponent<Zorbel::ZRBPlaySound>()->playOnStart = false;
    AddLabel(s, "Text", p.templateButton);
    AddLabel(s, "Text2", p.templateButton);
    Add(s, "Image", p.templateButton)->AddComponent<askisi::Image>();
    Add(s, "SoundIcon", p.templateButton)->AddComponent<askisi::Image>();

    p.firstGroup = Add(s, "FirstGroup", canvas);
    p.secondGroup = Add(s, "SecondGroup", canvas);
    p.gameOverCanvas = AddEndScreen(s, "GameOverCanvas", canvas);
    p.victoryCanvas = AddEndScreen(s, "VictoryCanvas", canvas);
    p.pauseCanvas = Add(s, "PauseCanvas", canvas);

    // Built last, because the controller is given references to the template, groups and screens
    // made above.
    SceneObject* host = s.Adopt(std::make_unique<SceneObject>("GameController"));
    host->tag = "GameController";
    ZRBGameController* c = host->AddComponent<ZRBGameController>();
    c->defaultButton = p.templateButton->GetUiRect();
    c->firstGroup = p.firstGroup->GetUiRect();
    c->secondGroup = p.secondGroup->GetUiRect();
    c->gameOverCanvas = &p.gameOverCanvas->GetPlacement();
    c->victoryCanvas = &p.victoryCanvas->GetPlacement();
    c->pauseCanvas = &p.pauseCanvas->GetPlacement();
    // Turns off only the shuffle of the pair list, so pair 0 is the first one listed. The mixing
    // of the built buttons within their groups still draws random numbers: 14 for a level of 8
    // slots.
    c->randomizePairs = false;
    p.controller = c;
    return p;
  }
};

class MatchingTest : public ::testing::Test {
 protected:
  MatchingTest() {
    RegisterAllTypes();
    // Each test gets its own empty store, set before any scene loads because the controller reads
    // settings such as the clock at start-up.
    askisi::PreferenceStore::SetCurrent(&store);
    askisi::Log::Clear();
    engine.SetSceneSource(&scenes);
  }
  ~MatchingTest() override {
    // The destructor's body runs before the members are destroyed, so the global pointer is
    // cleared while the store still exists.
    askisi::PreferenceStore::SetCurrent(nullptr);
    askisi::Log::Clear();
  }

  // Builds and starts the scene `name`, with the generator seeded right before the start-up.
  ZRBGameController* Start(MatchingScenes::Configure configure, const std::string& name = "MP_Test",
                           uint64_t seed = 1) {
    // Stored before the load, which finds the scene by this name. A second Start with the same
    // name replaces the function.
    scenes.configures[name] = std::move(configure);
    // Seeding also restarts the draw count, so Random::Draws() right after Start gives the draws
    // of the start-up alone.
    askisi::Random::Seed(seed);
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns a pointer.
    EXPECT_TRUE(engine.LoadSceneNow(name));
    return Controller();
  }
  ZRBGameController* Controller() const { return engine.FindComponent<ZRBGameController>(true); }

  // Frames of 1/20 s, so that waits of whole tenths end on a frame.
  void Run(float seconds) {
    // Time is rounded up to whole frames: 0.6 s takes 12 steps. The margin of 1e-4 absorbs the
    // rounding error of the summed floats, which could otherwise add a 13th step.
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
      engine.Step(0.05f);
  }

  static void Pick(ZRBGameController& c, askisi::Placement* button) { c.SelectObject(button); }
  // Matches every pair of the level in play, prompt (or first side) first.
  static void MatchLevel(ZRBGameController& c) {
    // Slots can be empty when a level has fewer pairs than places, so only the filled ones are
    // collected.
    std::vector<askisi::Placement*> buttons;
    for (auto& b : c.pairsArray)
      if (b) buttons.push_back(b.get());
    // The two sides of a pair are neighbours in build order, whatever their places on screen: four
    // buttons are picked as (0, 1) and (2, 3). The next level is not there when this returns;
    // callers run about 0.6 s first.
    for (size_t i = 0; i + 1 < buttons.size(); i += 2) {
      Pick(c, buttons[i]);
      Pick(c, buttons[i + 1]);
    }
  }
  // Names come in sibling order, which is what the mixing of the buttons changes.
  static std::vector<std::string> ChildNames(const SceneObject& group, bool activeOnly = true) {
    std::vector<std::string> names;
    for (SceneObject* c : group.Children())
      if (!activeOnly || c->ActiveSelf()) names.push_back(c->name);
    return names;
  }

  // Members are destroyed in reverse order, so the engine goes first, while the scene source it
  // was given and the store still exist. Keep it declared last.
  askisi::PreferenceStore store;
  MatchingScenes scenes;
  askisi::Engine engine;
};

// The index in each text identifies the pair after a shuffle: n = 2 gives A0/a0 and A1/a1, and 0
// gives an empty list.
inline std::vector<Zorbel::Types::PairTextText> TextPairs(int n) {
  std::vector<Zorbel::Types::PairTextText> list;
  for (int i = 0; i < n; ++i)
    list.push_back({"A" + std::to_string(i), "a" + std::to_string(i)});
  return list;
}

}  // namespace matching_test
