// SdlEventMapper: turns SDL events (keys, mouse, wheel, fingers, typed text, game controllers)
// into the engine's input state, in the engine's screen pixels (origin bottom-left).
#pragma once
#include <vector>

#include <SDL.h>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace askisi {

class Engine;

class SdlEventMapper {
 public:
  SdlEventMapper() = default;
  ~SdlEventMapper();
  SdlEventMapper(const SdlEventMapper&) = delete;
  SdlEventMapper& operator=(const SdlEventMapper&) = delete;

  // The window in points (mouse events) and its drawable area in pixels (the engine's screen).
  void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  // Before the events of a frame: releases that arrived in the same batch as their press are
  // applied now, so a press that lasted less than a frame is still seen for one frame.
  void BeginFrame(Input& input);
  // Feeds one event into the input. Returns false when it asks the game to end.
  bool Handle(const SDL_Event& e, Input& input);
  // Keys or a pad moved last (the renderer then outlines the selection); the mouse or a finger
  // moving turns it off.
  bool NavigatingByKeys() const { return navigatingByKeys_; }
  void CloseControllers();

  // The engine key for an SDL key, Key::None when the game has no use for it.
  static Key KeyOf(SDL_Keycode key);
  static Key PadKeyOf(Uint8 controllerButton);

 private:
  struct Release {
    enum Kind { KeyUp, MouseUp, TouchUp } kind;
    int code;  // the key, the mouse button or the finger slot
  };
  struct Finger {
    SDL_TouchID device = 0;
    SDL_FingerID id = 0;
    bool down = false;
  };
  Vec2 MousePoint(int x, int y) const;
  Vec2 FingerPoint(float x, float y) const;
  int SlotOf(SDL_TouchID device, SDL_FingerID id) const;
  int FingersDown() const;
  // Whether the finger in `slot` also moves the mouse pointer now.
  bool DrivesPointer(int slot, const Input& input) const;
  void ReleaseFinger(int slot, Input& input);
  // A key or pad button pressed or released; a release in the frame of its press waits a frame.
  void KeyEvent(Key k, bool down, Input& input);
  // The steps of Handle, one for each kind of event.
  void OnKey(const SDL_KeyboardEvent& key, Input& input);
  void OnMouseMotion(const SDL_MouseMotionEvent& motion, Input& input);
  void OnMouseButton(const SDL_MouseButtonEvent& button, Input& input);
  void OnWheel(const SDL_MouseWheelEvent& wheel, Input& input);
  void OnFingerDown(const SDL_TouchFingerEvent& finger, Input& input);
  void OnFingerMotion(const SDL_TouchFingerEvent& finger, Input& input);
  void OnFingerUp(const SDL_TouchFingerEvent& finger, Input& input);
  void OnControllerDevice(const SDL_ControllerDeviceEvent& device);
  void OnControllerAxis(const SDL_ControllerAxisEvent& axis, Input& input);
  void OnWindow(const SDL_WindowEvent& window, Input& input);

  float windowW_ = 1280, windowH_ = 720, pixelW_ = 1280, pixelH_ = 720;
  bool navigatingByKeys_ = false;
  std::vector<Release> deferred_;
  std::vector<int> keysDownThisFrame_, buttonsDownThisFrame_, fingersDownThisFrame_;
  std::vector<Finger> fingers_;  // slot index = the engine's finger id
  int primaryFinger_ = -1;
  std::vector<SDL_GameController*> controllers_;
};

}  // namespace askisi
