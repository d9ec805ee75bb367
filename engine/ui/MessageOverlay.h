// MessageOverlay: a message over whatever is on screen (a scene that failed to load, a notice at
// start), in a panel of its own that survives scene loads, until the player closes it with its
// button, Escape / B or Enter / A (the close button holds the selection meanwhile, so Enter does
// not press a button of the scene below). Several messages wait their turn.
//   MessageOverlay::Show(engine, title, text)   shows a message (or queues it behind the one shown)
//   ShowLoadFailures(engine)                    every failed scene load is shown this way
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class Engine;
class TextLabel;

class MessageOverlay : public Component {
 public:
  // The message shown now ("" when closed) and how many wait behind it.
  std::string title, text;
  int32_t waiting = 0;

  // Shows a message over the screen, building the overlay the first time; returns it.
  static MessageOverlay& Show(Engine& engine, const std::string& title, const std::string& text);
  // The overlay if one was built (shown or not), else nullptr.
  static MessageOverlay* Find(Engine& engine);
  // Closes the message shown: the next one waiting takes its place, or the overlay hides.
  void Close();

  void OnUpdate() override;
  static void Describe(TypeDescriber<MessageOverlay>& d);

 private:
  struct Message {
    std::string title, text;
  };
  void Present(const Message& m);
  static MessageOverlay& Build(Engine& engine);

  std::deque<Message> queue_;
  Ref<TextLabel> titleLabel_, textLabel_;
  // Keys and pads work the close button while a message shows; the scene's selection comes back.
  Ref<SceneObject> closeButton_, selectedBefore_;
  bool armed_ = false;  // Cancel and Submit were both up since the message showed
};

// From now on a scene that cannot be loaded (an unknown name, a broken file) is shown in the
// overlay: the scene's name as the title, then every problem (file, place, what was expected).
void ShowLoadFailures(Engine& engine);

}  // namespace askisi
