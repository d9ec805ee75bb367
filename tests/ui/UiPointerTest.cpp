// Pointer presses, releases and clicks: what takes a press, what a release reaches, what counts
// as a click, and what lies on top.
#include <gtest/gtest.h>

#include "tests/ui/UiFixture.h"

using namespace askisi;
using ui_test::CountingPointer;

namespace {

enum class Blocker {
  None,
  Below,             // a full-screen image drawn before the button: the button is on top
  Above,             // the same image drawn after the button, same canvas
  Transparent,       // above, with alpha 0: still takes the press
  NotRaycastTarget,  // above, but lets the pointer through
  Disabled,          // above, graphic not shown
  Hidden,            // above, object inactive
  HigherCanvas,      // on its own canvas with a higher sortOrder, earlier in the scene
  LowerCanvasLater,  // on its own canvas later in the scene but with a lower sortOrder
  LaterCanvas,       // on its own canvas, same sortOrder, later in the scene: on top
};

struct ClickCase {
  const char* name;
  Vec2 press, release;
  Blocker blocker;
  bool interactable;
  int clicks, downs, ups, pointerClicks;
};

class ClickRules : public ui_test::UiTest, public ::testing::WithParamInterface<ClickCase> {};

// The button spans 590..690 x 330..390 on the screen.
constexpr Vec2 kIn{640, 360}, kInToo{680, 385}, kOut{900, 100};

TEST_P(ClickRules, ClickIsPressAndReleaseOnTheSameElement) {
  const ClickCase& c = GetParam();
  auto fullScreen = [&](SceneObject* parent, const char* name) {
    SceneObject* o = Element(name, {640, 360}, {1280, 720}, parent);
    return o->AddComponent<Image>();
  };
  auto ownCanvas = [&](int sortOrder) {
    SceneObject* cv = engine.CreateUiObject("Popup");
    cv->AddComponent<Canvas>()->sortOrder = sortOrder;
    return cv;
  };
  if (c.blocker == Blocker::Below) fullScreen(canvasObject, "Blocker");
  if (c.blocker == Blocker::HigherCanvas) {
    // Move the popup canvas before the main one in scene order: sortOrder still puts it on top.
    SceneObject* cv = ownCanvas(5);
    cv->SetAsFirstSibling();
    fullScreen(cv, "Blocker");
  }
  Button* button = AddButton("Play", {640, 360});
  button->interactable = c.interactable;
  auto* pointer = button->Owner().AddComponent<CountingPointer>();
  // A label child does not take hits itself; the press on it belongs to the button.
  Element("Label", {50, 30}, {100, 60}, &button->Owner())->AddComponent<TextLabel>()->text = "Παίξε";
  if (c.blocker == Blocker::LowerCanvasLater) {
    canvas->sortOrder = 2;
    fullScreen(ownCanvas(1), "Blocker");
  }
  if (c.blocker == Blocker::LaterCanvas) fullScreen(ownCanvas(0), "Blocker");
  if (c.blocker >= Blocker::Above && c.blocker <= Blocker::Hidden) {
    Image* blocker = fullScreen(canvasObject, "Blocker");
    if (c.blocker == Blocker::Transparent) blocker->color.a = 0;
    if (c.blocker == Blocker::NotRaycastTarget) blocker->raycastTarget = false;
    if (c.blocker == Blocker::Disabled) blocker->enabled = false;
    if (c.blocker == Blocker::Hidden) blocker->Owner().SetActive(false);
  }
  engine.RunPendingStarts();

  MouseDown(c.press);
  EXPECT_EQ(clicked, "") << "a click waits for the release";
  MouseUp(c.release);

  EXPECT_EQ(clicked, c.clicks ? "Play;" : "");
  EXPECT_EQ(pointer->downs, c.downs);
  EXPECT_EQ(pointer->ups, c.ups);
  EXPECT_EQ(pointer->clicks, c.pointerClicks);
  EXPECT_EQ(SelectedName(), c.clicks ? "Play" : "");
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, ClickRules,
    ::testing::Values(ClickCase{"InsideInside", kIn, kInToo, Blocker::None, true, 1, 1, 1, 1},
                      ClickCase{"InsideOutside", kIn, kOut, Blocker::None, true, 0, 1, 1, 0},
                      ClickCase{"OutsideInside", kOut, kIn, Blocker::None, true, 0, 0, 0, 0},
                      ClickCase{"NotInteractable", kIn, kIn, Blocker::None, false, 0, 1, 1, 1},
                      ClickCase{"BlockerAbove", kIn, kIn, Blocker::Above, true, 0, 0, 0, 0},
                      ClickCase{"BlockerBelow", kIn, kIn, Blocker::Below, true, 1, 1, 1, 1},
                      ClickCase{"TransparentBlocker", kIn, kIn, Blocker::Transparent, true, 0, 0, 0, 0},
                      ClickCase{"BlockerNotRaycastTarget", kIn, kIn, Blocker::NotRaycastTarget, true, 1, 1, 1,
                                1},
                      ClickCase{"BlockerDisabled", kIn, kIn, Blocker::Disabled, true, 1, 1, 1, 1},
                      ClickCase{"BlockerHidden", kIn, kIn, Blocker::Hidden, true, 1, 1, 1, 1},
                      ClickCase{"HigherCanvas", kIn, kIn, Blocker::HigherCanvas, true, 0, 0, 0, 0},
                      ClickCase{"LowerCanvasLater", kIn, kIn, Blocker::LowerCanvasLater, true, 1, 1, 1, 1},
                      ClickCase{"LaterCanvas", kIn, kIn, Blocker::LaterCanvas, true, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

using PointerTest = ui_test::UiTest;

TEST_F(PointerTest, ReleaseOverAnotherButtonClicksNeither) {
  AddButton("A", {200, 200});
  AddButton("B", {500, 200});
  engine.RunPendingStarts();
  MouseDown({200, 200});
  MouseUp({500, 200});
  EXPECT_EQ(clicked, "");
  Click({500, 200});
  EXPECT_EQ(clicked, "B;");
}

TEST_F(PointerTest, ObjectDestroyedByItsOwnClickIsGoneAtTheEndOfTheFrame) {
  Button* button = AddButton("Once", {300, 300});
  SceneObject* obj = &button->Owner();
  Ref<SceneObject> ref(obj);
  auto* pointer = obj->AddComponent<CountingPointer>();
  bool seenInFrame = false;
  button->onClick.AddListener([&] {
    engine.Destroy(obj);
    engine.Destroy(obj);  // twice is harmless
    seenInFrame = engine.Find("Once") != nullptr;
  });
  // A second listener still runs after the first asked for the destruction.
  int after = 0;
  button->onClick.AddListener([&] { ++after; });
  engine.RunPendingStarts();

  Click({300, 300});
  EXPECT_EQ(clicked, "Once;");
  EXPECT_TRUE(seenInFrame) << "destruction waits for the end of the frame";
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(ref) << "gone once the frame ended";
  EXPECT_EQ(engine.Find("Once"), nullptr);
  (void)pointer;
  Click({300, 300});
  EXPECT_EQ(clicked, "Once;");
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(PointerTest, ObjectDestroyedWhilePressedGetsNoRelease) {
  Button* button = AddButton("Doomed", {300, 300});
  auto* pointer = button->Owner().AddComponent<CountingPointer>();
  engine.RunPendingStarts();
  MouseDown({300, 300});
  EXPECT_EQ(pointer->downs, 1);
  engine.Destroy(&button->Owner());
  Frame();  // destroyed at the end of this frame, while the mouse is still down
  MouseUp({300, 300});
  EXPECT_EQ(clicked, "");
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(PointerTest, TouchesAndOtherMouseButtons) {
  Button* button = AddButton("Card", {400, 300});
  auto* pointer = button->Owner().AddComponent<CountingPointer>();
  engine.RunPendingStarts();

  // A finger that goes down and up between two frames is still a tap.
  engine.input.SetTouchDown(0, {400, 300});
  engine.input.SetTouchUp(0);
  Frame();
  EXPECT_EQ(clicked, "Card;");
  EXPECT_EQ(pointer->downs, 1);
  EXPECT_EQ(pointer->ups, 1);

  // A finger held over frames and released elsewhere clicks nothing, but its release arrives.
  engine.input.SetTouchDown(1, {400, 300});
  Frame();
  engine.input.SetTouchDown(1, {420, 310});
  Frame();
  EXPECT_EQ(pointer->drags, 1);
  engine.input.SetTouchDown(1, {1000, 600});
  Frame();
  engine.input.SetTouchUp(1);
  Frame();
  EXPECT_EQ(clicked, "Card;");
  EXPECT_EQ(pointer->ups, 2);

  // The right button reaches pointer handlers, with its name, but does not click buttons.
  MouseDown({400, 300}, 1);
  MouseUp({400, 300}, 1);
  EXPECT_EQ(pointer->lastButton, PointerButton::Right);
  EXPECT_EQ(pointer->downs, 3);
  EXPECT_EQ(pointer->clicks, 2);
  EXPECT_EQ(clicked, "Card;");
}

TEST_F(PointerTest, ATapWhoseFingerAlsoDrivesTheMouseClicksOnce) {
  AddButton("Card", {400, 300});
  engine.RunPendingStarts();
  // What a touch-screen backend does: the first finger, and the mouse echoing it.
  engine.input.SetTouchDown(0, {400, 300});
  engine.input.SetMousePosition({400, 300});
  engine.input.SetMouseButton(0, true);
  Frame();
  engine.input.SetTouchUp(0);
  engine.input.SetMouseButton(0, false);
  Frame();
  Frame();
  EXPECT_EQ(clicked, "Card;");
}

}  // namespace
