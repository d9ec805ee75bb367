// The player's frames without a window: a still screen is drawn once and then neither drawn nor
// presented while the player sleeps; input, a field written (through the registry or directly), a
// timed routine and a caret's blink each bring exactly the frames they change; a moving animation
// is presented every frame while it moves and no longer.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/FrameGate.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/TimedRoutine.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/TextLabel.h"
#include "tests/sdl/OffscreenScene.h"

using namespace askisi;

namespace {

// Turns its image red after a wait, as a level's announcement or a delayed load would.
class LateTint : public Component {
 public:
  Image* image = nullptr;
  TimedRoutine TintAfter(float seconds) {
    co_await WaitSeconds{seconds};
    image->color = {1, 0, 0, 1};
  }
};

class StillFramesTest : public askisi::testing::OffscreenScene {
 protected:
  void SetUp() override {
    OffscreenScene::SetUp();
    std::tie(std::ignore, target) = AddTarget();
    draw = std::make_unique<SdlRenderer>(target, DefaultFontDirectories());
    MakeCanvas();
    SceneObject* box = Box("Button", {0, 0}, {120, 60});
    image = box->AddComponent<Image>();
    image->color = {0.2f, 0.4f, 0.8f, 1};
    button = box->AddComponent<Button>();
    button->fadeDuration = 0;  // one frame from one look to the next
    label = Box("Text", {0, 80}, {200, 40})->AddComponent<TextLabel>();
    label->text = "Παίξε";
    label->fontSize = 24;
    engine.RunPendingStarts();
  }
  void TearDown() override {
    draw.reset();
    OffscreenScene::TearDown();
  }

  // One frame as the windowed player makes it: the time since the last (a sleep counts whole; input
  // ends it after a frame's time), the step, the gate's drawing; then the sleep it asks for, cut
  // to `longest` seconds so that a still screen's "until input" becomes a number of idle frames.
  void Frame(bool input = false, double longest = 10) {
    const float slept = input ? 0.0f : static_cast<float>(std::min(sleep, longest));
    engine.Step(slept > 0 ? slept : 1.0f / 60, slept);
    if (gate.Draw(*draw, engine, false)) ++presents;
    ++frames;
    sleep = gate.Sleep(input, engine.QuietFor());
  }
  // Frames until the player goes to sleep, at most `limit`.
  void Settle(int limit = 10) {
    for (int i = 0; i < limit && sleep == 0; ++i)
      Frame();
  }
  // Presents over `n` frames, each after the sleep the last asked for.
  int PresentsOver(int n, double longest = 10) {
    const int before = presents;
    for (int i = 0; i < n; ++i)
      Frame(false, longest);
    return presents - before;
  }

  SDL_Renderer* target = nullptr;
  std::unique_ptr<SdlRenderer> draw;
  FrameGate gate;
  Image* image = nullptr;
  Button* button = nullptr;
  TextLabel* label = nullptr;
  double sleep = 0;
  int presents = 0, frames = 0;
};

TEST_F(StillFramesTest, AStillScreenIsDrawnOnceAndThenSleepsUntilInput) {
  Settle();
  EXPECT_EQ(presents, 1);
  EXPECT_TRUE(std::isinf(sleep)) << "a still screen waits for input alone, not " << sleep << " s";
  const uint64_t renders = draw->FrameCount();
  // Idle frames (as a woken player without news would make them) look, and draw nothing.
  EXPECT_EQ(PresentsOver(50, 1.0), 0);
  EXPECT_EQ(draw->FrameCount() - renders, 50u);
}

TEST_F(StillFramesTest, EachChangeBringsOneFrameAndTheSleepAfterIt) {
  const TypeDesc* labelType = label->Type();
  ASSERT_NE(labelType, nullptr);
  const FieldDesc* text = labelType->FindField("text");
  ASSERT_NE(text, nullptr);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool input;
  };
  const Case cases[] = {
      {"a text set through the registry", [&] { text->set(*label, Json("Ξανά"), DefaultValueContext()); },
       false},
      {"a colour written directly",
       [&] {
         image->color = {0.9f, 0.8f, 0.1f, 1};
       },
       false},
      {"a font size written directly", [&] { label->fontSize = 30; }, false},
      {"an object hidden", [&] { label->Owner().SetActive(false); }, false},
      {"the pointer over the button",
       [&] {
         engine.input.SetMousePosition({kW / 2.0f, kH / 2.0f});
       },
       true},
      {"the pointer away again",
       [&] {
         engine.input.SetMousePosition({2, 2});
       },
       true},
  };
  Settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = presents;
    c.change();
    Frame(c.input);
    Settle();
    ASSERT_NE(before, presents) << "no frame";
    EXPECT_EQ(presents - before, 1);
    EXPECT_TRUE(std::isinf(sleep));
  }
  // Input that changes nothing on screen wakes the player for frames but presents none.
  const int before = presents;
  engine.input.SetMousePosition({4, 4});
  Frame(true);
  Settle();
  EXPECT_EQ(presents, before);
}

TEST_F(StillFramesTest, ARoutineWaitingForTimeSetsTheSleep) {
  auto* late = label->Owner().AddComponent<LateTint>();
  late->image = image;
  engine.RunPendingStarts();
  late->TintAfter(2.5f);
  const double due = engine.clock.time + 2.5;
  Settle();
  ASSERT_EQ(presents, 1);
  // Asleep until the routine is due, not for good and not frame by frame.
  EXPECT_NEAR(sleep, due - engine.clock.time, 1e-3);
  EXPECT_EQ(PresentsOver(3), 1);
  // The sleep counted whole on the clock (it is no hitch): the routine ran when it was due.
  EXPECT_GE(engine.clock.time, due - 1e-4);
  EXPECT_LT(engine.clock.time, due + 0.1);
  EXPECT_FLOAT_EQ(image->color.g, 0);
  Settle();
  EXPECT_TRUE(std::isinf(sleep));
}

TEST_F(StillFramesTest, AFocusedFieldWakesForEachBlinkOfItsCaret) {
  SceneObject* box = Box("Field", {0, -80}, {200, 40});
  box->AddComponent<Image>()->color = {1, 1, 1, 1};
  auto* field = box->AddComponent<TextInputField>();
  auto* shown = Box("Typed", {0, 0}, {190, 36}, box)->AddComponent<TextLabel>();
  shown->fontSize = 20;
  shown->color = {0, 0, 0, 1};
  field->textComponent = shown;
  engine.RunPendingStarts();
  field->ActivateInputField();
  Settle();
  const double start = engine.clock.unscaledTime;
  const int before = frames;
  int presented = 0, blinks = 0;
  while (engine.clock.unscaledTime - start < 4.0) {
    ASSERT_LT(sleep, 0.7) << "the caret's next blink is at most 0.6 s away";
    const bool was = TextInputField::CaretShown(engine.clock.unscaledTime);
    presented += PresentsOver(1);
    blinks += was != TextInputField::CaretShown(engine.clock.unscaledTime);
  }
  // Over four seconds the caret went on and off about four times each, and every blink was one
  // frame presented.
  EXPECT_GE(blinks, 7);
  EXPECT_EQ(presented, blinks);
  // Between the blinks the player slept: each blink took its frame and the still ones after it.
  EXPECT_LE(frames - before, blinks * (FrameGate::kStillFrames + 1) + 1);
  field->DeactivateInputField();
  Frame();
  Settle();
  EXPECT_TRUE(std::isinf(sleep));
}

TEST_F(StillFramesTest, AnAnimationIsPresentedWhileItMovesAndNoLonger) {
  auto* animator = image->Owner().AddComponent<Animator>();
  animator->states = {"PairCorrect"};
  engine.RunPendingStarts();
  Settle();
  ASSERT_TRUE(std::isinf(sleep));
  animator->Play("PairCorrect");  // a flash that fades over 1.2 s, as a tap on a pair plays it
  Frame(true);
  const double start = engine.clock.time;
  int moving = 0, n = 0;
  while (engine.clock.time - start < 1.0) {
    moving += PresentsOver(1);
    ++n;
    ASSERT_EQ(sleep, 0) << "no sleep while the flash moves";
  }
  // Every frame of the fade was presented.
  EXPECT_EQ(moving, n);
  Settle(200);
  EXPECT_TRUE(std::isinf(sleep));
  EXPECT_EQ(PresentsOver(20, 1.0), 0);
}

}  // namespace
