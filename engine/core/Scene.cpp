// Scene ownership and root-path lookup.
#include "engine/core/Scene.h"

#include <algorithm>

namespace askisi {

// Keeps two views of one tree in step: owned_ holds the owning pointers in a flat map, while
// roots_ and the children lists hold raw pointers that give shape and order. Transfer and Delete
// first unlink the top object through Detach, then walk its subtree to move or erase the owners.
// FindByPath reads only the raw lists.
Scene::~Scene() = default;

SceneObject* Scene::Adopt(std::unique_ptr<SceneObject> obj, SceneObject* parent) {
  SceneObject* raw = obj.get();
  SceneObject::TreeChanged();
  raw->parent_ = parent;
  if (parent)
    parent->children_.push_back(raw);
  else
    roots_.push_back(raw);
  raw->scene_ = this;
  owned_[raw] = std::move(obj);
  return raw;
}

// Unlinks only: the object stays in owned_ and keeps its children, so the caller must link it
// again or erase it.
void Scene::Detach(SceneObject* obj) {
  SceneObject::TreeChanged();
  auto& from = obj->parent_ ? obj->parent_->children_ : roots_;
  from.erase(std::remove(from.begin(), from.end(), obj), from.end());
  obj->parent_ = nullptr;
}

void Scene::Transfer(SceneObject* obj, Scene& to, SceneObject* newParent) {
  Detach(obj);
  std::vector<SceneObject*> stack{obj};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    auto it = owned_.find(o);
    if (it != owned_.end()) {
      to.owned_[o] = std::move(it->second);
      owned_.erase(it);
    }
    o->scene_ = &to;
    for (auto* c : o->children_)
      stack.push_back(c);
  }
  obj->parent_ = newParent;
  if (newParent)
    newParent->children_.push_back(obj);
  else
    to.roots_.push_back(obj);
}

void Scene::Delete(SceneObject* obj) {
  Detach(obj);
  std::vector<SceneObject*> all{obj};
  for (size_t i = 0; i < all.size(); ++i)
    for (auto* c : all[i]->children_)
      all.push_back(c);
  // The list has parents before children, so going backwards deletes each object before its
  // parent.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    owned_.erase(*it);
}

SceneObject* Scene::FindByPath(const std::string& path) const {
  const std::vector<SceneObject*>* level = &roots_;
  SceneObject* at = nullptr;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Without a suffix the first match is taken. "Row[2]" becomes the name "Row" and want 2, the
    // third sibling of that name; an index that cannot be parsed gives nullptr.
    int want = 0;
    size_t br = seg.find('[');
    if (br != std::string::npos && seg.back() == ']') {
      try {
        want = std::stoi(seg.substr(br + 1, seg.size() - br - 2));
      } catch (...) {
        return nullptr;
      }
      seg = seg.substr(0, br);
    }
    SceneObject* next = nullptr;
    int seen = 0;
    for (auto* o : *level)
      if (o->name == seg && seen++ == want) {
        next = o;
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string::npos) return at;
    level = &at->children_;
    start = slash + 1;
  }
}

}  // namespace askisi
