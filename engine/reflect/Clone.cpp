// Engine::Instantiate: deep copies through the registry, so that references inside the copied
// subtree are pointed at the copy.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {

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
      if (!t || !t->clone) {
        Log::Error("Cannot copy a component of " + src->Path() +
                   ": its class is not registered as copyable.");
        continue;
      }
      std::unique_ptr<Component> copy = t->clone(c);
      Component* raw = copy.get();
      table[&c] = raw;
      copies.emplace_back(raw, t);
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
    SceneObject* placed = scene->Adopt(std::move(dst), qi == 0 ? parent : queue[qi].dstParent);
    if (qi == 0) root = placed;
    for (auto* child : src->Children())
      queue.push_back({child, placed});
  }
  // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
  for (auto& entry : copies) {
    Component* comp = entry.first;
    entry.second->ForEachField([&](const FieldDesc& f) { f.remap(*comp, table); });
  }
  if (keepWorldPosition) root->GetPlacement().SetWorldPosition(original.GetPlacement().WorldPosition());
  for (auto& [obj, active] : activeFlags)
    obj->active_ = active;
  if (scene->Live() && root->ActiveInHierarchy()) OnBecameActive(root);
  return root;
}

}  // namespace askisi
