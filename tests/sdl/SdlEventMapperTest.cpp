// SDL events into the engine's input: keys, quick presses, the mouse in a high-density window,
// fingers and the pointer they drive, typed Greek text, wheel, controllers.
#include "engine/backend/sdl/SdlEventMapper.h"

#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

using namespace askisi;

namespace {

// A held key arrives from SDL as further key-down events with the repeat field set, which is what
// the last argument imitates.
SDL_Event KeyEvent(SDL_Keycode key, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Positions are in window points with y growing downward, as SDL reports them. The last argument
// tells a real mouse (0 here) from the copies SDL makes of touches.
SDL_Event MouseButton(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.x = x;
  e.button.y = y;
  e.button.button = button;
  e.button.which = which;
  return e;
}

// Finger positions are fractions of the window, 0 to 1 from the top left, not points. The touch
// device is the same for all fingers, so only the finger id tells them apart.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The mapper and the input live for a whole test, so keys and fingers left down in one Frame are
// still down in the next. Tests rely on this to follow a press over several frames.
class SdlEventMapperTest : public ::testing::Test {
 protected:
  void SetUp() override { mapper.SetSizes(640, 360, 1280, 720); }
  // One frame: the backend's events, then the engine's frame bookkeeping around `check`.
  template <class F>
  void Frame(std::initializer_list<SDL_Event> events, F&& check) {
    // Events are handled before the input's own BeginFrame, so a press passed to Frame shows as
    // new inside the same call's check. The check must run before EndFrame, since presses,
    // releases, wheel and typed text are read per frame.
    mapper.BeginFrame(input);
    for (const SDL_Event& e : events)
      mapper.Handle(e, input);
    input.BeginFrame(1.0f / 60);
    check();
    input.EndFrame();
  }
  void Frame(std::initializer_list<SDL_Event> events) {
    Frame(events, [] {});
  }

  SdlEventMapper mapper;
  Input input;
};

TEST_F(SdlEventMapperTest, KeysMapToEngineKeysAndNamedButtons) {
  struct Case {
    SDL_Keycode sdl;
    Key key;
  };
  // The last pair, Q, stands for keys the engine does not map: they give Key::None.
  for (Case c :
       {Case{SDLK_RETURN, Key::Return}, Case{SDLK_KP_ENTER, Key::KeypadEnter}, Case{SDLK_ESCAPE, Key::Escape},
        Case{SDLK_SPACE, Key::Space}, Case{SDLK_TAB, Key::Tab}, Case{SDLK_BACKSPACE, Key::Backspace},
        Case{SDLK_DELETE, Key::Delete}, Case{SDLK_LEFT, Key::Left}, Case{SDLK_RIGHT, Key::Right},
        Case{SDLK_UP, Key::Up}, Case{SDLK_DOWN, Key::Down}, Case{SDLK_HOME, Key::Home},
        Case{SDLK_END, Key::End}, Case{SDLK_a, Key::A}, Case{SDLK_d, Key::D}, Case{SDLK_s, Key::S},
        Case{SDLK_w, Key::W}, Case{SDLK_q, Key::None}}) {
    EXPECT_EQ(SdlEventMapper::KeyOf(c.sdl), c.key) << KeyName(c.key);
  }
  Frame({KeyEvent(SDLK_KP_ENTER, true)}, [&] {
    // Keypad Enter stays a key of its own, apart from Return, yet also counts as the Submit
    // button.
    EXPECT_TRUE(input.GetKeyDown(Key::KeypadEnter));
    EXPECT_TRUE(input.GetButtonDown("Submit"));
  });
  // Held: the repeats change nothing, the key stays down without a new press.
  Frame({KeyEvent(SDLK_KP_ENTER, true, true)}, [&] {
    EXPECT_TRUE(input.GetKey(Key::KeypadEnter));
    EXPECT_FALSE(input.GetKeyDown(Key::KeypadEnter));
  });
  Frame({KeyEvent(SDLK_KP_ENTER, false)}, [&] { EXPECT_TRUE(input.GetKeyUp(Key::KeypadEnter)); });
  Frame({KeyEvent(SDLK_ESCAPE, true)}, [&] { EXPECT_TRUE(input.GetButtonDown("Cancel")); });
  Frame({KeyEvent(SDLK_RIGHT, true)}, [&] { EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f); });
  EXPECT_TRUE(mapper.NavigatingByKeys());
}

TEST_F(SdlEventMapperTest, APressAndReleaseWithinOneFrameIsStillSeen) {
  // xdotool and fast fingers deliver both halves before the game's next frame.
  Frame({KeyEvent(SDLK_RETURN, true), KeyEvent(SDLK_RETURN, false), MouseButton(100, 100, true),
         MouseButton(100, 100, false)},
        [&] {
          EXPECT_TRUE(input.GetKeyDown(Key::Return));
          EXPECT_TRUE(input.GetMouseButtonDown(0));
        });
  // The release from the previous frame's events is reported only now, one frame after the press,
  // so both edges can be seen.
  Frame({}, [&] {
    EXPECT_TRUE(input.GetKeyUp(Key::Return));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
  });
  // A third frame shows that the delayed release really ended the hold and nothing stays stuck
  // down.
  Frame({}, [&] {
    EXPECT_FALSE(input.GetKey(Key::Return));
    EXPECT_FALSE(input.GetMouseButton(0));
  });
}

TEST_F(SdlEventMapperTest, MouseIsInDrawablePixelsWithYUp) {
  // The window is 640x360 points drawn at 1280x720 pixels.
  Frame({MouseButton(10, 20, true, SDL_BUTTON_RIGHT)}, [&] {
    // SDL numbers the right button 3; the engine's index for it is 1.
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    // A point maps to the middle of its 2x2 pixel block: (10 + 0.5) * 2 = 21 across and (20 + 0.5)
    // * 2 = 41 down, which is 679 from the bottom.
    EXPECT_FLOAT_EQ(input.MousePosition().x, 21);
    EXPECT_FLOAT_EQ(input.MousePosition().y, 720 - 41);
  });
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 639;
  motion.motion.y = 359;
  motion.motion.xrel = 5;
  Frame({motion}, [&] {
    // The last point of the window stays inside the picture: 639.5 * 2 = 1279, and 720 - 359.5 * 2
    // = 1.
    EXPECT_FLOAT_EQ(input.MousePosition().x, 1279);
    EXPECT_FLOAT_EQ(input.MousePosition().y, 1);
  });
  EXPECT_FALSE(mapper.NavigatingByKeys());
  // SDL's mouse copies of touches are ignored (the fingers themselves count).
  Frame({MouseButton(300, 300, true, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
        [&] { EXPECT_FALSE(input.GetMouseButton(0)); });

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // Both the precise and the whole-step field are filled, as SDL does for a real wheel.
  wheel.wheel.preciseY = -2;
  wheel.wheel.y = -2;
  Frame({wheel}, [&] { EXPECT_FLOAT_EQ(input.Wheel(), -2); });
  // Wheel movement belongs to one frame and does not carry over.
  Frame({}, [&] { EXPECT_FLOAT_EQ(input.Wheel(), 0); });
}

TEST_F(SdlEventMapperTest, FingersBecomeTouchesAndTheFirstDrivesThePointer) {
  Frame({FingerEvent(SDL_FINGERDOWN, 501, 0.25f, 0.75f)}, [&] {
    ASSERT_EQ(input.TouchCount(), 1);
    // SDL's id 501 becomes 0: the engine hands out small ids of its own.
    EXPECT_EQ(input.Touches()[0].fingerId, 0);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
    // 0.25 * 1280 = 320 across; 0.75 * 720 = 540 down, which is 180 from the bottom.
    EXPECT_FLOAT_EQ(input.Touches()[0].position.x, 320);
    EXPECT_FLOAT_EQ(input.Touches()[0].position.y, 180);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(input.MousePosition().x, 320);
  });
  // A second finger is finger 1 and, with multi-touch on, leaves the pointer alone.
  Frame({FingerEvent(SDL_FINGERDOWN, 502, 0.5f, 0.5f), FingerEvent(SDL_FINGERMOTION, 501, 0.3f, 0.75f)}, [&] {
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.Touches()[1].fingerId, 1);
    EXPECT_FLOAT_EQ(input.Touches()[0].position.x, 384);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Moved);
    // Finger 0 has moved to 0.3 * 1280 = 384, but the pointer stays at 320: it does not follow
    // while two fingers are down with multi-touch on. Its button remains held.
    EXPECT_FLOAT_EQ(input.MousePosition().x, 320);
    EXPECT_TRUE(input.GetMouseButton(0));
  });
  // The first finger lifts: the pointer is released; the next finger down takes the free id 0.
  Frame({FingerEvent(SDL_FINGERUP, 501, 0.3f, 0.75f)}, [&] {
    // A lifted finger stays in the list for the frame in which it ends, so its last phase can be
    // read.
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
  });
  Frame({FingerEvent(SDL_FINGERDOWN, 503, 0.1f, 0.1f)}, [&] {
    // Finger 502 is still down and the ended one is gone. The new finger comes after it in the
    // list although its id is lower, so an index into Touches is not a finger id.
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.Touches()[1].fingerId, 0);
    EXPECT_FALSE(input.GetMouseButton(0)) << "finger 1 is still down, so this one is not the pointer";
  });
}

TEST_F(SdlEventMapperTest, WithoutMultiTouchTheFirstFingerAlwaysDrivesThePointer) {
  input.multiTouchEnabled = false;
  Frame({FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f), FingerEvent(SDL_FINGERDOWN, 2, 0.9f, 0.9f)});
  Frame({FingerEvent(SDL_FINGERMOTION, 1, 0.75f, 0.5f)}, [&] {
    // 0.75 * 1280 = 960: here the pointer follows the first finger even with a second one down.
    EXPECT_FLOAT_EQ(input.MousePosition().x, 960);
    EXPECT_TRUE(input.GetMouseButton(0));
  });
  // A tap (down and up in one frame) is a touch that began, then one that ended.
  Frame({FingerEvent(SDL_FINGERUP, 1, 0.75f, 0.5f)});
  // With both fingers up, the next one starts with nothing else touching and so becomes the
  // pointer.
  Frame({FingerEvent(SDL_FINGERUP, 2, 0.9f, 0.9f)});
  Frame({FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f), FingerEvent(SDL_FINGERUP, 3, 0.5f, 0.5f)}, [&] {
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
  });
  // The lift is held back one frame, as with quick key presses; the touch leaves the list in the
  // frame after that.
  Frame({}, [&] {
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
  });
  Frame({}, [&] { EXPECT_EQ(input.TouchCount(), 0); });
}

TEST_F(SdlEventMapperTest, TypedTextArrivesAsUtf8) {
  SDL_Event a{}, b{};
  a.type = b.type = SDL_TEXTINPUT;
  // The event holds its text in a small fixed array, so the pieces must be short; each Greek
  // letter takes two bytes.
  std::strcpy(a.text.text, "Γει");
  std::strcpy(b.text.text, "ά σου");
  // Pieces from one frame are joined in the order they arrived.
  Frame({a, b}, [&] { EXPECT_EQ(input.TypedText(), "Γειά σου"); });
  Frame({}, [&] { EXPECT_EQ(input.TypedText(), ""); });
}

// Backspaces are typing too: each one, held repeats included, in order with the letters.
TEST_F(SdlEventMapperTest, EveryBackspaceOfAFrameIsTypedInOrder) {
  SDL_Event alpha{}, beta{};
  alpha.type = beta.type = SDL_TEXTINPUT;
  std::strcpy(alpha.text.text, "α");
  std::strcpy(beta.text.text, "β");
  SDL_Event down = KeyEvent(SDLK_BACKSPACE, true), up = KeyEvent(SDLK_BACKSPACE, false),
            held = KeyEvent(SDLK_BACKSPACE, true, true);
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::string typed;
  };
  // Releases add nothing: down, up, down, up gives two backspaces, while down, held, held gives
  // three. In the last case the backspace must sit between the letters, so keys and text share one
  // sequence.
  const std::vector<Case> cases = {
      {"two presses in one frame", {down, up, down, up}, "\b\b"},
      {"a press held and repeating", {down, held, held}, "\b\b\b"},
      {"letters and a backspace between them", {alpha, down, up, beta}, "α\bβ"},
  };
  for (const Case& c : cases) {
    // Frame's steps are written out because it takes an initializer list and the events here are
    // in a vector.
    mapper.BeginFrame(input);
    for (const SDL_Event& e : c.events)
      mapper.Handle(e, input);
    input.BeginFrame(1.0f / 60);
    EXPECT_EQ(input.TypedText(), c.typed) << c.what;
    EXPECT_TRUE(input.GetKeyDown(Key::Backspace)) << c.what << ": the key is seen as well";
    input.EndFrame();
    // The second case ends with the key still down. A release and an empty frame let the next case
    // begin with a fresh press.
    Frame({up});
    Frame({});
  }
}

TEST_F(SdlEventMapperTest, ControllerButtonsAndStick) {
  struct Case {
    Uint8 button;
    Key key;
  };
  // Controller button X has no engine key and gives None.
  for (Case c :
       {Case{SDL_CONTROLLER_BUTTON_A, Key::PadA}, Case{SDL_CONTROLLER_BUTTON_B, Key::PadB},
        Case{SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp}, Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
        Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
        Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight}, Case{SDL_CONTROLLER_BUTTON_X, Key::None}})
    EXPECT_EQ(SdlEventMapper::PadKeyOf(c.button), c.key);

  SDL_Event down{};
  down.type = SDL_CONTROLLERBUTTONDOWN;
  down.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Frame({down}, [&] { EXPECT_TRUE(input.GetButtonDown("Submit")); });
  down.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  // A was never released, and B still counts as a new press of its own.
  Frame({down}, [&] { EXPECT_TRUE(input.GetButtonDown("Cancel")); });

  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // SDL's stick grows downward and the engine's Vertical axis upward, so the sign flips. The
  // negative end is one step longer than the positive end, 32767, yet the result must be 1.
  axis.caxis.value = -32768;  // pushed up
  Frame({axis}, [&] { EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1); });
  // About 12% of full travel, which must read as exactly 0 rather than a slow drift.
  axis.caxis.value = 4000;  // inside the dead zone
  Frame({axis}, [&] { EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 0); });
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  axis.caxis.value = 32767;
  Frame({axis}, [&] { EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1); });
  // The controller counts as navigating by keys, just as the keyboard does.
  EXPECT_TRUE(mapper.NavigatingByKeys());
}

TEST_F(SdlEventMapperTest, QuitEndsAndLosingFocusReleasesHeldKeys) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  mapper.BeginFrame(input);
  // Handle returns false to tell its caller to stop, and true for an ordinary event. It is called
  // directly here because Frame drops that result.
  EXPECT_FALSE(mapper.Handle(quit, input));
  EXPECT_TRUE(mapper.Handle(KeyEvent(SDLK_LEFT, true), input));
  // Left went down before this call, and the mapper's new BeginFrame must not lose it.
  Frame({}, [&] { EXPECT_TRUE(input.GetKey(Key::Left)); });
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No key-up is sent: the focus event alone has to release Left, since the window may not receive
  // the real release.
  Frame({focus}, [&] { EXPECT_FALSE(input.GetKey(Key::Left)); });
}

}  // namespace
