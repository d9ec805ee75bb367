// EventSystem: the current UI selection. Arrow keys, the "Horizontal"/"Vertical" axes and the pad
// move it between selectables; "Submit" clicks it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class EventSystem : public Component, public InstanceList<EventSystem> {
 public:
  Ref<SceneObject> selected;
  Ref<SceneObject> firstSelected;  // selected when the event system starts
  bool sendNavigationEvents = true;

  static EventSystem* Current();
  SceneObject* Selected() const { return selected.get(); }
  void SetSelected(SceneObject* o);

  void OnStart() override;
  static void Describe(TypeDescriber<EventSystem>& d);
};

}  // namespace askisi
