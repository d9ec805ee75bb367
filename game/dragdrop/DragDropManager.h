// DragDropManager: the one registry per scene that ties draggable objects to drop panels, sets the
// scene up (optionally from saved states), answers the shared queries and runs every smooth move.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Placement.h"
#include "engine/core/TimedRoutine.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/ui/Canvas.h"

class PanelSettings;
class ObjectSettings;

// Which pointer drives dragging and which pointer events count.
enum class Platforms : int32_t { PC = 0, Mobile = 1 };
inline const askisi::EnumNames& DescribeEnum(Platforms) {
  static const askisi::EnumNames n{"Platforms", {{"PC", 0}, {"Mobile", 1}}};
  return n;
}

// How a dragged object sits under the pointer.
enum class DragModes : int32_t { ChangeToMousePos = 0, DoNotChange = 1 };
inline const askisi::EnumNames& DescribeEnum(DragModes) {
  static const askisi::EnumNames n{"DragModes", {{"ChangeToMousePos", 0}, {"DoNotChange", 1}}};
  return n;
}

class DragDropManager : public askisi::Component {
 public:
  Platforms TargetPlatform = Platforms::PC;
  // A panel's place in this list is its panel index everywhere (IdManager included).
  std::vector<askisi::Ref<PanelSettings>> AllPanels;
  std::vector<askisi::Ref<ObjectSettings>> AllObjects;
  askisi::Ref<askisi::Canvas> FirstCanvas;
  askisi::Ref<askisi::Canvas> SecondCanvas;
  bool SaveStates = false;
  DragModes DraggingModes = DragModes::ChangeToMousePos;
  // Per panel index: the Id of the object registered there ("" when free); for a multi-object
  // panel the top of its stack.
  std::vector<std::string> IdManager;
  askisi::EventList BeforeSetup;
  askisi::EventList AfterSetup;

  // The running manager, set when a manager starts. It reads as empty once that manager is gone.
  static askisi::Ref<DragDropManager> DDM;

  void OnStart() override;

  // Builds the registry and places the objects (from the saved states when SaveStates is on).
  void Init();
  // Sets the registry entry of a valid panel index.
  void SetPanelObject(int PanelIndex, std::string ObjectId);
  // Puts every object of DDM back at its first position and rebuilds the registry.
  static void ResetScene();
  // The same reset, for a button's event list (which calls operations of a component).
  void ResetSceneFromEvent() { ResetScene(); }
  // The registry entry of the (last) panel with that Id, "" when none has it.
  static std::string GetPanelObject(std::string PanelId);
  // The Id of the (last) panel holding the object, anywhere in a stack included; "" when none.
  static std::string GetObjectPanel(std::string ObjectId);
  // A copy of the stack (bottom first) of the (last) panel with that Id; empty when none.
  static std::vector<std::string> GetPanelObjects(std::string PanelId);
  // Starts a smooth move of Target to TargetPos as a routine owned by this manager; its first
  // step runs inside this call.
  void SmoothMoveStarter(std::string state, askisi::Ref<askisi::UiRect> Target, askisi::Vec3 TargetPos,
                         float Speed);

  // A point of the screen (pixels) on the plane of FirstCanvas: itself on an overlay canvas,
  // through the main camera otherwise. False when there is no camera to ask.
  bool ScreenToWorld(askisi::Vec3 screen, askisi::Vec3& world) const;

  static void Describe(askisi::TypeDescriber<DragDropManager>& d);

 private:
  void SetupDefaultPanel(int i);
  void LoadSavedPositions(int i);
  askisi::TimedRoutine SmoothMove(std::string state, askisi::Ref<askisi::UiRect> Target,
                                  askisi::Vec3 TargetPos, float Speed);
  bool Approximately(float valueA, float valueB);
};
