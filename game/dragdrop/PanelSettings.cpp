// Drop panels: the multi-object stack and its stored copy, one store entry per stack entry.
#include "game/dragdrop/PanelSettings.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/storage/PreferenceStore.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/ObjectSettings.h"

using askisi::PreferenceStore;

std::string PanelSettings::StackKey(const std::string& panelId, int k) {
  return panelId + "&&" + std::to_string(k);
}

// The screen-point test without a camera looks along the world z axis, so for a panel facing it
// (every UI rectangle here) it is whether (x, y) lies inside the panel's world rectangle, for an
// overlay canvas and a camera canvas alike.
bool PanelSettings::Contains(askisi::Vec3 position) const {
  const askisi::UiRect* rect = Owner().GetUiRect();
  return rect && rect->WorldRect().Contains({position.x, position.y});
}

void PanelSettings::SetupPanelEvents() {
  OnObjectDropped.Invoke();
}

void PanelSettings::SetMultiObject(std::string ObjectId) {
  PanelIdManager.push_back(std::move(ObjectId));
  DragDropManager* m = DragDropManager::DDM.get();
  if (m && m->SaveStates) SaveObjectsList();
}

// The stored stack is kept equal to the stack whichever entry leaves it: the entries from the
// removed one up are written again and the keys past the new end are deleted. For the top entry,
// the only one the drop rules take off, that is just the deletion of its key.
void PanelSettings::RemoveMultiObject(std::string ObjectId) {
  size_t before = PanelIdManager.size();
  auto it = std::find(PanelIdManager.begin(), PanelIdManager.end(), ObjectId);
  if (it == PanelIdManager.end()) return;
  size_t removed = static_cast<size_t>(it - PanelIdManager.begin());
  PanelIdManager.erase(it);
  DragDropManager* m = DragDropManager::DDM.get();
  if (!m || !m->SaveStates) return;
  PreferenceStore& store = PreferenceStore::Current();
  for (size_t k = removed; k < PanelIdManager.size(); ++k)
    store.SetString(StackKey(Id, static_cast<int>(k)), PanelIdManager[k]);
  for (size_t k = PanelIdManager.size(); k < before; ++k)
    store.DeleteKey(StackKey(Id, static_cast<int>(k)));
}

void PanelSettings::SaveObjectsList() {
  PreferenceStore& store = PreferenceStore::Current();
  for (size_t k = 0; k < PanelIdManager.size(); ++k)
    store.SetString(StackKey(Id, static_cast<int>(k)), PanelIdManager[k]);
}

void PanelSettings::LoadObjectsList() {
  PanelIdManager.clear();
  DragDropManager* m = DragDropManager::DDM.get();
  if (!m) return;
  PreferenceStore& store = PreferenceStore::Current();
  // A missing index is a gap, not the end; no more indices are read than there are objects.
  for (size_t k = 0; k < m->AllObjects.size(); ++k) {
    std::string key = StackKey(Id, static_cast<int>(k));
    if (store.HasKey(key)) PanelIdManager.push_back(store.GetString(key));
  }
  for (const std::string& entry : PanelIdManager)
    for (auto& ref : m->AllObjects) {
      ObjectSettings* o = ref.get();
      if (!o || o->Id != entry) continue;
      // Bottom to top: the top object ends up drawn in front.
      o->GetPlacement().SetAsLastSibling();
      for (size_t p = 0; p < m->AllPanels.size(); ++p)
        if (m->AllPanels[p] && m->AllPanels[p]->Id == Id) m->SetPanelObject(static_cast<int>(p), o->Id);
    }
}

void PanelSettings::Describe(askisi::TypeDescriber<PanelSettings>& d) {
  d.Field("Id", &PanelSettings::Id)
      .Help(
          "the panel's identifier: matched against an object's AllowedPanels, scripted moves and stored "
          "lists")
      .Field("ObjectPosition", &PanelSettings::ObjectPosition)
      .Header("Object Position")
      .Help("Customize the position of the object when it gets dropped on this panel")
      .Field("LockObject", &PanelSettings::LockObject)
      .Header("Lock Object")
      .Help("Customize Object Locking")
      .Field("ObjectReplacement", &PanelSettings::ObjectReplacement)
      .Header("Replacement & Multi Object")
      .Help("Allow Object to Replace & Switch or use Multi Object Mode")
      .Field("OnObjectDropped", &PanelSettings::OnObjectDropped)
      .Header("Events Management")
      .Help(
          "When any object gets dropped on the panel, the functions that you added to this event trigger "
          "will be called")
      .State("PanelIdManager", &PanelSettings::PanelIdManager)
      .Help("the Ids of the objects stacked on the panel, bottom first (multi-object mode)")
      .Operation("SetupPanelEvents", &PanelSettings::SetupPanelEvents)
      .Operation("SetMultiObject", &PanelSettings::SetMultiObject)
      .Operation("RemoveMultiObject", &PanelSettings::RemoveMultiObject)
      .Operation("SaveObjectsList", &PanelSettings::SaveObjectsList)
      .Operation("LoadObjectsList", &PanelSettings::LoadObjectsList);
}
