// Input state as two snapshots, previous and current, plus the characters typed this frame.
// Backends (and the scripted runner) write the current snapshot; the game reads named buttons,
// axes, keys, the mouse and touches; "pressed this frame" is the difference of the snapshots.
#pragma once
#include <array>
#include <concepts>
#include <map>
#include <string>
#include <vector>

namespace askisi {

// A position on the screen in pixels. Input is the leaf of the engine and knows no other module's
// types; a ScreenPoint converts to and from any plain type with float members x and y (core's Vec2,
// and Vec3 with z = 0), so callers keep their own vectors.
template <class V>
concept PlanePoint = requires(V v) {
  { v.x } -> std::convertible_to<float>;
  { v.y } -> std::convertible_to<float>;
};

struct ScreenPoint {
  float x = 0, y = 0;

  constexpr ScreenPoint() = default;
  constexpr ScreenPoint(float px, float py) : x(px), y(py) {}
  template <PlanePoint V>
  requires(!std::same_as<V, ScreenPoint>) constexpr ScreenPoint(const V& v)
      : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)) {}

  template <PlanePoint V>
  requires(!std::same_as<V, ScreenPoint>) constexpr operator V() const {
    V v{};
    v.x = x;
    v.y = y;
    return v;
  }
};

enum class Key {
  None,
  Return,
  KeypadEnter,
  Escape,
  Space,
  Tab,
  Backspace,
  Delete,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  A,
  D,
  S,
  W,
  PadA,
  PadB,
  PadUp,
  PadDown,
  PadLeft,
  PadRight,
  Count
};
// "Return", "KeypadEnter", "Escape", "Space", "Tab", "Backspace", "Delete", "LeftArrow", ...
const char* KeyName(Key k);
Key KeyFromName(const std::string& name);  // Key::None when unknown

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  ScreenPoint position;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // --- written by the backend or the runner, between frames
  void SetKey(Key k, bool down);
  void SetMousePosition(ScreenPoint p) { mouse_ = p; }
  void SetMouseButton(int button, bool down);  // 0 primary, 1 secondary, 2 middle
  // Touches in the order the fingers went down; phases are computed from the previous frame.
  void SetTouchDown(int fingerId, ScreenPoint position);
  void SetTouchUp(int fingerId);
  void AddTypedText(const std::string& utf8) { typed_ += utf8; }
  // Adds wheel notches turned since the last frame (positive: away from the user, scrolling up).
  void SetWheel(float notches) { wheel_ += notches; }
  // A named axis held at a value until set again (the runner's `axis`, a gamepad stick).
  void SetAxisValue(const std::string& name, float value);
  // Turns a named button (or a key name) on for the next frame and off again after it.
  void Tap(const std::string& buttonOrKey);

  // --- frame bookkeeping, called by the engine
  void BeginFrame(float unscaledDelta);
  void EndFrame();

  // --- read by the game
  bool GetButton(const std::string& name) const;
  bool GetButtonDown(const std::string& name) const;
  bool GetButtonUp(const std::string& name) const;
  float GetAxis(const std::string& name) const;     // smoothed, -1..1
  float GetAxisRaw(const std::string& name) const;  // -1, 0 or 1 for keys; the value for sticks
  bool GetKey(Key k) const { return cur_.keys[Index(k)]; }
  bool GetKeyDown(Key k) const { return cur_.keys[Index(k)] && !prev_.keys[Index(k)]; }
  bool GetKeyUp(Key k) const { return !cur_.keys[Index(k)] && prev_.keys[Index(k)]; }
  bool GetMouseButton(int b) const { return b >= 0 && b < 3 && cur_.mouse[b]; }
  bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && cur_.mouse[b] && !prev_.mouse[b]; }
  bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && !cur_.mouse[b] && prev_.mouse[b]; }
  ScreenPoint MousePosition() const { return mouse_; }
  ScreenPoint MouseDelta() const { return mouseDelta_; }
  const std::vector<Touch>& Touches() const { return touches_; }
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const std::string& TypedText() const { return typedThisFrame_; }
  float Wheel() const { return wheelThisFrame_; }
  bool multiTouchEnabled = true;

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  bool ButtonState(const std::string& name, bool previous) const;
  float RawAxis(const std::string& name, bool previous) const;
  struct Snapshot {
    std::array<bool, static_cast<size_t>(Key::Count)> keys{};
    std::array<bool, 3> mouse{};
  };
  Snapshot cur_, prev_;
  ScreenPoint mouse_, prevMouse_, mouseDelta_;
  std::vector<Touch> touches_;
  std::vector<int> liftedFingers_;
  std::string typed_, typedThisFrame_;
  float wheel_ = 0, wheelThisFrame_ = 0;
  std::map<std::string, float> axisValues_;
  std::map<std::string, float> smoothed_;
  std::vector<std::string> taps_, tapsThisFrame_;
};

}  // namespace askisi
