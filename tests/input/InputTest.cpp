// Input: key names, "this frame" as the difference of two snapshots, named buttons and axes over
// the keys, taps, touches and the text typed in a frame.
#include "engine/input/Input.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace askisi;

namespace {

constexpr float kFrame = 0.1f;

// One frame as the engine runs it: writes happen before, reads between BeginFrame and EndFrame.
template <class Read>
void Frame(Input& in, Read&& read) {
  in.BeginFrame(kFrame);
  read();
  in.EndFrame();
}

TEST(Input, KeyNamesReadBackAndUnknownNamesAreNone) {
  for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
    const Key k = static_cast<Key>(i);
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  }
  for (const char* name : {"", "Left", "return", "Enter", "None"})
    EXPECT_EQ(KeyFromName(name), Key::None) << name;
}

TEST(Input, AKeyIsDownForOneFrameHeldWhileSetAndUpForOneFrame) {
  Input in;
  struct Row {
    bool set;  // the key's state written before the frame
    bool held, down, up;
  };
  const Row rows[] = {
      {true, true, true, false},    // pressed
      {true, true, false, false},   // held
      {false, false, false, true},  // released
      {false, false, false, false},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    in.SetKey(Key::Return, rows[i].set);
    Frame(in, [&] {
      EXPECT_EQ(in.GetKey(Key::Return), rows[i].held) << "frame " << i;
      EXPECT_EQ(in.GetKeyDown(Key::Return), rows[i].down) << "frame " << i;
      EXPECT_EQ(in.GetKeyUp(Key::Return), rows[i].up) << "frame " << i;
      // The named button follows its key.
      EXPECT_EQ(in.GetButton("Submit"), rows[i].held) << "frame " << i;
      EXPECT_EQ(in.GetButtonDown("Submit"), rows[i].down) << "frame " << i;
      EXPECT_EQ(in.GetButtonUp("Submit"), rows[i].up) << "frame " << i;
    });
  }
}

TEST(Input, NamedButtonsAnswerTheirKeysAndTapsHoldForExactlyOneFrame) {
  struct Row {
    const char* tap;  // a key name or a button name
    const char* button;
    bool pressed;
  };
  const Row rows[] = {
      {"Return", "Submit", true}, {"KeypadEnter", "Submit", true}, {"Space", "Submit", true},
      {"PadA", "Submit", true},   {"Escape", "Cancel", true},      {"PadB", "Cancel", true},
      {"Submit", "Submit", true}, {"Cancel", "Cancel", true},      {"Escape", "Submit", false},
      {"Tab", "Submit", false},   {"Return", "Jump", false},
  };
  for (const Row& row : rows) {
    Input in;
    in.Tap(row.tap);
    Frame(in, [&] {
      EXPECT_EQ(in.GetButton(row.button), row.pressed) << row.tap << " -> " << row.button;
      EXPECT_EQ(in.GetButtonDown(row.button), row.pressed) << row.tap << " -> " << row.button;
    });
    Frame(in, [&] { EXPECT_FALSE(in.GetButton(row.button)) << row.tap << ": the tap is over"; });
  }
}

TEST(Input, KeyboardAxesAreRawAtOnceAndSmoothedAtThreeUnitsASecond) {
  Input in;
  std::vector<float> raw, smooth;
  auto frame = [&] {
    Frame(in, [&] {
      raw.push_back(in.GetAxisRaw("Horizontal"));
      smooth.push_back(in.GetAxis("Horizontal"));
    });
  };
  in.SetKey(Key::Right, true);
  frame();
  frame();
  in.SetKey(Key::A, true);  // left and right together cancel
  frame();
  in.SetKey(Key::Right, false);  // left alone: the smoothed value snaps through zero
  frame();
  in.SetKey(Key::A, false);
  frame();
  const std::vector<float> expectedRaw{1, 1, 0, -1, 0};
  const std::vector<float> expectedSmooth{0.3f, 0.6f, 0, -0.3f, 0};
  ASSERT_EQ(raw.size(), expectedRaw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    EXPECT_FLOAT_EQ(raw[i], expectedRaw[i]) << "frame " << i;
    EXPECT_NEAR(smooth[i], expectedSmooth[i], 1e-6) << "frame " << i;
  }
  // A value set on an axis (a stick, the runner's `axis`) is taken as it is, until set back to 0.
  in.SetAxisValue("Vertical", -0.5f);
  Frame(in, [&] {
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Vertical"), -0.5f);
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), -0.5f);
  });
  in.SetAxisValue("Vertical", 0);
  Frame(in, [&] { EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0); });
  Frame(in, [&] { EXPECT_FLOAT_EQ(in.GetAxisRaw("NoSuchAxis"), 0); });
}

TEST(Input, TheMouseMovesByItsDeltaAndTypedTextBelongsToOneFrame) {
  Input in;
  in.SetMousePosition({100, 50});
  Frame(in, [] {});
  in.SetMousePosition({130, 40});
  in.AddTypedText("Καλη");
  in.AddTypedText("μέρα");
  Frame(in, [&] {
    EXPECT_FLOAT_EQ(in.MouseDelta().x, 30);
    EXPECT_FLOAT_EQ(in.MouseDelta().y, -10);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 30);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Mouse Y"), -10);
    EXPECT_FLOAT_EQ(in.MousePosition().x, 130);
    EXPECT_FLOAT_EQ(in.MousePosition().y, 40);
    EXPECT_EQ(in.TypedText(), "Καλημέρα");
  });
  Frame(in, [&] {
    EXPECT_FLOAT_EQ(in.MouseDelta().x, 0);
    EXPECT_FLOAT_EQ(in.MouseDelta().y, 0);
    EXPECT_EQ(in.TypedText(), "");
  });
}

// Input keeps its own point type; callers pass and take their own vectors.
TEST(Input, ScreenPointsConvertToAndFromPlainVectors) {
  struct Pixel {
    float x = 0, y = 0;
  };
  Input in;
  in.SetMousePosition(Vec2{12.5f, -3});
  Vec2 v = in.MousePosition();
  Vec3 w = in.MousePosition();
  Pixel px = in.MousePosition();
  EXPECT_EQ(v, (Vec2{12.5f, -3}));
  EXPECT_EQ(w, (Vec3{12.5f, -3, 0}));
  EXPECT_FLOAT_EQ(px.x, 12.5f);
  EXPECT_FLOAT_EQ(px.y, -3);
  in.SetTouchDown(4, Pixel{7, 8});
  in.SetTouchDown(5, {9, 10});
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(static_cast<Vec2>(in.Touches()[0].position), (Vec2{7, 8}));
  EXPECT_EQ(static_cast<Vec2>(in.Touches()[1].position), (Vec2{9, 10}));
}

TEST(Input, TouchesGoThroughTheirPhasesFrameByFrame) {
  Input in;
  struct Step {
    const char* what;
    void (*write)(Input&);
    std::vector<TouchPhase> phases;  // of the touches in the frame, in the order the fingers went down
  };
  const Step steps[] = {
      {"finger 0 down",
       [](Input& i) {
         i.SetTouchDown(0, {10, 10});
       },
       {TouchPhase::Began}},
      {"finger 0 still, finger 1 down",
       [](Input& i) {
         i.SetTouchDown(0, {10, 10});
         i.SetTouchDown(1, {50, 50});
       },
       {TouchPhase::Stationary, TouchPhase::Began}},
      {"finger 0 moves",
       [](Input& i) {
         i.SetTouchDown(0, {12, 10});
       },
       {TouchPhase::Moved, TouchPhase::Stationary}},
      {"finger 0 lifts", [](Input& i) { i.SetTouchUp(0); }, {TouchPhase::Ended, TouchPhase::Stationary}},
      {"finger 1 lifts", [](Input& i) { i.SetTouchUp(1); }, {TouchPhase::Ended}},
      {"none left", [](Input&) {}, {}},
  };
  for (const Step& step : steps) {
    step.write(in);
    Frame(in, [&] {
      std::vector<TouchPhase> phases;
      for (const Touch& t : in.Touches())
        phases.push_back(t.phase);
      EXPECT_EQ(phases, step.phases) << step.what;
      EXPECT_EQ(in.TouchCount(), static_cast<int>(step.phases.size())) << step.what;
    });
  }
}

}  // namespace
