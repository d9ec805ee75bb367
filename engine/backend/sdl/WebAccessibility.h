// WebAccessibility: the page's side of the accessible tree. After each frame it sends the page's
// layer of real elements (web/askisi-a11y.js) what changed in the tree and what was announced;
// the page calls back when the learner focuses or activates one of its elements.
#pragma once
#include <functional>
#include <string>

#include "engine/ui/AccessibleTree.h"

namespace askisi {

class Engine;

class WebAccessibility {
 public:
  // `send` gets each message as JSON text: {"set":…, "removed":…, "order":…, "focus":…,
  // "say":[texts]} with only what there is to say. Empty: the page's askisiA11y.update.
  explicit WebAccessibility(std::function<void(const std::string&)> send = {});
  // The tree of this frame against the last one, and the announcements since; nothing is sent
  // when nothing changed.
  void AfterFrame(Engine& engine);
  // The page lost its elements (a new layer): the next frame sends the whole tree.
  void Reset() { mirror_.Reset(); }

 private:
  std::function<void(const std::string&)> send_;
  AccessibleMirror mirror_;
};

// The page's mirror in a browser build: made on the first frame, kept for the page's life.
void WebAccessibilityAfterFrame(Engine& engine);

}  // namespace askisi
