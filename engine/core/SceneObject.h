// SceneObject: a named node of the running scene with a tag, an active flag, a parent, ordered
// children and components. Its placement (a Placement or UiRect) is always its first component.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Placement.h"

namespace askisi {

class Scene;

class SceneObject : public Object {
 public:
  // A new object outside any scene; Engine::AddObject or Scene::Adopt puts it into one.
  explicit SceneObject(std::string name = "", bool uiRect = false);
  ~SceneObject() override;

  std::string name;
  std::string tag = "Untagged";

  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  // Showing runs the enable steps (and first creation) of the subtree that becomes active; hiding
  // runs their disable steps and ends their timed routines.
  void SetActive(bool active);

  Placement& GetPlacement() const { return *placement_; }
  UiRect* GetUiRect() const;
  SceneObject* Parent() const { return parent_; }
  const std::vector<SceneObject*>& Children() const { return children_; }
  SceneObject* Child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // Moves this object under `parent` (nullptr: a root of its scene) as the last child. With
  // keepWorldPosition the world position stays and the local position changes.
  void SetParent(SceneObject* parent, bool keepWorldPosition = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  bool IsDescendantOf(const SceneObject* ancestor) const;
  // Path from the root ("Canvas/Panel/Button"), with "[k]" where siblings share a name.
  std::string Path() const;

  template <class C>
  C* GetComponent() const {
    for (auto& c : components_)
      if (C* p = c->template As<C>()) return p;
    return nullptr;
  }
  template <class C>
  std::vector<C*> GetComponents() const {
    std::vector<C*> out;
    for (auto& c : components_)
      if (C* p = c->template As<C>()) out.push_back(p);
    return out;
  }
  template <class C>
  C* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* c = GetComponent<C>()) return c;
    for (auto* ch : children_)
      if (auto* c = ch->GetComponentInChildren<C>(includeInactive)) return c;
    return nullptr;
  }
  template <class C>
  C* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* c = o->GetComponent<C>()) return c;
    return nullptr;
  }
  // Adds a component; when the object is live and active it is created (and enabled) at once.
  template <class C, class... Args>
  C* AddComponent(Args&&... args) {
    auto c = std::make_unique<C>(std::forward<Args>(args)...);
    C* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* Attach(std::unique_ptr<Component> c);
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  Scene* GetScene() const { return scene_; }
  bool MarkedForDestruction() const { return destroyed_; }
  uint64_t Id() const { return id_; }

  // Replaces the placement with a UiRect (used by the scene loader when an object has a rect).
  UiRect& MakeUiRect();

  // A count that moves whenever any tree changes shape: an object added, moved, reordered,
  // shown, hidden or deleted, a component added, created or removed. Code that keeps lists drawn
  // from the tree (the UI layout) rebuilds them when it moves.
  static uint64_t TreeVersion() { return treeVersion_; }
  static void TreeChanged() { ++treeVersion_; }

 private:
  friend class Scene;
  friend class Engine;

  bool active_ = true;
  bool destroyed_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Placement* placement_ = nullptr;
  Scene* scene_ = nullptr;
  // Unique for the process's life: never given twice, so an id outlives no object it named.
  static inline uint64_t nextId_ = 0;
  uint64_t id_ = ++nextId_;
  static inline uint64_t treeVersion_ = 0;
};

template <class C>
C* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<C>() : nullptr;
}

}  // namespace askisi
