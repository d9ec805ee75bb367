// Scene objects: hierarchy, activation and components.
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace askisi {

// Builds and reshapes the tree of named nodes and tells the engine when a node's effective
// activity flips. SetActive and SetParent compare ActiveInHierarchy before and after the change,
// and call the engine only when it differs and the scene is live. An object's siblings are its
// parent's children or, without a parent, its scene's roots. Changes of shape also raise the
// shared tree version.
SceneObject::SceneObject(std::string n, bool uiRect) : name(std::move(n)) {
  std::unique_ptr<Placement> p;
  if (uiRect)
    p = std::make_unique<UiRect>();
  else
    p = std::make_unique<Placement>();
  placement_ = p.get();
  p->owner_ = this;
  components_.push_back(std::move(p));
}

SceneObject::~SceneObject() = default;

UiRect* SceneObject::GetUiRect() const {
  return placement_->As<UiRect>();
}

// An existing UiRect is returned untouched. Otherwise scale, position and z are copied before slot
// 0 is overwritten, which deletes the old placement and ends any reference taken from
// GetPlacement.
UiRect& SceneObject::MakeUiRect() {
  if (auto* r = GetUiRect()) return *r;
  auto r = std::make_unique<UiRect>();
  r->owner_ = this;
  r->localScale = placement_->localScale;
  Vec3 lp = placement_->LocalPosition();
  r->anchoredPosition = {lp.x, lp.y};
  r->z = lp.z;
  UiRect* raw = r.get();
  components_[0] = std::move(r);
  placement_ = raw;
  TreeChanged();
  return *raw;
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  // Under a hidden parent this is false before and after, so the flag changes without the engine
  // being told.
  bool was = ActiveInHierarchy();
  active_ = active;
  TreeChanged();
  bool now = ActiveInHierarchy();
  Engine* e = Engine::CurrentOrNull();
  if (!e || !scene_ || !scene_->Live() || was == now) return;
  if (now)
    e->OnBecameActive(this);
  else
    e->OnBecameInactive(this);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
  // A parent inside this object's own subtree would close a loop, and walks up the parents would
  // not end.
  if (parent == this || (parent && parent->IsDescendantOf(this))) return;
  TreeChanged();
  // Read before relinking, since the world position depends on the current parent.
  Vec3 world = placement_->WorldPosition();
  bool was = ActiveInHierarchy();
  Scene* targetScene = parent ? parent->scene_ : scene_;
  if (parent && targetScene != scene_ && scene_ && targetScene) {
    // Moving between scenes (into or out of the kept objects) moves ownership too.
    scene_->Transfer(this, *targetScene, parent);
  } else {
    // With neither parent nor scene, children_ merely gives the reference something to bind to;
    // this object is not in it, so nothing is erased.
    auto& from = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    from.erase(std::remove(from.begin(), from.end(), this), from.end());
    parent_ = parent;
    if (parent)
      parent->children_.push_back(this);
    else if (scene_)
      scene_->roots_.push_back(this);
  }
  if (keepWorldPosition) placement_->SetWorldPosition(world);
  bool now = ActiveInHierarchy();
  Engine* e = Engine::CurrentOrNull();
  if (e && scene_ && scene_->Live() && was != now) {
    if (now)
      e->OnBecameActive(this);
    else
      e->OnBecameInactive(this);
  }
}

int SceneObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void SceneObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  TreeChanged();
  list.erase(it);
  // Clamped after the erase: in a list of four, index 9 becomes 3, the last place.
  // SetAsLastSibling relies on this.
  size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), list.size());
  list.insert(list.begin() + static_cast<long>(at), this);
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

std::string SceneObject::Path() const {
  std::string seg = name;
  const auto& siblings = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  // For siblings Row, Row, Bar the second Row ends with same 2 and mine 1, giving "Row[1]", while
  // Bar gets no suffix. FindByPath counts from zero in the same way.
  int same = 0, mine = 0;
  for (auto* s : siblings) {
    if (s->name != name) continue;
    if (s == this) mine = same;
    ++same;
  }
  if (same > 1) seg += "[" + std::to_string(mine) + "]";
  return parent_ ? parent_->Path() + "/" + seg : seg;
}

Component* SceneObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  TreeChanged();
  // The component is already owned and stored here, so the engine finds it on the object when
  // notified.
  Engine* e = Engine::CurrentOrNull();
  if (e && scene_ && scene_->Live()) e->OnComponentAdded(raw);
  return raw;
}

}  // namespace askisi
