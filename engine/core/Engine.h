// Engine: the frame loop, the scene in play, objects kept across loads, finding, cloning,
// destruction and the lifecycle rules every component relies on.
//   Step(delta)   one frame: input and UI events, frame steps, routines and delayed calls, end of frame
//   Find*         by name, path or tag, in scene order (the scene in play first, then kept objects)
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

namespace askisi {

// A part of the frame loop that a library adds: the UI kit's event handling and layout.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  // Step 1 of a frame: input and UI events (pointer, clicks, keys, navigation).
  virtual void InputPhase(Engine&) {}
  // Before drawing, and before input is hit-tested: layout.
  virtual void LayoutPhase(Engine&) {}
  // As Component::QuietFor: how long the system's phases would change nothing without input (a
  // key held for repeats moves the selection by itself).
  virtual double QuietFor(const Engine&) const { return Component::kQuiet; }
};

// Builds scenes by name; the scene-file loader provides one.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool Has(const std::string& name) const = 0;
  // Builds the named scene (not yet live). On failure returns nullptr and fills `error`.
  virtual std::unique_ptr<Scene> Build(const std::string& name, std::string& error) = 0;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine in use (the last one constructed and not yet destroyed).
  static Engine& Current();
  static Engine* CurrentOrNull();

  Clock clock;
  Input input;
  Vec2 screenSize{1280, 720};

  // --- scenes
  void SetSceneSource(SceneSource* source) { source_ = source; }
  SceneSource* GetSceneSource() const { return source_; }
  bool SceneExists(const std::string& name) const { return source_ && source_->Has(name); }
  // Asks for the named scene to replace the one in play at the end of this frame. An unknown
  // name is logged as an error and the game stays where it is.
  void LoadScene(const std::string& name);
  void ReloadScene() { LoadScene(scene_->name); }
  // Loads at once (between frames). Returns false, with `error`, when the scene cannot be built;
  // the scene in play then stays.
  bool LoadSceneNow(const std::string& name, std::string* error = nullptr);
  // Told of every load that fails, after it is logged: the scene's name and why (an unknown name,
  // or every problem of its file). The player shows these on screen.
  std::function<void(const std::string& scene, const std::string& error)> onLoadFailed;
  // Tells onLoadFailed (when set) of a load that did not happen: for code that refuses a load
  // itself, such as a button whose level names no scene.
  void ReportLoadFailure(const std::string& scene, const std::string& error) {
    if (onLoadFailed) onLoadFailed(scene, error);
  }
  // Makes a scene built in code the one in play, running its creation and start steps.
  void InstallScene(std::unique_ptr<Scene> scene);
  Scene& ActiveScene() const { return *scene_; }
  const std::string& SceneName() const { return scene_->name; }
  Scene& KeptScene() const { return *kept_; }
  // Whether the component's object is in the scene in play or among the kept objects.
  bool InPlay(const Component& c) const;

  // --- objects
  // A new empty object in the scene in play (under `parent` if given), created at once, placed by
  // a Placement; CreateUiObject places it by a UiRect (a UI element).
  SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);
  SceneObject* CreateUiObject(const std::string& name, SceneObject* parent = nullptr);
  // Deep copy of `original` with its children and components, under `parent` (nullptr: a root of
  // the scene in play). References inside the copied subtree point into the copy; references
  // outside stay. With keepWorldPosition the copy keeps the original's world position, otherwise
  // its local values. The copy is created inside this call and starts before its first frame step.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr,
                           bool keepWorldPosition = false);
  // Destruction takes effect at the end of the frame; requesting it twice is harmless.
  void Destroy(SceneObject* obj);
  void Destroy(Component* c);
  void KeepAcrossLoads(SceneObject* obj);

  // --- finding (active objects only unless includeInactive)
  // A plain name finds the first object of that name; "A/B" the first B whose parent is an A.
  SceneObject* Find(const std::string& nameOrPath, bool includeInactive = false) const;
  SceneObject* FindWithTag(const std::string& tag) const;
  std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
  // A root path, "Name[k]" picks the k-th child of that name; inactive objects included.
  SceneObject* FindByPath(const std::string& path) const;
  template <class C>
  C* FindComponent(bool includeInactive = false) const {
    C* found = nullptr;
    ForEachObject([&](SceneObject* o) {
      if (found) return false;
      if (!includeInactive && !o->ActiveSelf()) return false;
      found = o->GetComponent<C>();
      return !found;
    });
    return found;
  }
  template <class C>
  std::vector<C*> FindComponents(bool includeInactive = false) const {
    std::vector<C*> out;
    ForEachObject([&](SceneObject* o) {
      if (!includeInactive && !o->ActiveSelf()) return false;
      for (C* c : o->GetComponents<C>())
        out.push_back(c);
      return true;
    });
    return out;
  }
  // Depth first, the scene in play then the kept objects; return false to skip the children.
  template <class F>
  void ForEachObject(F&& f) const {
    scene_->Visit(f);
    kept_->Visit(f);
  }

  // --- the frame loop
  // One frame; `slept` is the part of realDelta the player waited on purpose (see QuietFor).
  void Step(float realDelta, float slept = 0);
  // For how many real seconds from now no frame step would change anything unless input comes:
  // 0 when a step is due at once (starts, destructions or a load waiting, a routine waiting for
  // the next frame, a component or system moving by itself), the time to the first routine or
  // delayed call due, or Component::kQuiet. The player sleeps that long when it has nothing new
  // to show; what a step changes is what the player compares, not what this answers.
  double QuietFor() const;
  // Starts every created, active component that has not started, in creation order.
  void RunPendingStarts();
  // Layout without a frame (the runner's click and the renderer need laid-out rectangles).
  void RunLayout();
  // Says that the last RunLayout still holds: nothing has changed since (the player calls it right
  // after drawing). The next Step then skips its own layout, unless the screen size has changed or
  // a component starts first.
  void KeepLayout() {
    layoutKept_ = true;
    layoutKeptSize_ = screenSize;
  }
  void AddSystem(std::unique_ptr<FrameSystem> system) { systems_.push_back(std::move(system)); }
  RoutineScheduler& Routines() { return routines_; }

  // --- lifecycle, used by SceneObject
  void OnBecameActive(SceneObject* obj);
  void OnBecameInactive(SceneObject* obj);
  void OnComponentAdded(Component* c);
  // Runs fn and logs a failure it does not handle, naming the step and the component's object
  // ("Failure in the start step of a component on Canvas/Menu: ..."); without a component, the
  // step alone ("Failure in the input phase: ...").
  template <class F>
  void Guard(const Component* c, const char* step, F&& fn) {
    // A template rather than a std::function: a scene's install runs this for every step of every
    // component, and a std::function made each time is most of what a step with nothing to do costs.
    try {
      fn();
    } catch (const std::exception& e) {
      ReportFailure(c, step, e);
    }
  }

 private:
  void ReportFailure(const Component* c, const char* step, const std::exception& e);
  SceneObject* Create(const std::string& name, SceneObject* parent, bool uiRect);
  // `active`: the owner is known to be active in the hierarchy (the caller walked down to it).
  void CreateAndEnable(Component* c, bool active = false);
  void DestroyPending();
  void DestroyNow(SceneObject* obj);
  void TearDown(Scene& s);
  void Activate(Scene& s);

  SceneSource* source_ = nullptr;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Scene> kept_;
  // Replaced scenes: their steps have run and their references read as empty; their objects are
  // freed at the end of the next frame, after the new scene has been shown.
  std::vector<std::unique_ptr<Scene>> retired_;
  const Scene* retiring_ = nullptr;  // while its teardown runs: destructions leave its objects be
  std::vector<Component*> updateList_;
  std::vector<Component*> pendingStart_;
  uint64_t startsRun_ = 0;
  uint64_t hidings_ = 0;  // objects hidden so far (OnBecameInactive calls)  // how many OnStarts have run, so
                          // a Step can tell that one ran
  bool layoutKept_ = false;
  Vec2 layoutKeptSize_{};
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<Component*> pendingDestroyComponents_;
  std::string pendingLoad_;
  bool loadRequested_ = false;
  uint64_t nextCreationOrder_ = 1;
  uint64_t nextObjectId_ = 1;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<FrameSystem>> systems_;
  Engine* previous_ = nullptr;
  friend class SceneObject;
};

}  // namespace askisi
