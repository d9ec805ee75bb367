// ObjectSettings: a draggable object's settings and drag state; taking hold of it, making it follow
// the pointer, and resolving where it lands when it is let go.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Placement.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/FieldTraits.h"

class DragDropManager;
class PanelSettings;

class ObjectSettings : public askisi::Component {
 public:
  // Hidden state, kept by the set-up and the drop rules.
  askisi::Vec3 FirstPos{0, 0, 0};
  askisi::Vec3 FirstScale{0, 0, 0};
  bool DefaultPanel = false;
  bool Dropped = false;
  bool OnReturning = false;
  // Whether the last drop that failed was let go over a panel that refused it (a wrong place),
  // rather than over no panel at all (nothing placed).
  bool FailedOverPanel = false;

  // Designer settings.
  std::string Id;
  bool UserControl = true;
  bool ReturnSmoothly = false;
  float ReturnSpeed = 1;
  bool ScaleOnDrag = false;
  askisi::Vec3 DragScale{1, 1, 1};
  bool StayDroppedPos = false;
  bool ScaleOnDropped = false;
  askisi::Vec3 DropScale{1, 1, 1};
  bool LockObject = false;
  bool ReturnObject = false;
  bool ReplaceSmoothly = false;
  float ReplacementSpeed = 1;
  bool SwitchObjects = false;
  bool MoveSmoothly = false;
  float MovementSpeed = 1;
  bool FilterPanels = false;
  std::vector<std::string> AllowedPanels;
  askisi::EventList OnBeginDragging;
  askisi::EventList OnDragDropFailed;
  askisi::EventList OnDroppedSuccessfully;

  // The object whose OnDragDropFailed runs now, or none: its handlers may ask how it failed.
  static ObjectSettings* Failing();

  void OnCreate() override;
  void OnUpdate() override;

  // Takes hold of the object: state "User" for the pointer (AIPanel ""), "AI" for a scripted
  // move onto the panel with Id AIPanel.
  void PointerDown(std::string state, std::string AIPanel);
  // Lets go of the object and resolves the drop; state as for PointerDown.
  void PointerUp(std::string state);
  // True while the user holds the object: the pointer (it follows the pointer), or keys or taps
  // (it waits to be carried).
  bool Held() const { return PDown || keyHold_; }
  // Takes hold of the object for keys or a pad: as a pointer press, but the object stays where it
  // is until it is moved; PointerUp("User") then drops it where it was moved to.
  void KeyPickUp();
  // The hold for keys ends without a drop (the piece was put back where it was taken).
  void EndKeyHold() { keyHold_ = false; }
  // Turns the pointer's hold into a hold for keys: the object no longer follows the pointer and
  // goes back to where the press found it, still taken (as KeyPickUp leaves it). False when the
  // pointer does not hold it.
  bool PointerHoldToKeys();
  // Whether the user may take hold of the object now (user control, not gliding, pick-up test).
  bool CanPickUp() const;
  // Whether a drop of this object on panel i would be taken: the panel filter (when useFilter)
  // and the panel's occupant rules, as for a pointer drop inside the panel.
  bool AcceptsDrop(int i, bool useFilter = true) const;

  // The preference-store keys of a piece's saved position: its Id followed by "X" and by "Y".
  struct PositionKeys {
    std::string x, y;
  };
  static PositionKeys SavedPositionKeys(const std::string& objectId);

  static void Describe(askisi::TypeDescriber<ObjectSettings>& d);

 private:
  void DragObject();
  void PointerDownActions(const std::string& state, const std::string& AIPanel);
  void BeginDragging(const std::string& state, const std::string& AIPanel);
  // False when there is no pointer position this frame (Mobile with no touch, or no camera).
  bool SetMousePos();
  void PointerUpActions();
  bool PickUpTestPasses() const;
  // The first panel index whose registry entry is this object's Id, -1 when none.
  int ObjectPanel() const;
  PanelSettings* Panel(int i) const;

  void CheckObjectPos();
  void DropActions(int i);
  void ObjectsReplacement(int i);
  bool ObjectsSwitching(int i);
  void SetPrevPanelId();
  void ReturnObjectTool();
  void ScaleOnDroppedTool();
  void PutAtPanelPosition(int i);
  void SavePosition(const std::string& id, float x, float y) const;

  askisi::Ref<DragDropManager> DDM;
  askisi::Ref<askisi::UiRect> thisRT;
  askisi::Ref<askisi::Placement> thisParent;
  askisi::Vec3 CurrentPos{0, 0, 0};
  askisi::Vec3 MousePos{0, 0, 0};
  bool PDown = false;
  bool keyHold_ = false;
  bool CheckStatus = false;
  float differenceX = 0;
  float differenceY = 0;
};
