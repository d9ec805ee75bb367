// Draggable objects: taking hold, the pick-up test, following the pointer, and the drop resolution
// (placement, replacement or switch of an occupant, stacks, registry, storage, events).
#include "game/dragdrop/ObjectSettings.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/storage/PreferenceStore.h"
#include "game/dragdrop/AIManager.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/PanelSettings.h"

using askisi::Vec3;

// Caches the object's rectangle and its parent at creation; after a drop, CheckObjectPos puts the
// object back under that parent. The manager is looked up by the object name "DDM". Without a
// manager or a rectangle, presses, releases and dragging do nothing.
void ObjectSettings::OnCreate() {
  thisRT = Owner().GetUiRect();
  thisParent = GetPlacement().Parent();
  if (askisi::SceneObject* ddm = askisi::Engine::Current().Find("DDM"))
    DDM = ddm->GetComponent<DragDropManager>();
}

void ObjectSettings::OnUpdate() {
  DragObject();
}

// "User" needs UserControl, "AI" passes without it, and any other state is ignored. PointerUp
// filters the same way, so a scripted move works on objects the user may not touch.
void ObjectSettings::PointerDown(std::string state, std::string AIPanel) {
  if (!DDM || !thisRT) return;
  if ((state == "User" && UserControl) || state == "AI") PointerDownActions(state, AIPanel);
}

void ObjectSettings::KeyPickUp() {
  if (!DDM || !thisRT || !UserControl) return;
  // "Keys": neither the pointer nor a scripted move carries it.
  if (!PickUpTestPasses()) return;
  // BeginDragging still records the start position, applies the drag scale and canvas and fires
  // OnBeginDragging, but for "Keys" it leaves PDown false, so DragObject does not pull the object
  // to the pointer.
  BeginDragging("Keys", "");
  keyHold_ = true;
}

// Turns a running pointer hold into a key hold. BeginDragging already ran at the press, so the
// drag scale and canvas stay and OnBeginDragging does not fire twice. Returns false when the
// pointer is not holding the object.
bool ObjectSettings::PointerHoldToKeys() {
  if (!PDown || !thisRT) return false;
  PDown = false;
  keyHold_ = true;
  // The pointer may have moved the object slightly since the press, so it goes back to where it
  // was taken from.
  thisRT->SetWorldPosition(CurrentPos);
  return true;
}

// Stricter than the pick-up test alone: an object in a smooth move is refused too.
// KeyboardDragDrop uses this both to allow a pick-up and to decide which pieces can be selected.
bool ObjectSettings::CanPickUp() const {
  return DDM && thisRT && UserControl && !OnReturning && PickUpTestPasses();
}

// Does not ask whether the pointer was holding the object, which is why a keyboard drop can call
// it with "User" while PDown is false.
void ObjectSettings::PointerUp(std::string state) {
  if (!DDM || !thisRT) return;
  if ((state == "User" && UserControl) || state == "AI") PointerUpActions();
}

// The index is not checked here, so callers pass one known to lie inside AllPanels. The result can
// still be null when the list's reference is empty.
PanelSettings* ObjectSettings::Panel(int i) const {
  return DDM->AllPanels[static_cast<size_t>(i)].get();
}

// IdManager runs parallel to AllPanels, with one id per panel. The result is the first panel whose
// entry is this Id, or -1. A stacked object that is not its panel's current entry also gives -1,
// so once Dropped it fails the pick-up test.
int ObjectSettings::ObjectPanel() const {
  const auto& ids = DDM->IdManager;
  auto it = std::find(ids.begin(), ids.end(), Id);
  return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

//  Dropped | registered | panel's LockObject  | own LockObject | test
//  false   |     -      |        -            |       -        | passes
//  true    |    no      |        -            |       -        | fails
//  true    |    yes     | LockObject          |      any       | fails
//  true    |    yes     | DoNotLockObject     |      any       | passes
//  true    |    yes     | UseObjectSettings   |      true      | fails
//  true    |    yes     | UseObjectSettings   |      false     | passes
bool ObjectSettings::PickUpTestPasses() const {
  if (!Dropped) return true;
  int p = ObjectPanel();
  if (p < 0) return false;
  PanelSettings* panel = Panel(p);
  if (!panel) return false;
  switch (panel->LockObject) {
    case ObjectLockStates::LockObject:
      return false;
    case ObjectLockStates::DoNotLockObject:
      return true;
    case ObjectLockStates::UseObjectSettings:
      break;
  }
  // Only UseObjectSettings gets this far; the other two lock states have already returned.
  return !LockObject;
}

void ObjectSettings::PointerDownActions(const std::string& state, const std::string& AIPanel) {
  if (PickUpTestPasses()) BeginDragging(state, AIPanel);
}

void ObjectSettings::PointerUpActions() {
  if (PickUpTestPasses()) CheckObjectPos();
}

void ObjectSettings::BeginDragging(const std::string& state, const std::string& AIPanel) {
  askisi::UiRect& rect = *thisRT;
  // Recorded before anything moves. A refused drop returns the object here, ReturnObject sends it
  // here, and a switched occupant is moved here.
  CurrentPos = rect.WorldPosition();
  if (ScaleOnDrag) rect.localScale = DragScale;
  if (DDM->SecondCanvas) rect.SetParent(&DDM->SecondCanvas->GetPlacement(), true);
  if (state == "User") {
    if (DDM->DraggingModes == DragModes::DoNotChange) {
      SetMousePos();
      // Keeps the distance between the object and the pointer so that it does not jump when
      // grabbed. With the object at x 5 and the pointer at 3 the difference is 2; a pointer at 10
      // then puts the object at 12.
      differenceX = rect.WorldPosition().x - MousePos.x;
      differenceY = rect.WorldPosition().y - MousePos.y;
    }
    PDown = true;
  } else if (state == "AI") {
    AIManager* ai = DDM->Owner().GetComponent<AIManager>();
    float speed = ai ? ai->MovementSpeed : 1.0f;
    // The panel is found by its Id and its position is the target of the smooth move. If no panel
    // matches, no move starts, yet OnBeginDragging still fires.
    for (auto& ref : DDM->AllPanels)
      if (ref && ref->Id == AIPanel)
        DDM->SmoothMoveStarter(state, thisRT, ref->GetPlacement().WorldPosition(), speed);
  }
  OnBeginDragging.Invoke();
}

// Writes the pointer's world position to MousePos. False means there is no usable position this
// frame, and DragObject then leaves the object alone.
bool ObjectSettings::SetMousePos() {
  askisi::Input& input = askisi::Engine::Current().input;
  Vec3 screen;
  if (DDM->TargetPlatform == Platforms::PC) {
    screen = input.MousePosition();
  } else {
    // A held object with no touch has no pointer this frame; it stays where it is.
    if (input.Touches().empty()) return false;
    askisi::Vec2 t = input.Touches().front().position;
    screen = {t.x, t.y, 0};
  }
  return DDM->ScreenToWorld(screen, MousePos);
}

void ObjectSettings::DragObject() {
  if (!PDown || !thisRT || !DDM) return;
  if (!SetMousePos()) return;
  float x = MousePos.x;
  float y = MousePos.y;
  if (DDM->DraggingModes == DragModes::DoNotChange) {
    x += differenceX;
    y += differenceY;
  }
  // Only x and y follow the pointer; the object keeps its own depth.
  thisRT->SetWorldPosition({x, y, thisRT->WorldPosition().z});
}

// --- drop resolution

namespace {
// The object whose OnDragDropFailed handlers are running now, or null outside them. Handlers take
// no argument from the event, so they can ask Failing() which object it was.
ObjectSettings* failing = nullptr;
}

ObjectSettings* ObjectSettings::Failing() {
  return failing;
}

// Resolves a release for pointer, keys and scripted moves alike. Each accepting panel runs
// DropActions; if none accepts, the object goes back to CurrentPos at its first scale and the
// failure event fires.
void ObjectSettings::CheckObjectPos() {
  PDown = false;
  keyHold_ = false;
  CheckStatus = false;
  bool overPanel = false;
  // Every panel that contains the object where the accepted drops so far have put it is tried;
  // the loop does not stop at the first acceptance.
  for (size_t i = 0; i < DDM->AllPanels.size(); ++i) {
    PanelSettings* panel = Panel(static_cast<int>(i));
    // The position is read anew for each panel because DropActions may have moved the object. With
    // two overlapping panels, snapping to the first one's position can take the object out of the
    // second, which is then not tried.
    if (!panel || !panel->Contains(thisRT->WorldPosition())) continue;
    overPanel = true;
    if (!AcceptsDrop(static_cast<int>(i))) continue;
    CheckStatus = true;
    DropActions(static_cast<int>(i));
  }
  if (!CheckStatus) {
    if (ReturnSmoothly) {
      DDM->SmoothMoveStarter("User", thisRT, CurrentPos, ReturnSpeed);
    } else {
      thisRT->SetWorldPosition(CurrentPos);
      if (DDM->SaveStates) SavePosition(Id, CurrentPos.x, CurrentPos.y);
    }
    thisRT->localScale = FirstScale;
    // Set before the event so that handlers can tell a refusal by a panel from a release over no
    // panel.
    FailedOverPanel = overPanel;
    // A handler may cause another object's drop to fail. Saving and restoring the outer value
    // keeps Failing() right for the handlers that still have to run.
    ObjectSettings* outer = failing;
    failing = this;
    OnDragDropFailed.Invoke();
    failing = outer;
  }
  // After the events, so their handlers still see the object under the drag canvas.
  thisRT->SetParent(thisParent.get(), true);
}

//  registry entry of i | occupant in a smooth move | ObjectReplacement | result
//  ""                  |            -              |       any         | accepted
//  own Id              |            -              |       any         | accepted
//  another Id          |           yes             |       any         | refused
//  another Id          |           no              |   NotAllowed      | refused
//  another Id          |           no              | Allowed / Multi   | accepted
bool ObjectSettings::AcceptsDrop(int i, bool useFilter) const {
  // Both lists are checked because the index is used in each. A registry shorter than the panel
  // list refuses the extra panels.
  if (!DDM || i < 0 || static_cast<size_t>(i) >= DDM->AllPanels.size() ||
      static_cast<size_t>(i) >= DDM->IdManager.size())
    return false;
  PanelSettings* panel = Panel(i);
  if (!panel) return false;
  // With FilterPanels on and AllowedPanels empty, every panel is refused.
  if (useFilter && FilterPanels &&
      std::find(AllowedPanels.begin(), AllowedPanels.end(), panel->Id) == AllowedPanels.end())
    return false;
  const std::string& occupant = DDM->IdManager[static_cast<size_t>(i)];
  if (!occupant.empty() && occupant != Id) {
    for (auto& ref : DDM->AllObjects)
      if (ref && ref->Id == occupant && ref->OnReturning) return false;
    if (panel->ObjectReplacement == ObjectReplace::NotAllowed) return false;
  }
  return true;
}

void ObjectSettings::PutAtPanelPosition(int i) {
  Vec3 panelPos = Panel(i)->GetPlacement().WorldPosition();
  thisRT->SetWorldPosition({panelPos.x, panelPos.y, thisRT->WorldPosition().z});
}

// The order matters: place the object, deal with the occupant, release the old panel, register on
// the new one, then save and fire the events, so that handlers see the finished state.
void ObjectSettings::DropActions(int i) {
  PanelSettings& panel = *Panel(i);
  ReturnObjectTool();
  thisRT->localScale = FirstScale;
  // The object's own choices count only if the panel leaves them to it: DroppedPosition skips this
  // snap, and PanelPosition snaps further down even when StayDroppedPos or ReturnObject is set.
  if (!StayDroppedPos && !ReturnObject && panel.ObjectPosition != ObjectPosStates::DroppedPosition)
    PutAtPanelPosition(i);

  bool isSwitch = false;
  const std::string occupant = DDM->IdManager.at(static_cast<size_t>(i));
  // Only a panel in Allowed mode pushes its occupant out; in MultiObjectMode the newcomer joins
  // the stack instead.
  if (!occupant.empty() && occupant != Id && panel.ObjectReplacement == ObjectReplace::Allowed) {
    bool occupantIsDefault = false;
    for (auto& ref : DDM->AllObjects)
      if (ref && ref->Id == occupant && ref->DefaultPanel) occupantIsDefault = true;
    // One willing side is enough: SwitchObjects here, or DefaultPanel on either object. Switching
    // fails when this object comes from no panel, and the occupant is then sent home instead.
    if (SwitchObjects || occupantIsDefault || DefaultPanel) isSwitch = ObjectsSwitching(i);
    if (!isSwitch) ObjectsReplacement(i);
  }

  int p = ObjectPanel();
  if (p >= 0 && Panel(p) && Panel(p)->ObjectReplacement == ObjectReplace::MultiObjectMode) {
    // Must come before SetPrevPanelId, which passes the old panel's entry to the last id in the
    // stack; that could otherwise still be this object. After a switch, ObjectsSwitching has
    // already taken it out.
    if (!isSwitch) Panel(p)->RemoveMultiObject(Id);
    SetPrevPanelId();
  }

  if (panel.ObjectReplacement == ObjectReplace::MultiObjectMode) {
    SetPrevPanelId();
    panel.SetMultiObject(Id);
  }

  ScaleOnDroppedTool();
  // The old entry is released before the new one is written. ObjectPanel returns the first match,
  // so when moving from panel 3 to panel 1 the reverse order would find and clear panel 1.
  if ((!SwitchObjects && !DefaultPanel) || DDM->IdManager.at(static_cast<size_t>(i)).empty())
    SetPrevPanelId();
  DDM->SetPanelObject(i, Id);
  if (panel.ObjectPosition == ObjectPosStates::PanelPosition) PutAtPanelPosition(i);
  if (DDM->SaveStates) SavePosition(Id, thisRT->WorldPosition().x, thisRT->WorldPosition().y);
  panel.OnObjectDropped.Invoke();
  OnDroppedSuccessfully.Invoke();
}

// Gives up this object's registry entry. With a stack of A and B, once B is removed the entry
// becomes A; an empty stack or an ordinary panel gets "". Does nothing if the object is not
// registered.
void ObjectSettings::SetPrevPanelId() {
  int p = ObjectPanel();
  if (p < 0) return;
  PanelSettings* panel = Panel(p);
  if (panel && panel->ObjectReplacement == ObjectReplace::MultiObjectMode && !panel->PanelIdManager.empty())
    DDM->SetPanelObject(p, panel->PanelIdManager.back());
  else
    DDM->SetPanelObject(p, "");
}

// Sends the occupant of panel i to the panel and position this object came from. The caller
// registers this object on panel i afterwards. False means there is no panel to swap with.
bool ObjectSettings::ObjectsSwitching(int i) {
  int p = ObjectPanel();
  if (p < 0) return false;
  PanelSettings* from = Panel(p);
  const std::string occupant = DDM->IdManager.at(static_cast<size_t>(i));
  for (auto& ref : DDM->AllObjects) {
    ObjectSettings* b = ref.get();
    if (!b || b->Id != occupant) continue;
    // A stack keeps its own list besides the registry entry, so the occupant has to take this
    // object's place in both.
    if (from && from->ObjectReplacement == ObjectReplace::MultiObjectMode) {
      from->RemoveMultiObject(Id);
      from->SetMultiObject(b->Id);
    }
    DDM->SetPanelObject(p, b->Id);
    askisi::Placement& bPlacement = b->GetPlacement();
    bPlacement.SetAsLastSibling();
    if (MoveSmoothly) {
      DDM->SmoothMoveStarter("User", b->Owner().GetUiRect(), CurrentPos, MovementSpeed);
    } else {
      bPlacement.SetWorldPosition({CurrentPos.x, CurrentPos.y, bPlacement.WorldPosition().z});
      if (DDM->SaveStates) SavePosition(b->Id, CurrentPos.x, CurrentPos.y);
    }
  }
  return true;
}

// The speed and smoothness of the displaced object's way home are this object's settings.
void ObjectSettings::ObjectsReplacement(int i) {
  const std::string occupant = DDM->IdManager.at(static_cast<size_t>(i));
  for (auto& ref : DDM->AllObjects) {
    ObjectSettings* b = ref.get();
    if (!b || b->Id != occupant || !b->Dropped) continue;
    // Makes the displaced object free to be picked up again, as an undropped object passes the
    // pick-up test. Its old registry entry needs no clearing here because DropActions overwrites
    // it with the new object.
    b->Dropped = false;
    askisi::Placement& bPlacement = b->GetPlacement();
    bPlacement.localScale = b->FirstScale;
    if (ReplaceSmoothly) {
      DDM->SmoothMoveStarter("User", b->Owner().GetUiRect(), b->FirstPos, ReplacementSpeed);
    } else {
      bPlacement.SetWorldPosition(b->FirstPos);
      if (DDM->SaveStates) SavePosition(b->Id, b->FirstPos.x, b->FirstPos.y);
    }
  }
}

// Returns the object to where this drag began, not to FirstPos. Dropped is left as it was, so an
// object not dropped before stays free of the locks, although DropActions still registers it on
// the panel.
void ObjectSettings::ReturnObjectTool() {
  if (ReturnObject)
    thisRT->SetWorldPosition(CurrentPos);
  else
    Dropped = true;
}

// Runs after DropActions has restored FirstScale, so DropScale wins. An object that was returned
// without being Dropped keeps its first scale.
void ObjectSettings::ScaleOnDroppedTool() {
  if (Dropped && ScaleOnDropped) thisRT->localScale = DropScale;
}

// Id "cat" gives the keys "catX" and "catY". Objects sharing an Id would overwrite each other's
// stored position.
ObjectSettings::PositionKeys ObjectSettings::SavedPositionKeys(const std::string& objectId) {
  return {objectId + "X", objectId + "Y"};
}

// Takes the id as an argument because a drop also stores the positions of displaced and switched
// objects. Depth is not stored.
void ObjectSettings::SavePosition(const std::string& id, float x, float y) const {
  askisi::PreferenceStore& store = askisi::PreferenceStore::Current();
  const PositionKeys keys = SavedPositionKeys(id);
  store.SetFloat(keys.x, x);
  store.SetFloat(keys.y, y);
}

// PointerDown takes two arguments, so it is registered as a shared operation taking the object first.
void ObjectSettings::Describe(askisi::TypeDescriber<ObjectSettings>& d) {
  d.State("DDM", &ObjectSettings::DDM)
      .State("thisRT", &ObjectSettings::thisRT)
      .State("thisParent", &ObjectSettings::thisParent)
      .State("CurrentPos", &ObjectSettings::CurrentPos)
      .State("MousePos", &ObjectSettings::MousePos)
      .State("FirstPos", &ObjectSettings::FirstPos)
      .State("FirstScale", &ObjectSettings::FirstScale)
      .State("PDown", &ObjectSettings::PDown)
      .State("CheckStatus", &ObjectSettings::CheckStatus)
      .State("DefaultPanel", &ObjectSettings::DefaultPanel)
      .State("Dropped", &ObjectSettings::Dropped)
      .State("OnReturning", &ObjectSettings::OnReturning)
      .State("FailedOverPanel", &ObjectSettings::FailedOverPanel)
      .State("differenceX", &ObjectSettings::differenceX)
      .State("differenceY", &ObjectSettings::differenceY)
      .Field("Id", &ObjectSettings::Id)
      .Help("the object's identifier: panel registry entries, stored keys, scripted moves")
      .Field("UserControl", &ObjectSettings::UserControl)
      .Help("Allow user to control this object")
      .Field("ReturnSmoothly", &ObjectSettings::ReturnSmoothly)
      .Header("Return Object Smoothly (DragDrop Failed)")
      .Help("a failed drop takes the object back with a smooth move instead of at once")
      .Field("ReturnSpeed", &ObjectSettings::ReturnSpeed)
      .Help("Returning speed")
      .Range(0.1, 2)
      .Field("ScaleOnDrag", &ObjectSettings::ScaleOnDrag)
      .Header("Scale Object (Dragging)")
      .Help("Scale Object When dragging gets begun")
      .Field("DragScale", &ObjectSettings::DragScale)
      .Help("Object Scale")
      .Field("StayDroppedPos", &ObjectSettings::StayDroppedPos)
      .Header("Stay Object on dropped position")
      .Help("Stay Object on dropped position When it gets dropped successfully")
      .Field("ScaleOnDropped", &ObjectSettings::ScaleOnDropped)
      .Header("Scale Object (Dropped successfully)")
      .Help("Scale Object When it gets dropped successfully")
      .Field("DropScale", &ObjectSettings::DropScale)
      .Help("Object Scale")
      .Field("LockObject", &ObjectSettings::LockObject)
      .Header("Locking Object")
      .Help("Lock Object When it gets dropped successfully")
      .Field("ReturnObject", &ObjectSettings::ReturnObject)
      .Header("Return Object (Dropped successfully)")
      .Help("Return Object to its first position when it gets dropped successfully")
      .Field("ReplaceSmoothly", &ObjectSettings::ReplaceSmoothly)
      .Header("Smooth Replacement")
      .Help("Replace Object smoothly when it gets dropped successfully")
      .Field("ReplacementSpeed", &ObjectSettings::ReplacementSpeed)
      .Help("speed of the smooth replacement")
      .Range(0.1, 2)
      .Field("SwitchObjects", &ObjectSettings::SwitchObjects)
      .Header("Allow to switch Objects")
      .Help("Allow to switch Objects between panels")
      .Field("MoveSmoothly", &ObjectSettings::MoveSmoothly)
      .Help("Move Object smoothly When it is switching")
      .Field("MovementSpeed", &ObjectSettings::MovementSpeed)
      .Help("speed of the smooth switch")
      .Range(0.1, 2)
      .Field("FilterPanels", &ObjectSettings::FilterPanels)
      .Header("Filter Panels")
      .Help("Allow using Filter Panels tool")
      .Field("AllowedPanels", &ObjectSettings::AllowedPanels)
      .Help("The Ids of the panels that object is allowed to drop on them")
      .Field("OnBeginDragging", &ObjectSettings::OnBeginDragging)
      .Header("Events Management")
      .Help("called when a drag begins")
      .Field("OnDragDropFailed", &ObjectSettings::OnDragDropFailed)
      .Help("called when no panel takes the object")
      .Field("OnDroppedSuccessfully", &ObjectSettings::OnDroppedSuccessfully)
      .Help("called after a successful drop")
      .Static(
          "PointerDown",
          +[](ObjectSettings* object, std::string state, std::string AIPanel) {
            // A null object is ignored. The plus sign before the lambda turns it into a plain
            // function pointer.
            if (object) object->PointerDown(std::move(state), std::move(AIPanel));
          })
      .Operation("PointerUp", &ObjectSettings::PointerUp);
}
