// PanelSettings: a drop panel's Id, its placement, lock and replacement rules, its drop event, and
// the multi-object stack with its copy in the preference store ("<Id>&&<k>" per entry).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/FieldTraits.h"

// Where an object dropped on the panel ends up.
enum class ObjectPosStates : int32_t { UseObjectSettings = 0, DroppedPosition = 1, PanelPosition = 2 };
inline const askisi::EnumNames& DescribeEnum(ObjectPosStates) {
  static const askisi::EnumNames n{"ObjectPosStates",
                                   {{"UseObjectSettings", 0}, {"DroppedPosition", 1}, {"PanelPosition", 2}}};
  return n;
}

// Whether an object that sits on the panel may be picked up again.
enum class ObjectLockStates : int32_t { UseObjectSettings = 0, LockObject = 1, DoNotLockObject = 2 };
inline const askisi::EnumNames& DescribeEnum(ObjectLockStates) {
  static const askisi::EnumNames n{"ObjectLockStates",
                                   {{"UseObjectSettings", 0}, {"LockObject", 1}, {"DoNotLockObject", 2}}};
  return n;
}

// What a drop does when the panel already holds another object.
enum class ObjectReplace : int32_t { Allowed = 0, NotAllowed = 1, MultiObjectMode = 2 };
inline const askisi::EnumNames& DescribeEnum(ObjectReplace) {
  static const askisi::EnumNames n{"ObjectReplace",
                                   {{"Allowed", 0}, {"NotAllowed", 1}, {"MultiObjectMode", 2}}};
  return n;
}

class PanelSettings : public askisi::Component {
 public:
  std::string Id;
  ObjectPosStates ObjectPosition = ObjectPosStates::UseObjectSettings;
  ObjectLockStates LockObject = ObjectLockStates::UseObjectSettings;
  ObjectReplace ObjectReplacement = ObjectReplace::Allowed;
  askisi::EventList OnObjectDropped;
  // The stack of object Ids, bottom first; only used in MultiObjectMode.
  std::vector<std::string> PanelIdManager;

  // Invokes OnObjectDropped; for designer wiring.
  void SetupPanelEvents();
  // Pushes an object onto the stack (and stores the stack when DDM saves states).
  void SetMultiObject(std::string ObjectId);
  // Takes the first entry equal to ObjectId off the stack; the stored stack then matches it again.
  void RemoveMultiObject(std::string ObjectId);
  // Writes every stack entry to the store, whether or not DDM saves states.
  void SaveObjectsList();
  // Rebuilds the stack from the store and registers its objects on this panel.
  void LoadObjectsList();

  // The store key of entry k of a panel's stack: "Basket&&0", "Basket&&1", ...
  static std::string StackKey(const std::string& panelId, int k);
  // Whether the panel's rectangle contains the x and y of a world position.
  bool Contains(askisi::Vec3 position) const;

  static void Describe(askisi::TypeDescriber<PanelSettings>& d);
};
