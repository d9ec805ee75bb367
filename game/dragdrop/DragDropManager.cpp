// The drag-and-drop registry: set-up (with and without saved states), reset, shared queries and
// the smooth move.
#include "game/dragdrop/DragDropManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Animator.h"
#include "game/dragdrop/ObjectSettings.h"
#include "game/dragdrop/PanelSettings.h"

using askisi::PreferenceStore;
using askisi::Vec3;

askisi::Ref<DragDropManager> DragDropManager::DDM;

void DragDropManager::OnStart() {
  BeforeSetup.Invoke();
  DDM = this;
  // Drawing order decides the order objects are visited in; std::sort is not stable, so objects
  // under different parents with equal sibling indices come in no defined order.
  std::sort(AllObjects.begin(), AllObjects.end(),
            [](const askisi::Ref<ObjectSettings>& a, const askisi::Ref<ObjectSettings>& b) {
              int ia = a ? a->Owner().SiblingIndex() : -1;
              int ib = b ? b->Owner().SiblingIndex() : -1;
              return ia < ib;
            });
  Init();
  AfterSetup.Invoke();
}

void DragDropManager::Init() {
  for (size_t p = 0; p < AllPanels.size(); ++p)
    IdManager.push_back("");
  PreferenceStore& store = PreferenceStore::Current();
  for (size_t i = 0; i < AllObjects.size(); ++i) {
    ObjectSettings* o = AllObjects[i].get();
    if (!o) continue;
    o->FirstPos = o->GetPlacement().WorldPosition();
    o->FirstScale = o->GetPlacement().localScale;
    SetupDefaultPanel(static_cast<int>(i));
    if (SaveStates && store.HasKey(ObjectSettings::SavedPositionKeys(o->Id).x))
      LoadSavedPositions(static_cast<int>(i));
  }
  if (SaveStates)
    for (auto& p : AllPanels)
      if (p && p->ObjectReplacement == ObjectReplace::MultiObjectMode) p->LoadObjectsList();
}

void DragDropManager::SetupDefaultPanel(int i) {
  ObjectSettings& o = *AllObjects[static_cast<size_t>(i)];
  for (size_t p = 0; p < AllPanels.size(); ++p) {
    PanelSettings* panel = AllPanels[p].get();
    if (!panel || !panel->Contains(o.GetPlacement().WorldPosition())) continue;
    o.DefaultPanel = true;
    // A saved state wins; LoadSavedPositions applies it instead.
    if (SaveStates && PreferenceStore::Current().HasKey(ObjectSettings::SavedPositionKeys(o.Id).x)) return;
    if (o.ScaleOnDropped) o.GetPlacement().localScale = o.DropScale;
    if (panel->ObjectReplacement == ObjectReplace::MultiObjectMode) panel->SetMultiObject(o.Id);
    o.Dropped = true;
    SetPanelObject(static_cast<int>(p), o.Id);
  }
}

void DragDropManager::LoadSavedPositions(int i) {
  ObjectSettings& o = *AllObjects[static_cast<size_t>(i)];
  if (o.Id.empty()) {
    askisi::Log::Error("Set the Id of <" + o.Owner().name + "> Object to use save system with it!");
    return;
  }
  PreferenceStore& store = PreferenceStore::Current();
  askisi::Placement& placement = o.GetPlacement();
  Vec3 now = placement.WorldPosition();
  const ObjectSettings::PositionKeys keys = ObjectSettings::SavedPositionKeys(o.Id);
  placement.SetWorldPosition({store.GetFloat(keys.x), store.GetFloat(keys.y), now.z});
  for (size_t p = 0; p < AllPanels.size(); ++p) {
    PanelSettings* panel = AllPanels[p].get();
    if (!panel || !panel->Contains(placement.WorldPosition())) continue;
    if (o.ScaleOnDropped) placement.localScale = o.DropScale;
    SetPanelObject(static_cast<int>(p), o.Id);
    o.Dropped = true;
  }
}

void DragDropManager::SetPanelObject(int PanelIndex, std::string ObjectId) {
  IdManager.at(static_cast<size_t>(PanelIndex)) = std::move(ObjectId);
}

void DragDropManager::ResetScene() {
  DragDropManager* m = DDM.get();
  if (!m) return;
  PreferenceStore& store = PreferenceStore::Current();
  for (auto& ref : m->AllObjects) {
    ObjectSettings* o = ref.get();
    if (!o) continue;
    askisi::Placement& placement = o->GetPlacement();
    o->Dropped = false;
    placement.SetAsLastSibling();
    placement.SetWorldPosition(o->FirstPos);
    if (m->SaveStates) {
      const ObjectSettings::PositionKeys keys = ObjectSettings::SavedPositionKeys(o->Id);
      store.SetFloat(keys.x, o->FirstPos.x);
      store.SetFloat(keys.y, o->FirstPos.y);
    }
    if (o->ScaleOnDropped) placement.localScale = o->FirstScale;
  }
  for (auto& ref : m->AllPanels) {
    PanelSettings* panel = ref.get();
    if (!panel || panel->ObjectReplacement != ObjectReplace::MultiObjectMode) continue;
    // The stored stack goes too: left in the store, the Init below would bring the old stack
    // back although every piece now sits at its first position. Every index that Init could
    // read is cleared, stale entries of an earlier, longer stack included.
    if (m->SaveStates) {
      size_t count = std::max(panel->PanelIdManager.size(), m->AllObjects.size());
      for (size_t k = 0; k < count; ++k)
        store.DeleteKey(PanelSettings::StackKey(panel->Id, static_cast<int>(k)));
    }
    panel->PanelIdManager.clear();
  }
  // With saved states on, the objects whose first position lies inside a multi-object panel get
  // their place on its stack back (in set-up order, stored at once), as on a first run: their
  // positions are stored, so the set-up below registers them through LoadSavedPositions, which
  // leaves stacks to LoadObjectsList.
  if (m->SaveStates) {
    for (auto& ref : m->AllObjects) {
      ObjectSettings* o = ref.get();
      if (!o || o->Id.empty()) continue;
      for (auto& pref : m->AllPanels) {
        PanelSettings* panel = pref.get();
        if (panel && panel->ObjectReplacement == ObjectReplace::MultiObjectMode &&
            panel->Contains(o->GetPlacement().WorldPosition()))
          panel->SetMultiObject(o->Id);
      }
    }
  }
  m->IdManager.clear();
  m->Init();
}

std::string DragDropManager::GetPanelObject(std::string PanelId) {
  std::string result;
  DragDropManager* m = DDM.get();
  if (!m) return result;
  for (size_t p = 0; p < m->AllPanels.size() && p < m->IdManager.size(); ++p)
    if (m->AllPanels[p] && m->AllPanels[p]->Id == PanelId) result = m->IdManager[p];
  return result;
}

std::string DragDropManager::GetObjectPanel(std::string ObjectId) {
  std::string result;
  DragDropManager* m = DDM.get();
  if (!m) return result;
  for (size_t p = 0; p < m->AllPanels.size(); ++p) {
    PanelSettings* panel = m->AllPanels[p].get();
    if (!panel) continue;
    bool matches;
    if (panel->ObjectReplacement == ObjectReplace::MultiObjectMode)
      matches = std::find(panel->PanelIdManager.begin(), panel->PanelIdManager.end(), ObjectId) !=
                panel->PanelIdManager.end();
    else
      matches = p < m->IdManager.size() && m->IdManager[p] == ObjectId;
    if (matches) result = panel->Id;
  }
  return result;
}

std::vector<std::string> DragDropManager::GetPanelObjects(std::string PanelId) {
  std::vector<std::string> result;
  DragDropManager* m = DDM.get();
  if (!m) return result;
  for (auto& ref : m->AllPanels)
    if (ref && ref->Id == PanelId) result = ref->PanelIdManager;
  return result;
}

void DragDropManager::SmoothMoveStarter(std::string state, askisi::Ref<askisi::UiRect> Target, Vec3 TargetPos,
                                        float Speed) {
  SmoothMove(std::move(state), Target, TargetPos, Speed);
}

// Each step covers the smooth-step fraction e(t) of the distance still left, so the move starts
// slowly, speeds up and lands exactly on the target once t reaches 1 (after at most 1/Speed
// seconds of scaled time).
askisi::TimedRoutine DragDropManager::SmoothMove(std::string state, askisi::Ref<askisi::UiRect> Target,
                                                 Vec3 TargetPos, float Speed) {
  askisi::UiRect* rect = Target.get();
  if (!rect) co_return;
  askisi::Ref<ObjectSettings> settings = rect->GetComponent<ObjectSettings>();
  if (settings) settings->OnReturning = true;
  float t = 0;
  TargetPos.z = rect->WorldPosition().z;
  if (SaveStates && settings) {
    const ObjectSettings::PositionKeys keys = ObjectSettings::SavedPositionKeys(settings->Id);
    PreferenceStore::Current().SetFloat(keys.x, TargetPos.x);
    PreferenceStore::Current().SetFloat(keys.y, TargetPos.y);
  }
  while (true) {
    rect = Target.get();
    if (!rect) co_return;
    Vec3 p = rect->WorldPosition();
    // A speed of 0 (or below) would never get there and lock the object for good: it arrives at
    // once, as every glide does for a learner who asked for less motion.
    bool arrived = !(Speed > 0) || askisi::Motion::Reduced() ||
                   (Approximately(p.x, TargetPos.x) && Approximately(p.y, TargetPos.y));
    if (arrived) {
      rect->SetWorldPosition(TargetPos);
      if (settings) {
        settings->OnReturning = false;
        if (state == "AI") settings->PointerUp("AI");
      }
      co_return;
    }
    t += askisi::Engine::Current().clock.deltaTime * Speed;
    float s = std::clamp(t, 0.0f, 1.0f);
    float e = 3 * s * s - 2 * s * s * s;
    rect->SetWorldPosition(p + (TargetPos - p) * e);
    co_await askisi::NextFrame{};
  }
}

bool DragDropManager::ScreenToWorld(Vec3 screen, Vec3& world) const {
  askisi::Canvas* canvas = FirstCanvas.get();
  if (!canvas || canvas->renderMode == askisi::RenderMode::overlay) {
    world = screen;
    return true;
  }
  askisi::Camera* camera = askisi::Camera::Main();
  if (!camera) return false;
  world = camera->ScreenToWorldPoint({screen.x, screen.y, canvas->planeDistance});
  return true;
}

bool DragDropManager::Approximately(float valueA, float valueB) {
  return std::fabs(valueA - valueB) < 0.04f;
}

// Operations with more than one argument are registered as shared operations that take the
// manager first (an object path in scene files and scripts).
void DragDropManager::Describe(askisi::TypeDescriber<DragDropManager>& d) {
  d.Field("TargetPlatform", &DragDropManager::TargetPlatform)
      .Help("which pointer drags: PC the mouse, Mobile the first touch")
      .Field("AllPanels", &DragDropManager::AllPanels)
      .Help("every drop panel of the scene; a panel's place here is its panel index")
      .Field("AllObjects", &DragDropManager::AllObjects)
      .Help("every draggable object of the scene")
      .Field("FirstCanvas", &DragDropManager::FirstCanvas)
      .Help("the canvas whose render mode turns the pointer position into a world position")
      .Field("SecondCanvas", &DragDropManager::SecondCanvas)
      .Help("the canvas a dragged object is moved under while it is dragged")
      .Field("SaveStates", &DragDropManager::SaveStates)
      .Header("Save scene states")
      .Help("keep object positions and multi-object panel lists between runs")
      .Field("DraggingModes", &DragDropManager::DraggingModes)
      .Header("Object dragging modes")
      .Help("how a dragged object sits under the pointer")
      .State("IdManager", &DragDropManager::IdManager)
      .Help("the panel registry: per panel the Id of the object on it, or empty")
      .Field("BeforeSetup", &DragDropManager::BeforeSetup)
      .Header("Events Management")
      .Help("called when the manager starts, before set-up")
      .Field("AfterSetup", &DragDropManager::AfterSetup)
      .Help("called when the manager starts, after set-up")
      .Operation("Init", &DragDropManager::Init)
      .Static(
          "SetPanelObject",
          +[](DragDropManager* manager, int32_t PanelIndex, std::string ObjectId) {
            if (manager) manager->SetPanelObject(PanelIndex, std::move(ObjectId));
          })
      .Static("ResetScene", &DragDropManager::ResetScene)
      .Operation("ResetScene", &DragDropManager::ResetSceneFromEvent)
      .Static("GetPanelObject", &DragDropManager::GetPanelObject)
      .Static("GetObjectPanel", &DragDropManager::GetObjectPanel)
      .Static("GetPanelObjects", &DragDropManager::GetPanelObjects)
      .Static(
          "SmoothMoveStarter", +[](DragDropManager* manager, std::string state,
                                   askisi::Ref<askisi::UiRect> Target, Vec3 TargetPos, float Speed) {
            if (manager) manager->SmoothMoveStarter(std::move(state), Target, TargetPos, Speed);
          });
}
