// The UI frame system: layout before input, then pointer, navigation, Submit and typing.
#include "engine/ui/UiFrameSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PagedGroup.h"
#include "engine/ui/PortraitRect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/UiSystem.h"

namespace askisi {
namespace {

SceneObject* NearestWithPointerEvents(SceneObject* o) {
  for (; o; o = o->Parent())
    if (o->GetComponent<PointerEvents>()) return o;
  return nullptr;
}

Selectable* NearestSelectable(SceneObject* o) {
  for (; o; o = o->Parent())
    if (Selectable* s = o->GetComponent<Selectable>()) return s;
  return nullptr;
}

// Runs `handler` on every live PointerEvents of `receiver`. Handlers may destroy or hide
// anything, so each is looked up again through a Ref before it runs.
template <class F>
void ForEachReceiver(Engine& engine, SceneObject* receiver, const char* step, F handler) {
  if (!receiver) return;
  std::vector<Ref<PointerEvents>> list;
  for (PointerEvents* pe : receiver->GetComponents<PointerEvents>())
    list.emplace_back(pe);
  for (auto& ref : list)
    if (PointerEvents* pe = ref.get(); pe && pe->IsActiveAndEnabled())
      engine.Guard(pe, step, [&] { handler(*pe); });
}

TextInputField* FocusedField() {
  for (Selectable* s : std::vector<Selectable*>(Selectable::All()))
    if (auto* f = s->As<TextInputField>(); f && f->focused && f->IsActiveAndEnabled()) return f;
  return nullptr;
}

Vec2 ScreenCentre(const UiRect& r) {
  Rect2 s = ScreenRectOf(r);
  return {s.x + s.width / 2, s.y + s.height / 2};
}

}  // namespace

// --- layout

void UiFrameSystem::LayoutPhase(Engine& engine) {
  if (incrementalLayout)
    layout_.Run(engine);
  else
    LayoutPass::RunEverything(engine);
}

// --- input

void UiFrameSystem::InputPhase(Engine& engine) {
  Pointers(engine);
  Wheel(engine);
  Looks(engine);
  // While a text field is being edited, keys belong to it: no navigation, Submit is its Return.
  TextInputField* editing = FocusedField();
  EventSystem* es = EventSystem::Current();
  if (!editing) {
    if (es && es->sendNavigationEvents) {
      Navigate(engine, *es);
      if (engine.input.GetButtonDown("Submit"))
        if (SceneObject* sel = es->Selected())
          if (Selectable* s = sel->GetComponent<Selectable>(); s && s->IsSelectable())
            engine.Guard(s, "submit", [s] { s->OnSubmit(); });
    }
    return;
  }
  Ref<TextInputField> field(editing);
  const Input& in = engine.input;
  // The frame's typing in order: letters, and a '\b' for each Backspace the backend saw. A
  // Backspace that comes only as a key (a script's press, a page's key tap) deletes one.
  const std::string& typed = in.TypedText();
  bool backspaceTyped = typed.find('\b') != std::string::npos;
  for (size_t at = 0; at < typed.size() && field;) {
    size_t stop = std::min(typed.find('\b', at), typed.size());
    if (stop > at) engine.Guard(editing, "typing", [&] { editing->AppendText(typed.substr(at, stop - at)); });
    if (stop < typed.size() && field) engine.Guard(editing, "typing", [&] { editing->Backspace(); });
    at = stop + 1;
  }
  if (field && !backspaceTyped && in.GetKeyDown(Key::Backspace))
    engine.Guard(editing, "typing", [&] { editing->Backspace(); });
  if (field && (in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::KeypadEnter)))
    engine.Guard(editing, "end of editing", [&] { editing->DeactivateInputField(); });
}

// The pointer rule, for each pointer (a mouse button, a finger), frame by frame:
//
//   in this frame the pointer   the UI does
//   ------------------------    ------------------------------------------------------------------
//   goes down at P              hit = RaycastTopmost(P). A focused text field that hit is not in
//                               loses focus. The PointerEvents of hit, or of its nearest ancestor
//                               that has some, get OnPointerDown and become the press's receiver.
//                               The nearest Selectable on or above hit is the press's target
//                               (left button and touches only).
//   is held and moves by D      the receiver gets OnPointerDrag. Inside a scroll view, once it is
//                               more than kDragThreshold from P, the press is a drag: it scrolls
//                               the view by D and will click nothing. Inside a paged group, once
//                               it is a swipe from P (PagedGroup::IsSwipe: far enough sideways),
//                               it is a drag too.
//   goes up at Q                the receiver gets OnPointerUp, wherever Q is. A press inside a
//                               paged group that is a drag or a swipe from P to Q turns the page
//                               (PagedGroup::Swipe) and clicks nothing. Unless it was a
//                               drag, with hit' = RaycastTopmost(Q): when hit' leads to the same
//                               receiver, that gets OnPointerClick; when it leads to the same
//                               target, still interactable and active, the target becomes the
//                               selection and is clicked (a Button's Click, a text field's focus).
//   went down and up between    both rows above, in that order (a quick tap).
//     two frames
//   is cancelled (touch)        the receiver gets OnPointerUp; nothing is clicked.
//
// So a click is a press and a release on the same element; a blocker drawn over a button takes
// the press, and the button under it never becomes a target.
void UiFrameSystem::Pointers(Engine& engine) {
  const Input& in = engine.input;
  Vec2 mouse{in.MousePosition().x, in.MousePosition().y};
  // On a touch screen the backend also drives the mouse from the first finger (for code that reads
  // the mouse); while fingers are down that mouse is their echo, and a tap must not click twice.
  bool mouseEchoesTouch = in.TouchCount() > 0 && presses_.count(-1) == 0;
  for (int b = 0; b < 3 && !mouseEchoesTouch; ++b) {
    int id = -1 - b;
    if (in.GetMouseButtonDown(b))
      Down(engine, id, static_cast<PointerButton>(b), mouse);
    else if (in.GetMouseButton(b))
      Moved(engine, id, mouse);
    else if (in.GetMouseButtonUp(b))
      Up(engine, id, mouse, PressEnd::Released);
  }
  std::vector<Touch> touches = in.Touches();
  if (!in.multiTouchEnabled && touches.size() > 1) touches.resize(1);
  for (const Touch& t : touches) {
    bool pressed = presses_.count(t.fingerId) > 0;
    switch (t.phase) {
      case TouchPhase::Began:
        if (!pressed) Down(engine, t.fingerId, PointerButton::Left, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (pressed) Moved(engine, t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
        if (!pressed) Down(engine, t.fingerId, PointerButton::Left, t.position);
        Up(engine, t.fingerId, t.position, PressEnd::Released);
        break;
      case TouchPhase::Canceled:
        if (pressed) Up(engine, t.fingerId, t.position, PressEnd::Cancelled);
        break;
    }
  }
  // A finger that vanished without a release (a backend lost it) ends like a cancel.
  std::vector<int> lost;
  for (auto& [id, press] : presses_) {
    if (id < 0) continue;
    bool seen = false;
    for (const Touch& t : touches)
      seen = seen || t.fingerId == id;
    if (!seen) lost.push_back(id);
  }
  for (int id : lost)
    Up(engine, id, presses_[id].lastPosition, PressEnd::Cancelled);
}

// The look of each selectable, by the first row that holds:
//   not interactable                                  Disabled
//   a press (mouse button or finger) went down on it
//     and is over it now                              Pressed
//   the mouse is over it (and no finger was last)     Highlighted
//   it is the event system's selection                Selected
//   otherwise                                         Normal
void UiFrameSystem::Looks(Engine& engine) {
  const Input& in = engine.input;
  if (in.TouchCount() > 0)
    touchedLast_ = true;
  else if (in.MouseDelta().x != 0 || in.MouseDelta().y != 0 || in.GetMouseButtonDown(0))
    touchedLast_ = false;
  // One hit test per point: a mouse button held down presses where the mouse hovers. Nothing
  // runs between these tests, so the answer for the mouse cannot go stale meanwhile.
  Vec2 mouse{in.MousePosition().x, in.MousePosition().y};
  SceneObject* underMouse = nullptr;
  bool mouseTested = false;
  auto hitAt = [&](Vec2 p) {
    if (!(p == mouse)) return RaycastTopmost(engine, p);
    if (!mouseTested) underMouse = RaycastTopmost(engine, p);
    mouseTested = true;
    return underMouse;
  };
  Selectable* hovered = touchedLast_ ? nullptr : NearestSelectable(hitAt(mouse));
  std::vector<Selectable*> pressed;
  for (auto& [id, press] : presses_)
    if (Selectable* t = press.target.get(); t && !press.dragging)
      if (NearestSelectable(hitAt(press.lastPosition)) == t) pressed.push_back(t);
  EventSystem* es = EventSystem::Current();
  SceneObject* selected = es ? es->Selected() : nullptr;
  float dt = engine.clock.unscaledDeltaTime;
  for (Selectable* s : std::vector<Selectable*>(Selectable::All())) {
    if (!s->IsActiveAndEnabled()) continue;
    SelectionState state = SelectionState::Normal;
    if (!s->interactable)
      state = SelectionState::Disabled;
    else if (std::find(pressed.begin(), pressed.end(), s) != pressed.end())
      state = SelectionState::Pressed;
    else if (s == hovered)
      state = SelectionState::Highlighted;
    else if (selected && s->OwnerPtr() == selected)
      state = SelectionState::Selected;
    s->ShowState(state, dt, engine.clock.frameCount);
  }
}

void UiFrameSystem::Down(Engine& engine, int id, PointerButton button, Vec2 pos) {
  SceneObject* hit = RaycastTopmost(engine, pos);
  Ref<SceneObject> hitRef(hit);
  if (TextInputField* f = FocusedField())
    if (!hit || (hit != f->OwnerPtr() && !hit->IsDescendantOf(f->OwnerPtr())))
      engine.Guard(f, "end of editing", [f] { f->DeactivateInputField(); });
  hit = hitRef.get();
  Press p;
  p.button = button;
  p.pressPosition = p.lastPosition = pos;
  p.receiver = NearestWithPointerEvents(hit);
  if (button == PointerButton::Left) p.target = NearestSelectable(hit);
  if (hit) p.scroll = hit->GetComponentInParent<ScrollView>();
  if (hit) p.pages = hit->GetComponentInParent<PagedGroup>();
  presses_[id] = p;
  PointerEventData data{id, button, pos, pos, {}};
  ForEachReceiver(engine, p.receiver.get(), "pointer-down handler",
                  [&](PointerEvents& pe) { pe.OnPointerDown(data); });
}

void UiFrameSystem::Moved(Engine& engine, int id, Vec2 pos) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;
  Press& p = it->second;
  Vec2 delta = pos - p.lastPosition;
  if (delta.x == 0 && delta.y == 0) return;
  p.lastPosition = pos;
  ScrollView* sv = p.scroll.get();
  if (sv && sv->IsActiveAndEnabled()) {
    Vec2 moved = pos - p.pressPosition;
    if (!p.dragging && std::hypot(moved.x, moved.y) > kDragThreshold) p.dragging = true;
    if (p.dragging) {
      // Screen pixels to the content's own units: the view's screen height over its own height.
      UiRect* view = sv->Owner().GetUiRect();
      float perUnit = view && view->Size().y > 0 ? ScreenRectOf(*view).height / view->Size().y : 1.0f;
      engine.Guard(sv, "scrolling", [&] { sv->ScrollBy(perUnit > 0 ? delta.y / perUnit : delta.y); });
    }
  }
  if (PagedGroup* pages = p.pages.get();
      pages && !p.dragging && pages->IsActiveAndEnabled() && pages->IsSwipe(pos - p.pressPosition))
    p.dragging = true;
  PointerEventData data{id, p.button, pos, p.pressPosition, delta};
  ForEachReceiver(engine, p.receiver.get(), "pointer-drag handler",
                  [&](PointerEvents& pe) { pe.OnPointerDrag(data); });
}

void UiFrameSystem::Up(Engine& engine, int id, Vec2 pos, PressEnd end) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;
  Press p = it->second;
  presses_.erase(it);
  PointerEventData data{id, p.button, pos, p.pressPosition, pos - p.lastPosition};
  ForEachReceiver(engine, p.receiver.get(), "pointer-up handler",
                  [&](PointerEvents& pe) { pe.OnPointerUp(data); });
  // A press that went down and up between two frames was never seen moving: judged here.
  if (PagedGroup* pages = p.pages.get(); end == PressEnd::Released && pages && pages->IsActiveAndEnabled() &&
                                         (p.dragging || pages->IsSwipe(pos - p.pressPosition))) {
    p.dragging = true;  // a swipe clicks nothing, even where no page lies beyond
    engine.Guard(pages, "swipe", [&] { pages->Swipe(pos - p.pressPosition); });
  }
  if (end == PressEnd::Cancelled || p.dragging) return;
  SceneObject* hit = RaycastTopmost(engine, pos);
  Ref<SceneObject> hitRef(hit);
  if (p.receiver && NearestWithPointerEvents(hit) == p.receiver.get())
    ForEachReceiver(engine, p.receiver.get(), "pointer-click handler",
                    [&](PointerEvents& pe) { pe.OnPointerClick(data); });
  Selectable* target = p.target.get();
  if (!target || !target->IsSelectable() || NearestSelectable(hitRef.get()) != target) return;
  // Select first, so that a click handler that moves the selection has the last word.
  if (EventSystem* es = EventSystem::Current()) es->SetSelected(target->OwnerPtr());
  if (auto* b = target->As<Button>())
    engine.Guard(b, "click handler", [b] { b->Click(); });
  else if (auto* f = target->As<TextInputField>())
    engine.Guard(f, "focus", [f] { f->ActivateInputField(); });
}

void UiFrameSystem::Wheel(Engine& engine) {
  float notches = engine.input.Wheel();
  if (notches == 0) return;
  Vec2 mouse{engine.input.MousePosition().x, engine.input.MousePosition().y};
  ScrollView* sv = nullptr;
  if (SceneObject* hit = RaycastTopmost(engine, mouse)) sv = hit->GetComponentInParent<ScrollView>();
  if (!sv)
    for (ScrollView* s : engine.FindComponents<ScrollView>())
      if (UiRect* r = s->Owner().GetUiRect();
          r && s->IsActiveAndEnabled() && RectContainsScreenPoint(*r, mouse))
        sv = s;
  if (sv && sv->IsActiveAndEnabled())
    engine.Guard(sv, "scrolling", [&] { sv->ScrollBy(-notches * sv->wheelStep); });
}

// --- navigation

void UiFrameSystem::Navigate(Engine& engine, EventSystem& es) {
  const Input& in = engine.input;
  float h = in.GetAxisRaw("Horizontal"), v = in.GetAxisRaw("Vertical");
  Vec2 dir{};
  // A stick counts once it is past half way; the stronger axis wins.
  if (std::fabs(h) >= 0.5f && std::fabs(h) >= std::fabs(v))
    dir = {h > 0 ? 1.0f : -1.0f, 0};
  else if (std::fabs(v) >= 0.5f)
    dir = {0, v > 0 ? 1.0f : -1.0f};
  // A key that went down this frame is a new press even when the direction did not change
  // (two taps of the same arrow in consecutive frames).
  bool keyWentDown = false;
  for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::A, Key::D, Key::W, Key::S, Key::PadLeft,
                Key::PadRight, Key::PadUp, Key::PadDown})
    keyWentDown = keyWentDown || in.GetKeyDown(k);
  if (!(dir == heldDirection_) || keyWentDown) {
    heldDirection_ = dir;
    heldFor_ = 0;
    nextRepeat_ = kRepeatDelay;
    if (dir.x != 0 || dir.y != 0) MoveSelection(es, dir);
    return;
  }
  if (dir.x == 0 && dir.y == 0) return;
  // Menus must work while the game is paused, so this counts real time.
  heldFor_ += engine.clock.unscaledDeltaTime;
  if (heldFor_ + 1e-5f >= nextRepeat_) {
    nextRepeat_ += kRepeatInterval;
    MoveSelection(es, dir);
  }
}

// Moves the selection to the selectable whose centre lies ahead in `dir`, preferring the
// nearest one and, among equally near ones, the one most in line.
void UiFrameSystem::MoveSelection(EventSystem& es, Vec2 dir) {
  std::vector<Selectable*> all = Selectable::All();
  SceneObject* cur = es.Selected();
  UiRect* curRect = cur ? cur->GetUiRect() : nullptr;
  if (!curRect) {
    SceneObject* first = es.firstSelected.get();
    Selectable* fs = first ? first->GetComponent<Selectable>() : nullptr;
    if (fs && fs->IsSelectable()) return es.SetSelected(first);
    for (Selectable* s : all)
      if (s->IsSelectable() && s->Owner().GetUiRect()) return es.SetSelected(s->OwnerPtr());
    return;
  }
  // At a paged group's edge the move turns the page instead.
  if (PagedGroup* pages = PagedGroup::Holding(*cur); pages && pages->CrossPage(*cur, dir, es)) return;
  Vec2 from = ScreenCentre(*curRect);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : all) {
    if (s->OwnerPtr() == cur || !s->IsSelectable()) continue;
    UiRect* r = s->Owner().GetUiRect();
    if (!r || !Canvas::RootOf(s->Owner())) continue;
    Vec2 d = ScreenCentre(*r) - from;
    float along = d.x * dir.x + d.y * dir.y;
    if (along <= 0.5f) continue;
    float across = std::fabs(d.x * dir.y - d.y * dir.x);
    float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = s;
      bestScore = score;
    }
  }
  if (best) es.SetSelected(best->OwnerPtr());
}

}  // namespace askisi
