// Named buttons and axes over the raw keys, mouse and touches.
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace askisi {
namespace {
// Turns key snapshots, queued taps and directly set axis values into answers about named buttons
// and axes. Setters fill the current snapshot and the pending queues; BeginFrame takes the queues
// over, presses tapped keys and advances the smoothed axes. EndFrame releases the taps, keeps the
// snapshot as the previous one and ages the touches. Button edges compare the two snapshots, so
// the calls must alternate, with game queries between them.
struct KeyInfo {
  Key key;
  const char* name;
};
constexpr KeyInfo kKeys[] = {
    {Key::Return, "Return"},
    {Key::KeypadEnter, "KeypadEnter"},
    {Key::Escape, "Escape"},
    {Key::Space, "Space"},
    {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"},
    {Key::Delete, "Delete"},
    {Key::Left, "LeftArrow"},
    {Key::Right, "RightArrow"},
    {Key::Up, "UpArrow"},
    {Key::Down, "DownArrow"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::A, "A"},
    {Key::D, "D"},
    {Key::S, "S"},
    {Key::W, "W"},
    {Key::PadA, "PadA"},
    {Key::PadB, "PadB"},
    {Key::PadUp, "PadUp"},
    {Key::PadDown, "PadDown"},
    {Key::PadLeft, "PadLeft"},
    {Key::PadRight, "PadRight"},
};

// The input configuration: which keys feed the named buttons.
const std::vector<Key>& ButtonKeys(const std::string& name) {
  static const std::map<std::string, std::vector<Key>> map = {
      {"Submit", {Key::Return, Key::KeypadEnter, Key::Space, Key::PadA}},
      {"Cancel", {Key::Escape, Key::PadB}},
  };
  // Unknown names share this static empty list, so the returned reference stays valid.
  static const std::vector<Key> none;
  auto it = map.find(name);
  return it == map.end() ? none : it->second;
}

struct AxisKeys {
  std::vector<Key> negative, positive;
};
// Null for an unconfigured axis; otherwise the pointer lasts, because the map is static and const.
const AxisKeys* AxisConfig(const std::string& name) {
  static const std::map<std::string, AxisKeys> map = {
      {"Horizontal", {{Key::Left, Key::A, Key::PadLeft}, {Key::Right, Key::D, Key::PadRight}}},
      {"Vertical", {{Key::Down, Key::S, Key::PadDown}, {Key::Up, Key::W, Key::PadUp}}},
  };
  auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}
}  // namespace

const char* KeyName(Key k) {
  for (auto& i : kKeys)
    if (i.key == k) return i.name;
  return "None";
}

Key KeyFromName(const std::string& name) {
  for (auto& i : kKeys)
    if (name == i.name) return i.key;
  return Key::None;
}

void Input::SetKey(Key k, bool down) {
  // Key::Count equals the size of the key array, so storing it would write one past the end.
  if (k != Key::None && k != Key::Count) cur_.keys[Index(k)] = down;
}

void Input::SetMouseButton(int button, bool down) {
  if (button >= 0 && button < 3) cur_.mouse[button] = down;
}

void Input::SetTouchDown(int fingerId, ScreenPoint position) {
  for (auto& t : touches_)
    if (t.fingerId == fingerId) {
      // A repeated report at the same position leaves the phase as it was.
      if (t.position.x != position.x || t.position.y != position.y) t.phase = TouchPhase::Moved;
      t.position = position;
      return;
    }
  touches_.push_back({fingerId, position, TouchPhase::Began});
}

// The touch stays listed as Ended until EndFrame, so the game can see the lift.
void Input::SetTouchUp(int fingerId) {
  for (auto& t : touches_)
    if (t.fingerId == fingerId) t.phase = TouchPhase::Ended;
}

void Input::SetAxisValue(const std::string& name, float value) {
  axisValues_[name] = value;
}

void Input::Tap(const std::string& buttonOrKey) {
  taps_.push_back(buttonOrKey);
}

void Input::BeginFrame(float unscaledDelta) {
  tapsThisFrame_ = std::move(taps_);
  // A moved-from vector has unspecified contents, so it is cleared before new taps are queued.
  taps_.clear();
  for (auto& t : tapsThisFrame_) {
    Key k = KeyFromName(t);
    // A tapped key name also drives buttons mapped to it: "Space" presses "Submit". A button name
    // gives Key::None here and is matched by ButtonState instead.
    if (k != Key::None) cur_.keys[Index(k)] = true;
  }
  typedThisFrame_ = std::move(typed_);
  typed_.clear();
  wheelThisFrame_ = wheel_;
  wheel_ = 0;
  mouseDelta_ = {mouse_.x - prevMouse_.x, mouse_.y - prevMouse_.y};
  // Smoothed axes move toward the raw value at 3 units a second, snapping through zero, which
  // is how keyboard axes usually feel.
  for (const char* name : {"Horizontal", "Vertical"}) {
    float target = RawAxis(name, false);
    float& v = smoothed_[name];
    // Release or reversal drops v to zero at once. With v = -0.4, target 1 and a delta of 0.1 s, v
    // becomes 0, then 0.3.
    if (target == 0 || (target > 0) != (v > 0)) v = 0;
    float step = 3.0f * unscaledDelta;
    if (v < target) v = std::min(target, v + step);
    if (v > target) v = std::max(target, v - step);
  }
}

void Input::EndFrame() {
  // A tap holds for exactly one frame.
  for (auto& t : tapsThisFrame_) {
    Key k = KeyFromName(t);
    if (k != Key::None) cur_.keys[Index(k)] = false;
  }
  // Copied after the tapped keys are released, so the same tap in the next frame counts as a new
  // press.
  prev_ = cur_;
  prevMouse_ = mouse_;
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                 touches_.end());
  for (auto& t : touches_)
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
  tapsThisFrame_.clear();
}

bool Input::ButtonState(const std::string& name, bool previous) const {
  const Snapshot& s = previous ? prev_ : cur_;
  // Taps belong to the current frame only; the previous state comes from keys alone.
  if (!previous)
    for (auto& t : tapsThisFrame_)
      if (t == name) return true;
  for (Key k : ButtonKeys(name))
    if (s.keys[Index(k)]) return true;
  return false;
}

bool Input::GetButton(const std::string& name) const {
  return ButtonState(name, false);
}
bool Input::GetButtonDown(const std::string& name) const {
  return ButtonState(name, false) && !ButtonState(name, true);
}
bool Input::GetButtonUp(const std::string& name) const {
  return !ButtonState(name, false) && ButtonState(name, true);
}

float Input::RawAxis(const std::string& name, bool previous) const {
  if (name == "Mouse X") return mouseDelta_.x;
  if (name == "Mouse Y") return mouseDelta_.y;
  auto it = axisValues_.find(name);
  // A value set to zero hands the axis back to the keys.
  if (it != axisValues_.end() && it->second != 0) return it->second;
  const AxisKeys* a = AxisConfig(name);
  if (!a) return 0;
  const Snapshot& s = previous ? prev_ : cur_;
  float v = 0;
  for (Key k : a->negative)
    if (s.keys[Index(k)]) v -= 1;
  for (Key k : a->positive)
    if (s.keys[Index(k)]) v += 1;
  // Left and A together sum to -2 and clamp to -1; Left with D cancels to 0.
  return std::clamp(v, -1.0f, 1.0f);
}

float Input::GetAxisRaw(const std::string& name) const {
  return RawAxis(name, false);
}

// Mouse axes and nonzero set values skip smoothing. Other names read what BeginFrame stored, or 0
// if it keeps no entry for them.
float Input::GetAxis(const std::string& name) const {
  if (name == "Mouse X" || name == "Mouse Y") return RawAxis(name, false);
  auto ov = axisValues_.find(name);
  if (ov != axisValues_.end() && ov->second != 0) return ov->second;
  auto it = smoothed_.find(name);
  return it == smoothed_.end() ? 0 : it->second;
}

}  // namespace askisi
