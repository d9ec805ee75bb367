// Keyboard and pad dragging: the pieces as selectables, carrying the held piece from panel to
// panel, and the drop through the pieces' own pointer drop.
#include "game/dragdrop/KeyboardDragDrop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/ObjectSettings.h"
#include "game/dragdrop/PanelSettings.h"

using askisi::Key;
using askisi::Vec2;
using askisi::Vec3;

KeyboardPiece::KeyboardPiece() {
  // The UI outlines the selection while keys or a pad navigate; the piece keeps its own colours.
  transition = askisi::SelectableTransition::None;
}

void KeyboardPiece::OnSubmit() {
  if (keys && interactable) keys->PickUp(GetComponent<ObjectSettings>());
}

void KeyboardPiece::Describe(askisi::TypeDescriber<KeyboardPiece>& d) {
  d.Base<askisi::Selectable>().State("keys", &KeyboardPiece::keys);
}

DragDropManager* KeyboardDragDrop::Manager() const {
  if (manager) return manager.get();
  return GetComponent<DragDropManager>();
}

ObjectSettings* KeyboardDragDrop::Held() const {
  return held_.get();
}

void KeyboardDragDrop::OnStart() {
  DragDropManager* ddm = Manager();
  if (!ddm) {
    askisi::Log::Warning("KeyboardDragDrop on '" + Owner().name +
                         "': no DragDropManager there and none set in 'manager'");
    return;
  }
  for (auto& ref : ddm->AllObjects) {
    ObjectSettings* piece = ref.get();
    if (!piece || !piece->UserControl) continue;
    KeyboardPiece* key = piece->GetComponent<KeyboardPiece>();
    if (!key) key = piece->Owner().AddComponent<KeyboardPiece>();
    key->keys = askisi::Ref<KeyboardDragDrop>(this);
  }
}

void KeyboardDragDrop::OnDestroy() {
  if (held_) EndHold();
}

PiecePlace PiecePlace::Of(askisi::UiRect& rect) {
  return {askisi::Ref<askisi::Placement>(rect.Parent()), rect.WorldPosition(), rect.localScale,
          rect.GetSiblingIndex()};
}

void KeyboardDragDrop::PickUp(ObjectSettings* piece) {
  if (!piece || held_ || !piece->CanPickUp()) return;
  askisi::UiRect* rect = piece->Owner().GetUiRect();
  if (!rect) return;
  PiecePlace before = PiecePlace::Of(*rect);
  piece->KeyPickUp();
  Hold(*piece, before);
}

bool KeyboardDragDrop::TakeOverPointerHold(ObjectSettings* piece, const PiecePlace& before) {
  if (!piece || held_ || !piece->Owner().GetUiRect() || !piece->PointerHoldToKeys()) return false;
  Hold(*piece, before);
  return true;
}

void KeyboardDragDrop::Hold(ObjectSettings& piece, const PiecePlace& before) {
  from_ = before;
  held_ = askisi::Ref<ObjectSettings>(&piece);
  heldId = piece.Id;
  targetPanel = -1;
  heldSince_ = askisi::Engine::Current().clock.frameCount;
  ShowHalo(*piece.Owner().GetUiRect());
  // The arrows and Submit belong to the piece in hand until it is let go.
  if (askisi::EventSystem* es = askisi::EventSystem::Current()) {
    navigationWas_ = es->sendNavigationEvents;
    es->sendNavigationEvents = false;
    es->SetSelected(&piece.Owner());
  }
}

std::vector<int> KeyboardDragDrop::Targets() const {
  std::vector<int> out;
  DragDropManager* ddm = Manager();
  ObjectSettings* piece = Held();
  if (!ddm || !piece) return out;
  for (size_t i = 0; i < ddm->AllPanels.size(); ++i) {
    PanelSettings* panel = ddm->AllPanels[i].get();
    if (!panel || !panel->IsActiveAndEnabled() || !panel->Owner().GetUiRect()) continue;
    if (piece->AcceptsDrop(static_cast<int>(i), onlyAllowedPanels)) out.push_back(static_cast<int>(i));
  }
  return out;
}

askisi::Rect2 PieceFootprint(askisi::UiRect& rect) {
  askisi::Rect2 out = rect.WorldRect();
  for (askisi::SceneObject* child : rect.Owner().Children()) {
    askisi::UiRect* own = child ? child->GetUiRect() : nullptr;
    if (!own || !child->ActiveInHierarchy()) continue;
    askisi::Rect2 r = own->WorldRect();
    float x0 = std::min(out.x, r.x), y0 = std::min(out.y, r.y);
    float x1 = std::max(out.x + out.width, r.x + r.width), y1 = std::max(out.y + out.height, r.y + r.height);
    out = {x0, y0, x1 - x0, y1 - y0};
  }
  return out;
}

// Where the piece goes over a panel: the panel's centre; on a panel that keeps pieces where they
// are dropped and holds many, the first free cell of a grid of cells as large as a piece with its
// word, so that pieces and words lie side by side and never on top of each other.
Vec3 KeyboardDragDrop::DropPoint(int i) const {
  DragDropManager* ddm = Manager();
  PanelSettings* panel = ddm->AllPanels[static_cast<size_t>(i)].get();
  askisi::Rect2 area = panel->Owner().GetUiRect()->WorldRect();
  Vec3 centre{area.x + area.width / 2, area.y + area.height / 2, 0};
  ObjectSettings* piece = Held();
  askisi::UiRect* rect = piece ? piece->Owner().GetUiRect() : nullptr;
  bool spread = panel->ObjectReplacement == ObjectReplace::MultiObjectMode &&
                (panel->ObjectPosition == ObjectPosStates::DroppedPosition ||
                 (panel->ObjectPosition == ObjectPosStates::UseObjectSettings && piece->StayDroppedPos));
  if (!spread || !rect) return centre;
  // The piece is held at its drag scale; it is let go at its own.
  float shrink = rect->localScale.x != 0 ? std::fabs(piece->FirstScale.x / rect->localScale.x) : 1;
  askisi::Rect2 foot = PieceFootprint(*rect);
  Vec3 at = rect->WorldPosition();
  // From the footprint's centre to the piece's own position, at the piece's own scale.
  Vec2 offset{(at.x - (foot.x + foot.width / 2)) * shrink, (at.y - (foot.y + foot.height / 2)) * shrink};
  float gap = 0.03f * std::min(foot.width, foot.height) * shrink;
  float cw = foot.width * shrink + gap, ch = foot.height * shrink + gap;
  if (cw <= 0 || ch <= 0) return centre;
  // The top of the panel is left for its label.
  area.height *= 1 - std::clamp(labelBand, 0.0f, 0.9f);
  centre.y = area.y + area.height / 2;
  int cols = std::max(1, static_cast<int>(area.width / cw));
  int rows = std::max(1, static_cast<int>(area.height / ch));
  // The cells spread over the area, rows from the top, left to right.
  float stepX = area.width / cols, stepY = area.height / rows;
  std::vector<Vec3> others;
  for (const std::string& id : panel->PanelIdManager) {
    if (id == piece->Id) continue;
    for (auto& ref : ddm->AllObjects)
      if (ref && ref->Id == id) others.push_back(ref->GetPlacement().WorldPosition());
  }
  for (int k = 0; k < cols * rows; ++k) {
    int col = k % cols, row = k / cols;
    Vec3 cell{area.x + (col + 0.5f) * stepX + offset.x,
              area.y + area.height - (row + 0.5f) * stepY + offset.y, 0};
    bool taken = false;
    for (const Vec3& o : others)
      taken = taken || (std::fabs(o.x - cell.x) < cw * 0.75f && std::fabs(o.y - cell.y) < ch * 0.75f);
    if (!taken) return cell;
  }
  return centre;
}

void KeyboardDragDrop::MoveHeld(Vec2 dir) {
  ObjectSettings* piece = Held();
  if (!piece) return;
  askisi::UiRect* rect = piece->Owner().GetUiRect();
  DragDropManager* ddm = Manager();
  Vec3 here = rect->WorldPosition();
  if (targetPanel >= 0) {
    askisi::Rect2 r = ddm->AllPanels[static_cast<size_t>(targetPanel)]->Owner().GetUiRect()->WorldRect();
    here = {r.x + r.width / 2, r.y + r.height / 2, here.z};
  }
  // The panel ahead in the direction, nearest first and then most in line (as the UI's navigation
  // chooses between buttons); when none lies ahead, the first or last in the manager's order.
  std::vector<int> targets = Targets();
  int best = -1;
  float bestScore = 0;
  for (int i : targets) {
    if (i == targetPanel) continue;
    askisi::Rect2 r = ddm->AllPanels[static_cast<size_t>(i)]->Owner().GetUiRect()->WorldRect();
    Vec2 d{r.x + r.width / 2 - here.x, r.y + r.height / 2 - here.y};
    float along = d.x * dir.x + d.y * dir.y;
    if (along <= 0.5f) continue;
    float across = std::fabs(d.x * dir.y - d.y * dir.x);
    float score = along + 2 * across;
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  if (best < 0) return;
  targetPanel = best;
  Vec3 p = DropPoint(best);
  rect->SetWorldPosition({p.x, p.y, rect->WorldPosition().z});
  FollowHalo();
}

void KeyboardDragDrop::DropOn(int panel) {
  ObjectSettings* piece = Held();
  DragDropManager* ddm = Manager();
  if (!piece || !ddm || panel < 0 || static_cast<size_t>(panel) >= ddm->AllPanels.size()) return;
  PanelSettings* target = ddm->AllPanels[static_cast<size_t>(panel)].get();
  if (!target || !target->Owner().GetUiRect()) return;
  targetPanel = panel;
  Vec3 p = DropPoint(panel);
  askisi::UiRect* rect = piece->Owner().GetUiRect();
  rect->SetWorldPosition({p.x, p.y, rect->WorldPosition().z});
  Drop();
}

void KeyboardDragDrop::Drop() {
  ObjectSettings* piece = Held();
  if (!piece) return;
  if (targetPanel < 0) return PutBack();
  askisi::Ref<ObjectSettings> keep(piece);
  EndHold();
  // The piece lies inside its panel now: the pointer's release there decides what happens.
  keep->PointerUp("User");
}

void KeyboardDragDrop::PutBack() {
  ObjectSettings* piece = Held();
  if (!piece) return;
  askisi::UiRect* rect = piece->Owner().GetUiRect();
  EndHold();
  rect->SetParent(from_.parent.get(), true);
  rect->SetSiblingIndex(from_.sibling);
  rect->SetWorldPosition(from_.position);
  rect->localScale = from_.scale;
}

// The halo goes under the piece, on the piece's (drag) canvas, and takes no pointer hits.
void KeyboardDragDrop::ShowHalo(askisi::UiRect& piece) {
  askisi::Engine& engine = askisi::Engine::Current();
  askisi::Placement* parent = piece.Parent();
  askisi::SceneObject* halo = engine.CreateUiObject("KeyHalo", parent ? &parent->Owner() : nullptr);
  halo_ = askisi::Ref<askisi::SceneObject>(halo);
  auto* image = halo->AddComponent<askisi::Image>();
  image->color = haloColor;
  image->picture = haloPicture;
  image->SetSlice(haloSlice);  // checked against the picture when the scene was read
  image->raycastTarget = false;
  halo->GetPlacement().SetSiblingIndex(piece.GetSiblingIndex());
  FollowHalo();
}

void KeyboardDragDrop::FollowHalo() {
  ObjectSettings* piece = Held();
  askisi::SceneObject* halo = halo_.get();
  if (!piece || !halo) return;
  askisi::UiRect* rect = piece->Owner().GetUiRect();
  askisi::UiRect* own = halo->GetUiRect();
  if (!rect || !own) return;
  askisi::Rect2 r = rect->WorldRect();
  askisi::Vec3 scale = own->Parent() ? own->Parent()->WorldScale() : askisi::Vec3{1, 1, 1};
  float sx = scale.x != 0 ? scale.x : 1, sy = scale.y != 0 ? scale.y : 1;
  own->sizeDelta = {r.width * (1 + haloPadding) / sx, r.height * (1 + haloPadding) / sy};
  own->SetWorldPosition({r.x + r.width / 2, r.y + r.height / 2, rect->WorldPosition().z});
}

// The hold ends: the halo goes and the UI's navigation comes back.
void KeyboardDragDrop::EndHold() {
  if (ObjectSettings* piece = Held()) piece->EndKeyHold();
  if (halo_) askisi::Engine::Current().Destroy(halo_.get());
  halo_ = {};
  Release();
}

void KeyboardDragDrop::Release() {
  held_ = {};
  heldId.clear();
  targetPanel = -1;
  if (askisi::EventSystem* es = askisi::EventSystem::Current()) es->sendNavigationEvents = navigationWas_;
}

void KeyboardDragDrop::OnUpdate() {
  DragDropManager* ddm = Manager();
  if (!ddm) return;
  askisi::Engine& engine = askisi::Engine::Current();
  const askisi::Input& in = engine.input;
  if (!held_ && !heldId.empty()) Release();  // the piece went away while held
  if (held_) {
    // The press that took hold is not also the one that lets go.
    if (engine.clock.frameCount == heldSince_) return;
    if (in.GetButtonDown("Cancel")) return PutBack();
    if (in.GetButtonDown("Submit")) return Drop();
    struct Arrow {
      Key a, b;
      Vec2 dir;
    };
    for (const Arrow& k : {Arrow{Key::Left, Key::PadLeft, {-1, 0}}, Arrow{Key::Right, Key::PadRight, {1, 0}},
                           Arrow{Key::Up, Key::PadUp, {0, 1}}, Arrow{Key::Down, Key::PadDown, {0, -1}}})
      if (in.GetKeyDown(k.a) || in.GetKeyDown(k.b)) MoveHeld(k.dir);
    return;
  }
  // Only the pieces that may be taken now are there to select: a locked or gliding piece is not.
  askisi::EventSystem* es = askisi::EventSystem::Current();
  ObjectSettings* lockedSelection = nullptr;
  for (auto& ref : ddm->AllObjects) {
    ObjectSettings* piece = ref.get();
    if (!piece) continue;
    KeyboardPiece* key = piece->GetComponent<KeyboardPiece>();
    if (!key) continue;
    key->interactable = piece->CanPickUp();
    // A piece gliding home keeps the selection (the arrows go on from it); a piece locked in its
    // place hands it to the nearest piece that can still be taken.
    if (!key->interactable && !piece->OnReturning && es && es->Selected() == &piece->Owner())
      lockedSelection = piece;
  }
  if (lockedSelection) es->SetSelected(NearestPiece(*lockedSelection));
}

askisi::SceneObject* KeyboardDragDrop::NearestPiece(const ObjectSettings& from) const {
  DragDropManager* ddm = Manager();
  Vec3 at = from.GetPlacement().WorldPosition();
  askisi::SceneObject* best = nullptr;
  float bestDistance = 0;
  for (auto& ref : ddm->AllObjects) {
    ObjectSettings* piece = ref.get();
    if (!piece || piece == &from) continue;
    KeyboardPiece* key = piece->GetComponent<KeyboardPiece>();
    if (!key || !key->IsSelectable()) continue;
    Vec3 d = piece->GetPlacement().WorldPosition() - at;
    float distance = d.x * d.x + d.y * d.y;
    if (!best || distance < bestDistance) {
      best = &piece->Owner();
      bestDistance = distance;
    }
  }
  return best;
}

void KeyboardDragDrop::SetHaloSlice(askisi::ImageSlice s) {
  askisi::Image::CheckSlice(haloPicture, s);
  haloSlice = s;
}

void KeyboardDragDrop::Describe(askisi::TypeDescriber<KeyboardDragDrop>& d) {
  d.Field("manager", &KeyboardDragDrop::manager)
      .Field("onlyAllowedPanels", &KeyboardDragDrop::onlyAllowedPanels)
      .Field("haloColor", &KeyboardDragDrop::haloColor)
      .Field("haloPicture", &KeyboardDragDrop::haloPicture)
      .Property("haloSlice", &KeyboardDragDrop::HaloSlice, &KeyboardDragDrop::SetHaloSlice)
      .Items(4, 0)
      .Help("the halo picture's border in its pixels, as an image's slice (set after haloPicture)")
      .Field("haloPadding", &KeyboardDragDrop::haloPadding)
      .Field("labelBand", &KeyboardDragDrop::labelBand)
      .State("heldId", &KeyboardDragDrop::heldId)
      .State("targetPanel", &KeyboardDragDrop::targetPanel)
      .Operation("Drop", &KeyboardDragDrop::Drop)
      .Operation("PutBack", &KeyboardDragDrop::PutBack);
}
