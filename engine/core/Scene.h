// Scene: owns a tree of scene objects. A scene built by the loader is not live until the engine
// installs it; only a live scene runs lifecycle steps.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneObject.h"

namespace askisi {

class Scene {
 public:
  explicit Scene(std::string name = "") : name(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  std::string name;
  std::string file;  // the scene file it came from, when it came from one

  // Takes ownership of `obj` (and of its children) and puts it under `parent` (nullptr: a root)
  // as the last child. No lifecycle step runs here.
  SceneObject* Adopt(std::unique_ptr<SceneObject> obj, SceneObject* parent = nullptr);
  // Moves `obj` and its subtree into scene `to` under `newParent` (nullptr: a root there).
  void Transfer(SceneObject* obj, Scene& to, SceneObject* newParent);
  // Detaches `obj` from its parent and deletes it with its subtree. No lifecycle step runs here.
  void Delete(SceneObject* obj);
  // Makes room for `objects` objects at once (a loader that knows a file's size adopts many).
  void Reserve(size_t objects) { owned_.reserve(objects); }
  const std::vector<SceneObject*>& Roots() const { return roots_; }
  bool Live() const { return live_; }
  size_t ObjectCount() const { return owned_.size(); }

  // Depth first, in file order. The visitor returns false to skip an object's children.
  template <class F>
  void Visit(F&& f) const {
    for (size_t i = 0; i < roots_.size(); ++i)
      VisitFrom(roots_[i], f);
  }
  // Finds by a root path: names joined by '/', "Name[k]" for the k-th child of that name.
  SceneObject* FindByPath(const std::string& path) const;

 private:
  friend class SceneObject;
  friend class Engine;
  template <class F>
  static void VisitFrom(SceneObject* o, F& f) {
    if (!f(o)) return;
    for (size_t i = 0; i < o->Children().size(); ++i)
      VisitFrom(o->Children()[i], f);
  }
  void Detach(SceneObject* obj);

  std::vector<SceneObject*> roots_;
  std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> owned_;
  bool live_ = false;
};

}  // namespace askisi
