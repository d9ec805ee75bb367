// MessageOverlay: the panel built in code (a canvas above every other, a dimmed backdrop that takes
// the pointer, a title, the text fitted to the panel, a close button) and its queue.
#include "engine/ui/MessageOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace askisi {
namespace {

// Build names the root with this and Find looks it up by the same string; if the two differed,
// Show would build another overlay for each message.
constexpr const char* kRootName = "MessageOverlay";

// The size is added to what the anchors span, so the default of zero makes an element fill its
// anchored area exactly.
SceneObject* Element(Engine& e, const std::string& name, SceneObject* parent, std::vector<float> anchors,
                     Vec2 size = {0, 0}, Vec2 position = {0, 0}) {
  SceneObject* o = e.CreateUiObject(name, parent);
  UiRect* r = o->GetUiRect();
  r->SetAnchors(anchors);
  r->sizeDelta = size;
  r->anchoredPosition = position;
  return o;
}

TextLabel* Label(SceneObject* o, float size, Color colour, TextAlignment alignment, bool bold) {
  TextLabel* t = o->AddComponent<TextLabel>();
  t->fontSize = size;
  t->color = colour;
  t->alignment = alignment;
  t->bold = bold;
  t->bestFit = true;
  t->minFontSize = 12;
  return t;
}

}  // namespace

// The overlay is returned with an empty title, which is how Show knows that no message is up yet
// and presents the first one at once instead of queueing it.
MessageOverlay& MessageOverlay::Build(Engine& e) {
  SceneObject* root = e.CreateUiObject(kRootName);
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->referenceSize = {1280, 720};
  canvas->screenMatchMode = ScreenMatchMode::matchWidthOrHeight;
  canvas->matchWidthOrHeight = 0.5f;
  canvas->sortOrder = 1 << 20;  // above every canvas a scene may have
  // Created before the panel, so as the earlier sibling it is drawn beneath it and takes the
  // pointer only where the panel does not.
  Image* backdrop = Element(e, "Backdrop", root, {0, 0, 1, 1})->AddComponent<Image>();
  backdrop->color = {0, 0, 0, 0.55f};
  SceneObject* panel = Element(e, "Panel", root, {0.06f, 0.1f, 0.94f, 0.9f});
  panel->AddComponent<Image>()->color = {1, 0.98f, 0.93f, 1};
  // Dark text on the light panel, well above 4.5:1.
  TextLabel* title = Label(Element(e, "Title", panel, {0, 1, 1, 1}, {-48, 64}, {0, -52}), 36,
                           {0.55f, 0.08f, 0.08f, 1}, TextAlignment::Center, true);
  // The negative size shrinks the label from the panel's full area to leave room for the title and
  // the button. On a 1280 by 720 canvas the panel is 1126.4 by 576, so the text gets 1062.4 by
  // 356.
  TextLabel* text = Label(Element(e, "Text", panel, {0, 0, 1, 1}, {-64, -220}, {0, 10}), 26,
                          {0.12f, 0.12f, 0.14f, 1}, TextAlignment::TopLeft, false);
  SceneObject* close = Element(e, "Close", panel, {0.5f, 0, 0.5f, 0}, {260, 80}, {0, 62});
  close->AddComponent<Image>()->color = {0.16f, 0.38f, 0.66f, 1};
  auto* button = close->AddComponent<ClickButton>();
  Label(Element(e, "Text", close, {0, 0, 1, 1}), 30, {1, 1, 1, 1}, TextAlignment::Center, true)->text =
      "Κλείσιμο";
  auto* overlay = root->AddComponent<MessageOverlay>();
  // The callback holds a Ref instead of a raw pointer, so a click that comes after the overlay is
  // gone does nothing.
  Ref<MessageOverlay> self(overlay);
  button->callback = [self] {
    if (MessageOverlay* o = self.get()) o->Close();
  };
  overlay->closeButton_ = close;
  overlay->titleLabel_ = title;
  overlay->textLabel_ = text;
  // The overlay must outlive a scene change, or a message and those queued behind it would vanish
  // with the scene that was open.
  e.KeepAcrossLoads(root);
  return *overlay;
}

MessageOverlay* MessageOverlay::Find(Engine& engine) {
  SceneObject* root = engine.FindByPath(kRootName);
  return root ? root->GetComponent<MessageOverlay>() : nullptr;
}

MessageOverlay& MessageOverlay::Show(Engine& engine, const std::string& title, const std::string& text) {
  MessageOverlay* o = Find(engine);
  if (!o) o = &Build(engine);
  // A message already up is not replaced: the new one waits in the queue until Close reaches it,
  // first in, first out.
  if (o->Owner().ActiveSelf() && !o->title.empty()) {
    o->queue_.push_back({title, text});
    o->waiting = static_cast<int32_t>(o->queue_.size());
    return *o;
  }
  o->Present({title, text});
  return *o;
}

// Shared by Show, for the first message, and Close, for the queued ones. The count is taken afresh
// from the queue: with two waiting, Close removes one and this sets waiting to 1.
void MessageOverlay::Present(const Message& m) {
  title = m.title;
  text = m.text;
  if (TextLabel* t = titleLabel_.get()) t->text = title;
  if (TextLabel* t = textLabel_.get()) t->text = text;
  waiting = static_cast<int32_t>(queue_.size());
  // Disarmed for each message, so one long key press cannot run through the whole queue.
  armed_ = false;
  Owner().SetActive(true);
  if (EventSystem* es = EventSystem::Current()) {
    // When Close moves on to a queued message the close button is already selected. Skipping it
    // here keeps the selection from before the first message, which is the one to give back at the
    // end.
    if (es->Selected() != closeButton_.get()) selectedBefore_ = es->Selected();
    es->SetSelected(closeButton_.get());
  }
}

void MessageOverlay::Close() {
  if (!queue_.empty()) {
    // Copied out before the pop, because Present takes a reference and the queue's own element is
    // destroyed by pop_front.
    Message next = queue_.front();
    queue_.pop_front();
    Present(next);
    return;
  }
  title.clear();
  text.clear();
  waiting = 0;
  Owner().SetActive(false);
  // The selection is handed back only if the close button still holds it, so a choice made
  // elsewhere in the meantime stands. An earlier object that is gone or inactive is replaced by no
  // selection.
  if (EventSystem* es = EventSystem::Current(); es && es->Selected() == closeButton_.get()) {
    SceneObject* back = selectedBefore_.get();
    es->SetSelected(back && back->ActiveInHierarchy() ? back : nullptr);
  }
  selectedBefore_ = nullptr;
}

// The frame that arms the overlay returns at once, so a key can close the message from the
// following frame at the earliest.
void MessageOverlay::OnUpdate() {
  const Input& in = Engine::Current().input;
  // The key that made the message (a menu's Enter on a broken level) does not close it: a key
  // closes it only once both were up after it showed.
  if (!armed_) {
    armed_ = !in.GetButton("Cancel") && !in.GetButton("Submit");
    return;
  }
  // With an event system, Submit presses the selected close button itself.
  bool submit = !EventSystem::Current() && in.GetButtonDown("Submit");
  if (in.GetButtonDown("Cancel") || submit) Close();
}

void MessageOverlay::Describe(TypeDescriber<MessageOverlay>& d) {
  d.State("title", &MessageOverlay::title)
      .State("text", &MessageOverlay::text)
      .State("waiting", &MessageOverlay::waiting)
      .Operation("Close", &MessageOverlay::Close);
}

// Assigning the handler replaces whatever onLoadFailed held. It captures the engine by reference,
// which holds because the engine itself stores it. A second failure while the first is still
// showing is queued by Show.
void ShowLoadFailures(Engine& engine) {
  engine.onLoadFailed = [&engine](const std::string& scene, const std::string& error) {
    MessageOverlay::Show(engine, "Η σκηνή «" + scene + "» δεν φορτώνει", error);
  };
}

}  // namespace askisi
