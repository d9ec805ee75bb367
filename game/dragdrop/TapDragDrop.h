// TapDragDrop: a piece carried with two taps, for a hand that cannot hold a drag. A tap on a piece
// takes it up (held as the keys hold it, over the same halo); a tap on a panel then lets it go
// there as a pointer let go there would (the same placing, locking, replacing, switching,
// stacking and returning); a tap on the piece again, or anywhere else, puts it back as it was.
// A press that moves further than tapDistance or lasts longer than tapSeconds is a drag, as
// without this component. It works with the KeyboardDragDrop on the same object, whose hold and
// drop it uses; a scene without it has no tap carrying.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/ui/PointerEvents.h"
#include "game/dragdrop/KeyboardDragDrop.h"

class ObjectSettings;
class TapDragDrop;

// Laid over the whole screen while a piece is held, so that the next tap, wherever it lands,
// comes to the TapDragDrop and nothing under it is pressed or clicked.
class TapCatcher : public askisi::PointerEvents {
 public:
  askisi::Ref<TapDragDrop> taps;
  void OnPointerDown(const askisi::PointerEventData& eventData) override;
  void OnPointerUp(const askisi::PointerEventData& eventData) override;
  static void Describe(askisi::TypeDescriber<TapCatcher>& d);

 private:
  double pressedAt_ = 0;
  bool pressed_ = false;
};

class TapDragDrop : public askisi::Component {
 public:
  // How far a tap may move, in the units of the pieces' canvas (its reference size's pixels).
  float tapDistance = 16;
  // How long a tap may last, in real seconds.
  float tapSeconds = 1;

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // A piece's pointer receiver calls these around its own handling: Pressed before the piece
  // takes the press, Released before it is let go; true from Released: the press was a tap and
  // the piece is now held (the piece's own release must not run).
  void Pressed(ObjectSettings& piece, const askisi::PointerEventData& eventData);
  bool Released(ObjectSettings& piece, const askisi::PointerEventData& eventData);
  // The catcher's tap at a screen point (pixels) while a piece is held: put back or dropped.
  void TappedWhileHeld(askisi::Vec2 screen);
  // Puts the held piece back where it was taken from.
  void PutBack();
  // Whether a press and release are a tap: near enough, quick enough.
  bool IsTap(const askisi::PointerEventData& eventData, double seconds) const;

  static void Describe(askisi::TypeDescriber<TapDragDrop>& d);

 private:
  KeyboardDragDrop* Keys() const;
  // The catcher is up exactly while the keys' component holds a piece.
  void FollowHold();

  askisi::Ref<ObjectSettings> pressed_;
  PiecePlace before_;
  double pressedAt_ = 0;
  askisi::Ref<askisi::SceneObject> catcher_;
};
