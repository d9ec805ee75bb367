// The frame loop and the lifecycle rules.
#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {
namespace {
Engine* current = nullptr;

// Breadth-first, the root first. The list grows while it is walked, hence the index. It is a
// snapshot: objects added later are not in it.
std::vector<SceneObject*> Subtree(SceneObject* root) {
  std::vector<SceneObject*> all{root};
  for (size_t i = 0; i < all.size(); ++i)
    for (auto* c : all[i]->Children())
      all.push_back(c);
  return all;
}
}  // namespace

// Engines can nest: each remembers the one that was current before it and puts it back when
// destroyed. Both scenes are live at once, so an object created in them gets its steps straight
// away.
Engine::Engine() : scene_(std::make_unique<Scene>("")), kept_(std::make_unique<Scene>("KeptAcrossLoads")) {
  previous_ = current;
  current = this;
  scene_->live_ = true;
  kept_->live_ = true;
}

// Members go in reverse order: systems and routines (whose frames may point into the scenes)
// before the scenes.
Engine::~Engine() {
  if (current == this) current = previous_;
}

Engine& Engine::Current() {
  if (!current) throw std::logic_error("no engine is running");
  return *current;
}
Engine* Engine::CurrentOrNull() {
  return current;
}

void Engine::ReportFailure(const Component* c, const char* step, const std::exception& e) {
  std::string what = std::string("Failure in the ") + step;
  if (c) what += std::string(" of a component on ") + (c->OwnerPtr() ? c->Owner().Path() : std::string("?"));
  Log::Error(what + ": " + e.what());
}

// --- lifecycle

void Engine::CreateAndEnable(Component* c, bool active) {
  if (c->destroyed_) return;
  // An object's placement is its first component and the one it points to.
  const bool isPlacement = c->owner_ && c == c->owner_->placement_;
  if (!c->created_) {
    SceneObject::TreeChanged();
    c->created_ = true;
    c->creationOrder_ = nextCreationOrder_++;
    if (isPlacement) {
      c->started_ = true;
    } else {
      updateList_.push_back(c);
      pendingStart_.push_back(c);
    }
    Guard(c, "creation step", [c] { c->OnCreate(); });
  }
  if (!c->enabledState_ && !c->destroyed_ && (active || c->OwnerPtr()->ActiveInHierarchy())) {
    c->enabledState_ = true;
    Guard(c, "enable step", [c] { c->OnEnable(); });
  }
}

// The steps run here can hide or free objects further down the list, so each is held by a Ref and
// its activity is checked when its turn comes.
void Engine::OnBecameActive(SceneObject* obj) {
  std::vector<Ref<SceneObject>> order;
  for (auto* o : Subtree(obj))
    order.emplace_back(o);
  for (auto& ref : order) {
    SceneObject* o = ref.get();
    if (!o || !o->ActiveInHierarchy()) continue;
    // By index, because a creation step may add components to this same object and so move the
    // list's storage.
    for (size_t i = 0; i < o->components_.size(); ++i)
      CreateAndEnable(o->components_[i].get());
  }
}

void Engine::OnBecameInactive(SceneObject* obj) {
  ++hidings_;
  for (auto* o : Subtree(obj))
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c->enabledState_) continue;
      c->enabledState_ = false;
      routines_.StopRoutinesEndedByHiding(c);
      Guard(c, "disable step", [c] { c->OnDisable(); });
    }
}

// On an inactive owner nothing happens yet; OnBecameActive creates the component when the owner is
// first shown.
void Engine::OnComponentAdded(Component* c) {
  if (c->OwnerPtr()->ActiveInHierarchy()) CreateAndEnable(c);
}

// Start steps may append to this list, and what they append is started in the same pass. Entries
// that are done become nullptr and are erased after the loop, so the indexes hold while it runs.
void Engine::RunPendingStarts() {
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c) continue;
    if (c->destroyed_ || c->started_) {
      pendingStart_[i] = nullptr;
      continue;
    }
    // A component that is not enabled now keeps its place and is started once it has been enabled.
    if (!c->enabledState_) continue;
    c->started_ = true;
    pendingStart_[i] = nullptr;
    // Step compares this count to learn whether anything started since it last looked, which makes
    // a kept layout stale.
    ++startsRun_;
    Guard(c, "start step", [c] { c->OnStart(); });
  }
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr), pendingStart_.end());
}

// --- objects

SceneObject* Engine::CreateObject(const std::string& name, SceneObject* parent) {
  return Create(name, parent, false);
}

SceneObject* Engine::CreateUiObject(const std::string& name, SceneObject* parent) {
  return Create(name, parent, true);
}

SceneObject* Engine::Create(const std::string& name, SceneObject* parent, bool uiRect) {
  // An object goes into its parent's scene, which may be the kept one; without a parent it goes
  // into the current scene.
  Scene* s = parent ? parent->GetScene() : scene_.get();
  SceneObject* obj = s->Adopt(std::make_unique<SceneObject>(name, uiRect), parent);
  if (s->Live() && obj->ActiveInHierarchy()) OnBecameActive(obj);
  return obj;
}

// A deep copy through the registry: each component by its class's copy constructor, then every
// registered reference field remapped so that references inside the copied subtree point at the copy.
SceneObject* Engine::Instantiate(const SceneObject& original, SceneObject* parent, bool keepWorldPosition) {
  RemapTable table;
  std::vector<std::pair<Component*, const TypeDesc*>> copies;
  Scene* scene = parent ? parent->GetScene() : scene_.get();

  // Copy objects and components breadth-first, remembering each copy for the remapping pass.
  struct Pending {
    const SceneObject* src;
    SceneObject* dstParent;
  };
  std::vector<Pending> queue{{&original, nullptr}};
  SceneObject* root = nullptr;
  std::vector<std::pair<SceneObject*, bool>> activeFlags;
  for (size_t qi = 0; qi < queue.size(); ++qi) {
    const SceneObject* src = queue[qi].src;
    auto dst = std::make_unique<SceneObject>(src->name, src->GetUiRect() != nullptr);
    dst->tag = src->tag;
    table[src] = dst.get();
    // Components, the placement first.
    for (size_t i = 0; i < src->Components().size(); ++i) {
      const Component& c = *src->Components()[i];
      const TypeDesc* t = c.Type();
      // The component is left out and the rest of the copy goes on.
      if (!t || !t->clone) {
        Log::Error("Cannot copy a component of " + src->Path() +
                   ": its class is not registered as copyable.");
        continue;
      }
      std::unique_ptr<Component> copy = t->clone(c);
      Component* raw = copy.get();
      table[&c] = raw;
      copies.emplace_back(raw, t);
      // Component 0 is the placement. The new object already has one from its constructor, so the
      // copy takes its slot and placement_ has to follow; other components are appended.
      if (i == 0) {
        copy->owner_ = dst.get();
        dst->placement_ = static_cast<Placement*>(raw);
        dst->components_[0] = std::move(copy);
      } else {
        copy->owner_ = dst.get();
        dst->components_.push_back(std::move(copy));
      }
    }
    // Hold activity off until the whole copy is in place, so no step runs on a half-built tree.
    activeFlags.emplace_back(dst.get(), src->ActiveSelf());
    dst->active_ = false;
    // The first object goes under the parent asked for, each later one under the copy of its own
    // parent.
    SceneObject* placed = scene->Adopt(std::move(dst), qi == 0 ? parent : queue[qi].dstParent);
    if (qi == 0) root = placed;
    for (auto* child : src->Children())
      queue.push_back({child, placed});
  }
  // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
  for (auto& entry : copies) {
    Component* comp = entry.first;
    // A second pass, because a reference may point at an object copied later, such as a root's
    // component naming a child. Only now does the table hold the whole subtree.
    entry.second->ForEachField([&](const FieldDesc& f) { f.remap(*comp, table); });
  }
  // Done after the copy has its parent and before any step runs, so the steps already see the
  // final position.
  if (keepWorldPosition) root->GetPlacement().SetWorldPosition(original.GetPlacement().WorldPosition());
  // The flags are written directly, which runs no steps. The single OnBecameActive below then
  // covers the whole copy.
  for (auto& [obj, active] : activeFlags)
    obj->active_ = active;
  SceneObject::TreeChanged();
  if (scene->Live() && root->ActiveInHierarchy()) OnBecameActive(root);
  return root;
}

// Marks the whole subtree at once, so asking again for it or for a child does nothing. The steps
// and the freeing wait for DestroyPending.
void Engine::Destroy(SceneObject* obj) {
  if (!obj || obj->destroyed_) return;
  for (auto* o : Subtree(obj))
    o->destroyed_ = true;
  SceneObject::TreeChanged();
  pendingDestroy_.push_back(obj);
}

void Engine::Destroy(Component* c) {
  // A placement cannot be destroyed apart from its object. The component's own mark is not set
  // here, so it goes on getting its steps until DestroyPending.
  if (!c || c->destroyed_ || dynamic_cast<Placement*>(c)) return;
  pendingDestroyComponents_.push_back(c);
}

void Engine::KeepAcrossLoads(SceneObject* obj) {
  if (!obj) return;
  // Climbs to the root, so everything under that root is kept too, not just the object named.
  while (obj->Parent())
    obj = obj->Parent();
  Scene* s = obj->GetScene();
  if (!s || s == kept_.get()) return;
  s->Transfer(obj, *kept_, nullptr);
}

void Engine::DestroyPending() {
  if (pendingDestroy_.empty() && pendingDestroyComponents_.empty()) return;
  // Held by Ref because a child may be queued before its parent: freeing the parent's tree frees
  // the child, and its Ref then gives nullptr.
  std::vector<Ref<SceneObject>> doomed;
  std::vector<Component*> doomedComponents;
  // Destroy steps may ask for more destructions; those happen in this same pass.
  while (!pendingDestroy_.empty() || !pendingDestroyComponents_.empty()) {
    std::vector<SceneObject*> batch;
    // Swapped out, so that steps can add to the member lists while this batch is walked; the outer
    // loop picks those up.
    batch.swap(pendingDestroy_);
    std::vector<Component*> cbatch;
    cbatch.swap(pendingDestroyComponents_);
    std::vector<Component*> comps;
    for (auto* root : batch) {
      doomed.emplace_back(root);
      for (auto* o : Subtree(root))
        for (auto& c : o->components_)
          comps.push_back(c.get());
    }
    for (auto* c : cbatch) {
      if (c->destroyed_) continue;
      comps.push_back(c);
      doomedComponents.push_back(c);
    }
    // All disable steps of a batch run before its first destroy step. A child queued along with
    // its parent puts its components in the list twice, and the flags let each step run once.
    for (auto* c : comps)
      if (c->enabledState_) {
        c->enabledState_ = false;
        Guard(c, "disable step", [c] { c->OnDisable(); });
      }
    for (auto* c : comps) {
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      routines_.StopRoutinesOf(c);
      routines_.CancelDelayedCalls(c, "");
      // A component whose owner was never active was not created, so it gets no destroy step
      // either.
      if (c->created_) Guard(c, "destroy step", [c] { c->OnDestroy(); });
    }
  }
  auto gone = [](Component* c) { return c == nullptr || c->destroyed_; };
  // Both lists are purged before anything is freed below, so neither is left with a pointer to a
  // freed component.
  updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(), gone), updateList_.end());
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), gone), pendingStart_.end());
  if (!doomedComponents.empty()) SceneObject::TreeChanged();
  // Components asked for singly go before the objects, while their owners still exist.
  for (auto* c : doomedComponents) {
    auto& list = c->owner_->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
  }
  // Objects of the scene being torn down are skipped: they have had their steps, and their memory
  // goes with the whole scene.
  for (auto& ref : doomed)
    if (SceneObject* o = ref.get())
      if (Scene* s = o->GetScene(); s && s != retiring_) s->Delete(o);
}

// --- scenes

void Engine::LoadScene(const std::string& name) {
  // Checked at once, so a wrong name is reported where it was asked for and leaves an earlier
  // request standing. Of several valid requests in a frame the last one wins.
  if (!SceneExists(name)) {
    Log::Error("There is no scene named '" + name + "' in the content folder.");
    ReportLoadFailure(name, "there is no scene named '" + name + "' in the content folder");
    return;
  }
  pendingLoad_ = name;
  loadRequested_ = true;
}

bool Engine::LoadSceneNow(const std::string& name, std::string* error) {
  std::string err;
  std::unique_ptr<Scene> next;
  if (!source_)
    err = "no scene source is set";
  else if (!source_->Has(name))
    err = "there is no scene named '" + name + "' in the content folder";
  else
    next = source_->Build(name, err);
  // The new scene is built before the old one is touched, so a failed load leaves the current
  // scene running.
  if (!next) {
    Log::Error("Cannot load the scene '" + name + "': " + err);
    if (error) *error = err;
    ReportLoadFailure(name, err);
    return false;
  }
  InstallScene(std::move(next));
  return true;
}

// The old scene's disable and destroy steps run here, before the new scene's creation steps, as
// they always have; only freeing its objects waits (see retired_), so that a large scene does not
// hold up the first frame of the next one.
void Engine::TearDown(Scene& s) {
  std::vector<SceneObject*> roots = s.Roots();
  for (auto* r : roots)
    Destroy(r);
  // While this is set, DestroyPending runs the steps of this scene's objects but does not delete
  // them.
  retiring_ = &s;
  DestroyPending();
  retiring_ = nullptr;
  s.live_ = false;
  // These objects stay in memory until retired_ is cleared, so their lives are ended explicitly
  // here, inactive branches included.
  s.Visit([](SceneObject* o) {
    o->EndLife();
    for (auto& c : o->components_)
      c->EndLife();
    return true;
  });
}

void Engine::Activate(Scene& s) {
  s.live_ = true;
  SceneObject::TreeChanged();
  // Most objects have a component beside their placement that takes frame steps and a start.
  updateList_.reserve(updateList_.size() + s.ObjectCount());
  pendingStart_.reserve(pendingStart_.size() + s.ObjectCount());
  // Walked down from the roots through active objects only, so each one reached is active in
  // the hierarchy, unless a step on the way hid something (then each asks again).
  const uint64_t hidings = hidings_;
  s.Visit([this, hidings](SceneObject* o) {
    if (!o->ActiveSelf()) return false;
    for (size_t i = 0; i < o->components_.size(); ++i)
      CreateAndEnable(o->components_[i].get(), hidings_ == hidings);
    return true;
  });
}

void Engine::InstallScene(std::unique_ptr<Scene> scene) {
  // Cancels a load requested earlier. One requested by the steps below sets the flag again and is
  // carried out at the end of a frame.
  loadRequested_ = false;
  // A scene replaced earlier with no frame since (loads back to back) goes now: at most one waits.
  retired_.clear();
  TearDown(*scene_);
  retired_.push_back(std::move(scene_));
  scene_ = std::move(scene);
  Activate(*scene_);
  // Start steps run now, so a freshly installed scene has started before its first frame.
  RunPendingStarts();
}

// --- finding

SceneObject* Engine::Find(const std::string& nameOrPath, bool includeInactive) const {
  std::vector<std::string> segs;
  bool rooted = !nameOrPath.empty() && nameOrPath[0] == '/';
  size_t start = rooted ? 1 : 0;
  // "/Menu/Play" becomes "Menu" and "Play"; a name without a slash is a single segment.
  while (true) {
    size_t slash = nameOrPath.find('/', start);
    segs.push_back(nameOrPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  SceneObject* found = nullptr;
  ForEachObject([&](SceneObject* o) {
    if (found) return false;
    // The object's own flag is enough, because the branch below an inactive parent is never
    // entered.
    if (!includeInactive && !o->ActiveSelf()) return false;
    if (o->name != segs.back()) return true;
    const SceneObject* at = o;
    // Compares the parents from the nearest upwards. "A/B" thus also finds X/A/B, while "/A/B"
    // needs A to be a root.
    for (size_t i = segs.size() - 1; i-- > 0;) {
      at = at->Parent();
      if (!at || at->name != segs[i]) return true;
    }
    if (rooted && at->Parent()) return true;
    found = o;
    return false;
  });
  return found;
}

SceneObject* Engine::FindWithTag(const std::string& tag) const {
  SceneObject* found = nullptr;
  ForEachObject([&](SceneObject* o) {
    if (found || !o->ActiveSelf()) return false;
    if (o->tag == tag) found = o;
    return !found;
  });
  return found;
}

std::vector<SceneObject*> Engine::FindAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  ForEachObject([&](SceneObject* o) {
    if (!o->ActiveSelf()) return false;
    if (o->tag == tag) out.push_back(o);
    return true;
  });
  return out;
}

// False for objects of a replaced scene that still waits in memory, and for those of a scene being
// built.
bool Engine::InPlay(const Component& c) const {
  const SceneObject* o = c.OwnerPtr();
  const Scene* s = o ? o->GetScene() : nullptr;
  return s && (s == scene_.get() || s == kept_.get());
}

SceneObject* Engine::FindByPath(const std::string& path) const {
  if (SceneObject* o = scene_->FindByPath(path)) return o;
  return kept_->FindByPath(path);
}

// --- the frame loop

void Engine::RunLayout() {
  for (auto& s : systems_)
    s->LayoutPhase(*this);
}

double Engine::QuietFor() const {
  if (loadRequested_ || !pendingDestroy_.empty() || !pendingDestroyComponents_.empty() || !retired_.empty())
    return 0;
  for (const Component* c : pendingStart_)
    if (c && c->enabledState_ && !c->started_ && !c->destroyed_) return 0;
  double quiet = Component::kQuiet;
  const double due = routines_.NextDue(clock.time);
  if (due <= clock.time) return 0;
  // Scaled waits end in real time at the clock's own pace; a paused clock ends none of them.
  if (due < Component::kQuiet && clock.timeScale > 0)
    quiet = (due - clock.time) / std::min<double>(clock.timeScale, Clock::kMaxTimeScale);
  for (const auto& s : systems_)
    quiet = std::min(quiet, s->QuietFor(*this));
  for (const Component* c : updateList_) {
    if (quiet <= 0) break;
    if (c->destroyed_ || !c->enabledState_ || !c->started_) continue;
    quiet = std::min(quiet, c->QuietFor());
  }
  return quiet > 0 ? quiet : 0;
}

void Engine::Step(float realDelta, float slept) {
  // 0. time
  clock.Advance(realDelta, slept);
  input.BeginFrame(clock.unscaledDeltaTime);
  uint64_t starts = startsRun_;
  RunPendingStarts();
  // 1. input and UI events, on laid-out rectangles
  bool kept = layoutKept_ && starts == startsRun_ && screenSize.x == layoutKeptSize_.x &&
              screenSize.y == layoutKeptSize_.y;
  layoutKept_ = false;
  if (!kept) RunLayout();
  for (auto& s : systems_)
    Guard(nullptr, "input phase", [&] { s->InputPhase(*this); });
  // 2. frame steps, in creation order; what is created during this step waits for the next frame
  RunPendingStarts();
  size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (c->destroyed_ || !c->enabledState_ || !c->started_) continue;
    Guard(c, "frame step", [c] { c->OnUpdate(); });
  }
  // 3. timed routines and delayed calls whose waits are over
  routines_.ResumeDue(clock.time, clock.frameCount);
  routines_.RunDueCalls(clock.time);
  // 4. end of frame: destructions, the scenes replaced before this frame freed, then a requested
  // scene load
  DestroyPending();
  retired_.clear();
  if (loadRequested_) {
    loadRequested_ = false;
    LoadSceneNow(pendingLoad_);
  }
  input.EndFrame();
}

}  // namespace askisi
