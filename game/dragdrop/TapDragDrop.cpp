// Tap carrying: the first tap's hand-over from the pointer's hold to the keys' hold, the catcher
// of the second tap, and what the second tap means by where it lands.
#include "game/dragdrop/TapDragDrop.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/ObjectSettings.h"
#include "game/dragdrop/PanelSettings.h"

namespace {
// Turns two short presses into one carry of a piece. Pressed notes the piece, its place and the
// time; Released measures the gesture and, for a tap, hands the hold to the KeyboardDragDrop.
// While that component holds a piece, FollowHold keeps a transparent catcher up, whose own press
// and release end in TappedWhileHeld or PutBack. The hold lives in the KeyboardDragDrop, so
// FollowHold runs after the steps here that may change it and again on each update, for changes
// made elsewhere.
double Now() {
  return askisi::Engine::Current().clock.unscaledTime;
}
// The first finger or the left mouse button; a second finger is no tap.
bool Primary(const askisi::PointerEventData& d) {
  return d.pointerId == 0 || (d.pointerId < 0 && d.button == askisi::PointerButton::Left);
}
}  // namespace

void TapCatcher::OnPointerDown(const askisi::PointerEventData& eventData) {
  if (!Primary(eventData)) return;
  pressed_ = true;
  pressedAt_ = Now();
}

// A release counts only after a press that this catcher received itself, so one left over from the
// tap that raised it does nothing.
void TapCatcher::OnPointerUp(const askisi::PointerEventData& eventData) {
  if (!Primary(eventData) || !pressed_) return;
  pressed_ = false;
  TapDragDrop* owner = taps.get();
  if (!owner) return;
  // A press that wandered is no choice of a place: the piece goes back.
  if (owner->IsTap(eventData, Now() - pressedAt_))
    owner->TappedWhileHeld(eventData.position);
  else
    owner->PutBack();
}

void TapCatcher::Describe(askisi::TypeDescriber<TapCatcher>& d) {
  d.Base<askisi::PointerEvents>().State("taps", &TapCatcher::taps);
}

KeyboardDragDrop* TapDragDrop::Keys() const {
  return GetComponent<KeyboardDragDrop>();
}

void TapDragDrop::OnStart() {
  if (!Keys())
    askisi::Log::Warning("TapDragDrop on '" + Owner().name +
                         "': no KeyboardDragDrop on that object, so pieces are not carried by taps");
}

// The catcher is parented to a canvas's object, so it has to be destroyed here or it could outlive
// this component and go on taking presses.
void TapDragDrop::OnDestroy() {
  if (catcher_) askisi::Engine::Current().Destroy(catcher_.get());
  catcher_ = {};
}

void TapDragDrop::OnUpdate() {
  FollowHold();
}

bool TapDragDrop::IsTap(const askisi::PointerEventData& eventData, double seconds) const {
  // Written as a negation so that a NaN duration is refused too; a press of exactly tapSeconds
  // still counts as a tap.
  if (!(seconds <= tapSeconds)) return false;
  askisi::Vec2 moved = eventData.position - eventData.pressPosition;
  float scale = 1;
  KeyboardDragDrop* keys = Keys();
  DragDropManager* ddm = keys && keys->manager ? keys->manager.get() : GetComponent<DragDropManager>();
  if (ddm && ddm->FirstCanvas && ddm->FirstCanvas->ScaleFactor() > 0) scale = ddm->FirstCanvas->ScaleFactor();
  // Pixels become canvas units before the test: with a scale factor of 2, a 30-pixel move is 15
  // units and passes the default limit of 16, while at scale 1 it is a drag.
  return std::hypot(moved.x, moved.y) / scale <= tapDistance;
}

void TapDragDrop::Pressed(ObjectSettings& piece, const askisi::PointerEventData& eventData) {
  // Cleared before the tests, so that a press refused below cannot leave an earlier piece for
  // Released to match.
  pressed_ = {};
  if (!Primary(eventData) || !Keys() || Keys()->Held()) return;
  askisi::UiRect* rect = piece.Owner().GetUiRect();
  if (!rect) return;
  pressed_ = askisi::Ref<ObjectSettings>(&piece);
  // Has to be recorded before the piece takes the press, since dragging can move and scale it;
  // TakeOverPointerHold is given this place.
  before_ = PiecePlace::Of(*rect);
  pressedAt_ = Now();
}

bool TapDragDrop::Released(ObjectSettings& piece, const askisi::PointerEventData& eventData) {
  bool mine = pressed_.get() == &piece;
  pressed_ = {};
  KeyboardDragDrop* keys = Keys();
  // A piece that refused the press is not held, so false is returned and its ordinary release
  // runs.
  if (!mine || !keys || !piece.Held() || !IsTap(eventData, Now() - pressedAt_)) return false;
  if (!keys->TakeOverPointerHold(&piece, before_)) return false;
  FollowHold();
  return true;
}

void TapDragDrop::TappedWhileHeld(askisi::Vec2 screen) {
  KeyboardDragDrop* keys = Keys();
  ObjectSettings* held = keys ? keys->Held() : nullptr;
  // The hold may have ended between the catcher's press and release; then there is nothing to drop
  // and the catcher is just taken down.
  if (!held) return FollowHold();
  DragDropManager* ddm = keys->manager ? keys->manager.get() : GetComponent<DragDropManager>();
  askisi::Vec3 at;
  int panel = -1;
  askisi::UiRect* rect = held->Owner().GetUiRect();
  if (ddm && rect && ddm->ScreenToWorld({screen.x, screen.y, 0}, at)) {
    askisi::Rect2 piece = PieceFootprint(*rect);
    bool onPiece =
        at.x >= piece.x && at.x <= piece.x + piece.width && at.y >= piece.y && at.y <= piece.y + piece.height;
    // A tap on the piece skips the search, so panel stays -1 and the piece goes back even when a
    // panel lies beneath it. Where panels overlap, the lowest index wins.
    for (size_t i = 0; i < ddm->AllPanels.size() && !onPiece && panel < 0; ++i) {
      PanelSettings* p = ddm->AllPanels[i].get();
      if (p && p->IsActiveAndEnabled() && p->Contains(at)) panel = static_cast<int>(i);
    }
  }
  if (panel >= 0)
    keys->DropOn(panel);
  else
    keys->PutBack();
  FollowHold();
}

void TapDragDrop::PutBack() {
  if (KeyboardDragDrop* keys = Keys()) keys->PutBack();
  FollowHold();
}

void TapDragDrop::FollowHold() {
  KeyboardDragDrop* keys = Keys();
  bool holding = keys && keys->Held();
  askisi::Engine& engine = askisi::Engine::Current();
  if (!holding) {
    if (catcher_) engine.Destroy(catcher_.get());
    catcher_ = {};
    return;
  }
  if (catcher_) return;
  // Over everything the pieces' canvases draw: the drag canvas when there is one.
  DragDropManager* ddm = keys->manager ? keys->manager.get() : GetComponent<DragDropManager>();
  askisi::Canvas* top = ddm && ddm->SecondCanvas ? ddm->SecondCanvas.get()
                        : ddm                    ? ddm->FirstCanvas.get()
                                                 : nullptr;
  if (!top) return;
  askisi::SceneObject* catcher = engine.CreateUiObject("TapCatcher", &top->Owner());
  catcher_ = askisi::Ref<askisi::SceneObject>(catcher);
  askisi::UiRect* r = catcher->GetUiRect();
  // Anchors at opposite corners with a zero sizeDelta stretch the catcher over its whole canvas.
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->sizeDelta = {0, 0};
  r->anchoredPosition = {0, 0};
  auto* image = catcher->AddComponent<askisi::Image>();
  image->color = {0, 0, 0, 0};
  catcher->AddComponent<TapCatcher>()->taps = askisi::Ref<TapDragDrop>(this);
  catcher->GetPlacement().SetAsLastSibling();
}

void TapDragDrop::Describe(askisi::TypeDescriber<TapDragDrop>& d) {
  d.Field("tapDistance", &TapDragDrop::tapDistance)
      .Help("how far a tap may move, in the pieces' canvas units; further is a drag")
      .Range(0, 200)
      .Field("tapSeconds", &TapDragDrop::tapSeconds)
      .Help("how long a tap may last, in seconds; longer is a drag")
      .Range(0, 10);
}
