// Mapping SDL's events onto the engine's input snapshot.
#include "engine/backend/sdl/SdlEventMapper.h"

#include <algorithm>
#include <cmath>

namespace askisi {
namespace {
// A stick must lean this far before it counts, so a worn pad does not drift the selection.
constexpr float kDeadZone = 0.3f;

template <class T>
bool Contains(const std::vector<T>& v, T x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// Only the arrows, Tab and the D-pad count here; Return, Space and the letters W, A, S and D leave
// navigatingByKeys_ as it was when they are pressed.
bool IsNavigationKey(Key k) {
  switch (k) {
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::Tab:
    case Key::PadUp:
    case Key::PadDown:
    case Key::PadLeft:
    case Key::PadRight:
      return true;
    default:
      return false;
  }
}
}  // namespace

SdlEventMapper::~SdlEventMapper() {
  CloseControllers();
}

// Emptying the list makes a second call harmless. PlayerLoop's destructor relies on this: it calls
// here while SDL is still up, and the mapper's own destructor runs the same code again after SDL's
// parts have been taken down.
void SdlEventMapper::CloseControllers() {
  for (SDL_GameController* c : controllers_)
    SDL_GameControllerClose(c);
  controllers_.clear();
}

// These are keycodes, not scancodes, so a letter follows the keyboard layout rather than the key's
// place. Key::None marks a key the engine has no use for, and KeyEvent drops it.
Key SdlEventMapper::KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_KP_ENTER:
      return Key::KeypadEnter;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_AC_BACK:
      return Key::Escape;  // a phone's back button
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_a:
      return Key::A;
    case SDLK_d:
      return Key::D;
    case SDLK_s:
      return Key::S;
    case SDLK_w:
      return Key::W;
    default:
      return Key::None;
  }
}

Key SdlEventMapper::PadKeyOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B:
      return Key::PadB;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::PadRight;
    default:
      return Key::None;
  }
}

// Runs before the frame's events are handled, since the point conversions below use these sizes.
// The floor of 1 keeps MousePoint from dividing by zero when a size comes as 0.
void SdlEventMapper::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  windowW_ = static_cast<float>(std::max(windowWidth, 1));
  windowH_ = static_cast<float>(std::max(windowHeight, 1));
  pixelW_ = static_cast<float>(std::max(pixelWidth, 1));
  pixelH_ = static_cast<float>(std::max(pixelHeight, 1));
}

Vec2 SdlEventMapper::MousePoint(int x, int y) const {
  // The centre of the pixel, flipped: SDL counts from the top, the engine from the bottom.
  float px = (x + 0.5f) * pixelW_ / windowW_;
  // With a 640x360 window on 1280x720 pixels, the mouse at (0, 0) gives px = 0.5 * 1280 / 640 = 1
  // and py = 1, so the engine gets (1, 719).
  float py = (y + 0.5f) * pixelH_ / windowH_;
  return {px, pixelH_ - py};
}

Vec2 SdlEventMapper::FingerPoint(float x, float y) const {
  // SDL gives finger positions as fractions of the window, so only the pixel size matters: y =
  // 0.25 on a height of 720 becomes 540 from the bottom.
  return {x * pixelW_, (1.0f - y) * pixelH_};
}

int SdlEventMapper::SlotOf(SDL_TouchID device, SDL_FingerID id) const {
  // A lifted finger's entry stays in the list with its old ids, so `down` has to be checked too.
  // The device is compared because a finger id by itself need not be unique across touch devices.
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i].down && fingers_[i].device == device && fingers_[i].id == id) return static_cast<int>(i);
  return -1;
}

int SdlEventMapper::FingersDown() const {
  return static_cast<int>(
      std::count_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.down; }));
}

// With multi-touch on, the primary finger moves the pointer only while it is alone, so a second
// finger freezes the pointer where it was. With multi-touch off, further fingers make no
// difference.
bool SdlEventMapper::DrivesPointer(int slot, const Input& input) const {
  return slot == primaryFinger_ && (!input.multiTouchEnabled || FingersDown() == 1);
}

// Call once per frame before any Handle. A press and release arriving in the same frame would
// cancel out before the engine's step saw them, so the release is held in deferred_ and applied
// here, one frame later. The "down this frame" lists are then emptied, so that they cover only the
// events that follow.
void SdlEventMapper::BeginFrame(Input& input) {
  for (const Release& r : deferred_) {
    if (r.kind == Release::KeyUp) input.SetKey(static_cast<Key>(r.code), false);
    if (r.kind == Release::MouseUp) input.SetMouseButton(r.code, false);
    if (r.kind == Release::TouchUp) ReleaseFinger(r.code, input);
  }
  deferred_.clear();
  keysDownThisFrame_.clear();
  buttonsDownThisFrame_.clear();
  fingersDownThisFrame_.clear();
}

void SdlEventMapper::ReleaseFinger(int slot, Input& input) {
  input.SetTouchUp(slot);
  // The button is let go without asking DrivesPointer: a second finger may have come down since
  // the press, and the button would otherwise stay held.
  if (slot == primaryFinger_) {
    input.SetMouseButton(0, false);
    primaryFinger_ = -1;
  }
  // The entry is kept rather than erased, because the other fingers' slots are indices into this
  // list and must not shift.
  fingers_[static_cast<size_t>(slot)].down = false;
}

void SdlEventMapper::KeyEvent(Key k, bool down, Input& input) {
  if (k == Key::None) return;
  int code = static_cast<int>(k);
  if (down) {
    input.SetKey(k, true);
    keysDownThisFrame_.push_back(code);
    if (IsNavigationKey(k)) navigatingByKeys_ = true;
  } else if (Contains(keysDownThisFrame_, code)) {
    // The key went down in this same frame, so its release waits for the next BeginFrame.
    deferred_.push_back({Release::KeyUp, code});
  } else {
    input.SetKey(k, false);
  }
}

void SdlEventMapper::OnKey(const SDL_KeyboardEvent& key, Input& input) {
  const bool down = key.type == SDL_KEYDOWN;
  // Every Backspace goes into the typed text as well, in order with the letters, so two within one
  // frame delete two characters and a held Backspace repeats.
  if (down && key.keysym.sym == SDLK_BACKSPACE) input.AddTypedText("\b");
  // Held keys repeat; the snapshot already says the key is down.
  if (key.repeat) return;
  KeyEvent(KeyOf(key.keysym.sym), down, input);
}

void SdlEventMapper::OnMouseMotion(const SDL_MouseMotionEvent& motion, Input& input) {
  // Touches come as their own events; SDL's mouse copies of them would press twice.
  if (motion.which == SDL_TOUCH_MOUSEID) return;
  input.SetMousePosition(MousePoint(motion.x, motion.y));
  // An event without movement still updates the position but does not end navigation by keys.
  if (motion.xrel != 0 || motion.yrel != 0) navigatingByKeys_ = false;
}

void SdlEventMapper::OnMouseButton(const SDL_MouseButtonEvent& button, Input& input) {
  if (button.which == SDL_TOUCH_MOUSEID) return;
  int b = button.button == SDL_BUTTON_LEFT     ? 0
          : button.button == SDL_BUTTON_RIGHT  ? 1
          : button.button == SDL_BUTTON_MIDDLE ? 2
                                               : -1;
  if (b < 0) return;
  // The position is set before the button, so the press lands where the click happened even if no
  // motion event came first.
  input.SetMousePosition(MousePoint(button.x, button.y));
  navigatingByKeys_ = false;
  if (button.type == SDL_MOUSEBUTTONDOWN) {
    input.SetMouseButton(b, true);
    buttonsDownThisFrame_.push_back(b);
  } else if (Contains(buttonsDownThisFrame_, b)) {
    deferred_.push_back({Release::MouseUp, b});
  } else {
    input.SetMouseButton(b, false);
  }
}

void SdlEventMapper::OnWheel(const SDL_MouseWheelEvent& wheel, Input& input) {
  if (wheel.which == SDL_TOUCH_MOUSEID) return;
  float y = wheel.preciseY;
  // A flipped wheel reports its values with the opposite sign; negating them gives the same
  // direction as a normal wheel.
  if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
  input.SetWheel(y);
}

void SdlEventMapper::OnFingerDown(const SDL_TouchFingerEvent& finger, Input& input) {
  if (SlotOf(finger.touchId, finger.fingerId) >= 0) return;
  // A finger takes the lowest free slot, so the first finger down is finger 0.
  size_t slot = 0;
  while (slot < fingers_.size() && fingers_[slot].down)
    ++slot;
  if (slot == fingers_.size()) fingers_.emplace_back();
  // If fingers 0 and 1 are down and 0 lifts, the next finger takes slot 0 again while the other
  // remains 1.
  fingers_[slot] = {finger.touchId, finger.fingerId, true};
  int s = static_cast<int>(slot);
  Vec2 p = FingerPoint(finger.x, finger.y);
  input.SetTouchDown(s, p);
  fingersDownThisFrame_.push_back(s);
  navigatingByKeys_ = false;
  // A finger becomes primary only when it lands alone. If the primary lifts while another stays
  // down, neither that one nor a newcomer takes the pointer over until all are up.
  if (primaryFinger_ < 0 && FingersDown() == 1) primaryFinger_ = s;
  if (DrivesPointer(s, input)) {
    input.SetMousePosition(p);
    input.SetMouseButton(0, true);
  }
}

void SdlEventMapper::OnFingerMotion(const SDL_TouchFingerEvent& finger, Input& input) {
  int s = SlotOf(finger.touchId, finger.fingerId);
  if (s < 0) return;
  Vec2 p = FingerPoint(finger.x, finger.y);
  input.SetTouchDown(s, p);
  if (DrivesPointer(s, input)) input.SetMousePosition(p);
}

void SdlEventMapper::OnFingerUp(const SDL_TouchFingerEvent& finger, Input& input) {
  int s = SlotOf(finger.touchId, finger.fingerId);
  if (s < 0) return;
  Vec2 p = FingerPoint(finger.x, finger.y);
  // Passes on the final position before the release, as the finger may have moved since its last
  // motion event.
  input.SetTouchDown(s, p);
  if (s == primaryFinger_) input.SetMousePosition(p);
  if (Contains(fingersDownThisFrame_, s))
    deferred_.push_back({Release::TouchUp, s});
  else
    ReleaseFinger(s, input);
}

void SdlEventMapper::OnControllerDevice(const SDL_ControllerDeviceEvent& device) {
  if (device.type == SDL_CONTROLLERDEVICEADDED) {
    // `which` is a device index when a pad is added but an instance id when one is removed, hence
    // the different lookups.
    if (SDL_GameController* c = SDL_GameControllerOpen(device.which)) controllers_.push_back(c);
  } else if (SDL_GameController* c = SDL_GameControllerFromInstanceID(device.which)) {
    SDL_GameControllerClose(c);
    controllers_.erase(std::remove(controllers_.begin(), controllers_.end(), c), controllers_.end());
  }
}

void SdlEventMapper::OnControllerAxis(const SDL_ControllerAxisEvent& axis, Input& input) {
  // The raw range is -32768 to 32767, so the lowest value falls just under -1 and is clamped.
  float v = std::clamp(axis.value / 32767.0f, -1.0f, 1.0f);
  // A raw 9000 is about 0.27 and becomes 0, while 10000 passes as about 0.31, unscaled. The zero
  // is still sent on, so a stick that springs back resets its axis.
  if (std::fabs(v) < kDeadZone) v = 0;
  if (axis.axis == SDL_CONTROLLER_AXIS_LEFTX)
    input.SetAxisValue("Horizontal", v);
  else if (axis.axis == SDL_CONTROLLER_AXIS_LEFTY)
    input.SetAxisValue("Vertical", -v);  // SDL's stick y grows downward
  else
    return;
  if (v != 0) navigatingByKeys_ = true;
}

void SdlEventMapper::OnWindow(const SDL_WindowEvent& window, Input& input) {
  // Keys released while another window had the focus never arrive here: let go of all.
  if (window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
  for (int k = 1; k < static_cast<int>(Key::Count); ++k)
    input.SetKey(static_cast<Key>(k), false);
  for (int b = 0; b < 3; ++b)
    input.SetMouseButton(b, false);
}

// Returns false only for SDL_QUIT, upon which PlayerLoop::Frame ends at once without stepping or
// drawing; events the mapper has no use for return true.
bool SdlEventMapper::Handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      OnKey(e.key, input);
      break;
    case SDL_TEXTINPUT:
      input.AddTypedText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      OnMouseMotion(e.motion, input);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnMouseButton(e.button, input);
      break;
    case SDL_MOUSEWHEEL:
      OnWheel(e.wheel, input);
      break;
    case SDL_FINGERDOWN:
      OnFingerDown(e.tfinger, input);
      break;
    case SDL_FINGERMOTION:
      OnFingerMotion(e.tfinger, input);
      break;
    case SDL_FINGERUP:
      OnFingerUp(e.tfinger, input);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      OnControllerDevice(e.cdevice);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      KeyEvent(PadKeyOf(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, input);
      // KeyEvent does this for the D-pad only; here the other buttons, even unmapped ones, switch
      // to navigation by keys too.
      if (e.type == SDL_CONTROLLERBUTTONDOWN) navigatingByKeys_ = true;
      break;
    case SDL_CONTROLLERAXISMOTION:
      OnControllerAxis(e.caxis, input);
      break;
    case SDL_WINDOWEVENT:
      OnWindow(e.window, input);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace askisi
