// The page's accessible layer fed from the tree; the calls the page makes back come in through the
// exported functions at the end, between frames.
#include "engine/backend/sdl/WebAccessibility.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/AccessibleAnnouncer.h"
#include "engine/ui/EventSystem.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <SDL.h>
#endif

namespace askisi {
namespace {

void SendToPage(const std::string& message) {
#if defined(__EMSCRIPTEN__)
  EM_ASM(
      {
        if (window.askisiA11y) window.askisiA11y.update(UTF8ToString($0));
      },
      message.c_str());
#else
  (void)message;
#endif
}

std::unique_ptr<WebAccessibility>& PageMirror() {
  static std::unique_ptr<WebAccessibility> mirror;
  return mirror;
}

}  // namespace

WebAccessibility::WebAccessibility(std::function<void(const std::string&)> send)
    : send_(send ? std::move(send) : SendToPage) {}

void WebAccessibility::AfterFrame(Engine& engine) {
  const EventSystem* es = EventSystem::Current();
  const SceneObject* selected = es ? es->Selected() : nullptr;
  AccessibleChanges changes = mirror_.Update(AccessibleNodes(engine), selected ? selected->Id() : 0);
  std::vector<std::string> said = TakeAnnouncements();
  if (changes.Empty() && said.empty()) return;
  Json message = changes.ToJson();
  if (!said.empty()) message["say"] = said;
  send_(message.dump());
}

void WebAccessibilityAfterFrame(Engine& engine) {
  if (!PageMirror()) PageMirror() = std::make_unique<WebAccessibility>();
  PageMirror()->AfterFrame(engine);
}

}  // namespace askisi

#if defined(__EMSCRIPTEN__)
namespace {
// A page that has nothing new sleeps until SDL queues an event (engine/backend/sdl/SdlBackend.cpp);
// what the layer did came with none, and the next frame must show it (and send it back).
void WakePlayer() {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
}
}  // namespace

// The learner moved the page's focus to the element of node `id` (a double: JavaScript's numbers).
extern "C" EMSCRIPTEN_KEEPALIVE int askisi_a11y_focus(double id) {
  askisi::Engine* engine = askisi::Engine::CurrentOrNull();
  const bool done = engine && askisi::FocusAccessible(*engine, static_cast<uint64_t>(id));
  WakePlayer();
  return done ? 1 : 0;
}
// The learner activated it (a click, Enter or Space, a screen reader's double tap).
extern "C" EMSCRIPTEN_KEEPALIVE int askisi_a11y_activate(double id) {
  askisi::Engine* engine = askisi::Engine::CurrentOrNull();
  const bool done = engine && askisi::ActivateAccessible(*engine, static_cast<uint64_t>(id));
  WakePlayer();
  return done ? 1 : 0;
}
// The page made its layer again: send the whole tree with the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void askisi_a11y_reset() {
  if (askisi::PageMirror()) askisi::PageMirror()->Reset();
  WakePlayer();
}
#endif
