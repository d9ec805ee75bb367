// KeyboardDragDrop: drag-and-drop with the arrow keys or a pad, beside the pointer. Each piece the
// user may move becomes a selectable (KeyboardPiece), so the UI's own navigation walks the pieces
// and the buttons and outlines the selection; Submit (Return, pad A) takes hold of the selected
// piece. While a piece is held, the arrows carry it from panel to panel, Submit drops it there
// through the same drop resolution as a pointer let go there, and Cancel (Escape, pad B) puts it
// back where it was taken from. A scene without this component has no keyboard dragging.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Placement.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

class DragDropManager;
class ObjectSettings;
class KeyboardDragDrop;

// Where a piece lay before it was taken: PutBack returns it there as it was.
struct PiecePlace {
  askisi::Ref<askisi::Placement> parent;
  askisi::Vec3 position{0, 0, 0};
  askisi::Vec3 scale{1, 1, 1};
  int sibling = 0;
  static PiecePlace Of(askisi::UiRect& rect);
};

// The selectable a KeyboardDragDrop puts on each of its manager's pieces; Submit on it takes hold.
class KeyboardPiece : public askisi::Selectable {
 public:
  KeyboardPiece();
  askisi::Ref<KeyboardDragDrop> keys;
  void OnSubmit() override;
  static void Describe(askisi::TypeDescriber<KeyboardPiece>& d);
};

// The rectangle a piece takes on screen: its own and those of what it carries (its word under it).
askisi::Rect2 PieceFootprint(askisi::UiRect& rect);

class KeyboardDragDrop : public askisi::Component {
 public:
  // The manager whose pieces and panels are played; empty: the manager on this object.
  askisi::Ref<DragDropManager> manager;
  // On: the arrows reach only the panels whose filter takes the held piece (a piece can then only
  // go where it belongs). Off: every panel that is free for it, so a wrong place can be chosen and
  // counts as the pointer's wrong drop does.
  bool onlyAllowedPanels = true;
  // The piece in hand is drawn over a halo ("KeyHalo", a little larger than the piece): this
  // colour, and this picture stretched over it (none: a plain rectangle).
  askisi::Color haloColor{1, 0.8f, 0.2f, 0.85f};
  askisi::PictureRef haloPicture;
  askisi::ImageSlice haloSlice;  // the picture's border, so the halo keeps its corners at any size
  askisi::ImageSlice HaloSlice() const { return haloSlice; }
  void SetHaloSlice(askisi::ImageSlice s);  // refused when it does not fit haloPicture
  float haloPadding = 0.2f;                 // how much larger than the piece, as a part of its size
  // On a panel that keeps many pieces where they are dropped, the pieces carried there are set
  // in a grid below this part of the panel's height (left for its label).
  float labelBand = 0.25f;

  // The piece being carried ("" when none) and the panel index it is over (-1: where it was taken).
  std::string heldId;
  int targetPanel = -1;

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // Takes hold of a piece of the manager (the selected piece's Submit calls this).
  void PickUp(ObjectSettings* piece);
  // Takes over a piece the pointer holds (pressed and let go without a drag), so that it is held
  // as by PickUp; `before` is where it lay when the press began. False when it is not taken.
  bool TakeOverPointerHold(ObjectSettings* piece, const PiecePlace& before);
  // Carries the piece in hand to panel `panel` (the manager's index) and lets go of it there, as the
  // arrows taking it there and Submit would; nothing without a piece in hand or such a panel.
  void DropOn(int panel);
  // The piece in hand, or none.
  ObjectSettings* Held() const;
  // Moves the piece in hand to the next panel in a direction (x, y: -1, 0 or 1) that would take it.
  void MoveHeld(askisi::Vec2 direction);
  // Lets go of the piece in hand over its panel (as a pointer let go there); over no panel, PutBack.
  void Drop();
  // Puts the piece in hand back where it was taken from, as it was; no drop and no failed drop.
  void PutBack();
  // The panel indices the piece in hand may be moved to now, in the manager's order.
  std::vector<int> Targets() const;

  static void Describe(askisi::TypeDescriber<KeyboardDragDrop>& d);

 private:
  DragDropManager* Manager() const;
  void Hold(ObjectSettings& piece, const PiecePlace& before);
  askisi::Vec3 DropPoint(int panel) const;
  void EndHold();
  void ShowHalo(askisi::UiRect& piece);
  void FollowHalo();
  // The piece nearest to `from` that may be taken now, or none.
  askisi::SceneObject* NearestPiece(const ObjectSettings& from) const;
  void Release();

  askisi::Ref<ObjectSettings> held_;
  PiecePlace from_;
  askisi::Ref<askisi::SceneObject> halo_;
  bool navigationWas_ = true;
  int64_t heldSince_ = -1;
};
