// Scripted moves: AIDragDrop starts the "AI" pick-up; BeginDragging, the smooth move and the drop
// resolution do the rest.
#include "game/dragdrop/AIManager.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/ObjectSettings.h"

askisi::Ref<DragDropManager> AIManager::DDM;

void AIManager::OnCreate() {
  if (askisi::SceneObject* ddm = askisi::Engine::Current().Find("DDM"))
    DDM = ddm->GetComponent<DragDropManager>();
}

void AIManager::AIDragDrop(std::string ObjectId, std::string PanelId) {
  DragDropManager* m = DDM.get();
  if (!m) return;
  // A move that completes inside this call runs the drop rules in the middle of this loop; a copy
  // of the list keeps the loop independent of whatever those rules' events do.
  std::vector<askisi::Ref<ObjectSettings>> objects = m->AllObjects;
  for (auto& ref : objects) {
    ObjectSettings* o = ref.get();
    // Both the user and a glide moving one object would fight over it, and the user's release
    // would then be ignored while the glide runs: an object the user holds is skipped.
    if (!o || o->Id != ObjectId || o->OnReturning || o->Held()) continue;
    o->PointerDown("AI", PanelId);
  }
}

void AIManager::Describe(askisi::TypeDescriber<AIManager>& d) {
  d.Field("MovementSpeed", &AIManager::MovementSpeed).Static("AIDragDrop", &AIManager::AIDragDrop);
}
