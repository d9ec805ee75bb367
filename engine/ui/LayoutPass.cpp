// The layout pass: lists of layout components kept in scene order, and steps skipped while their
// state is as they left it.
#include "engine/ui/LayoutPass.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PortraitRect.h"
#include "engine/ui/ScrollView.h"

namespace askisi {
namespace {

// Depth-first scene order as a key: the scene in play before the kept objects, then the sibling
// index at each level from the root (a parent's path is a prefix of its children's, so it sorts
// first).
std::vector<uint32_t> SceneOrderOf(const Engine& engine, const Component& c) {
  std::vector<uint32_t> key;
  key.push_back(static_cast<uint32_t>(c.Owner().GetScene() == &engine.ActiveScene() ? 0 : 1));
  std::vector<uint32_t> path;
  for (const SceneObject* o = c.OwnerPtr(); o; o = o->Parent())
    path.push_back(static_cast<uint32_t>(o->SiblingIndex()));
  key.insert(key.end(), path.rbegin(), path.rend());
  return key;
}

// Components of one object keep their order on it.
uint32_t PlaceOnObject(const Component& c) {
  const auto& comps = c.Owner().Components();
  auto at = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
  return static_cast<uint32_t>(at - comps.begin());
}

bool Laid(const Engine& engine, const Component& c) {
  return c.Created() && c.OwnerPtr() && engine.InPlay(c) && c.Owner().ActiveInHierarchy();
}

}  // namespace

template <class K, class Step>
void LayoutPass::RunKind(std::vector<Entry>& list, Step step) {
  for (Entry& e : list) {
    if (!e.alive.get()) continue;
    K& k = static_cast<K&>(*e.component);
    if (e.known) {
      scratch_.Clear();
      k.WriteLayoutState(scratch_);
      if (scratch_ == e.last) continue;
    }
    step(k);
    ++stepsRun_;
    e.last.Clear();
    k.WriteLayoutState(e.last);
    e.known = true;
  }
}

void LayoutPass::Rebuild(Engine& engine) {
  auto gather = [&](auto tag, std::vector<Entry>& out) {
    using K = typename decltype(tag)::type;
    out.clear();
    InstanceList<K>::ForEach([&](K* k) {
      if (!Laid(engine, *k)) return;
      Entry e;
      e.component = k;
      e.alive = Ref<Component>(k);
      e.sceneOrder = SceneOrderOf(engine, *k);
      e.placeOnObject = PlaceOnObject(*k);
      out.push_back(std::move(e));
    });
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
      return a.sceneOrder != b.sceneOrder ? a.sceneOrder < b.sceneOrder : a.placeOnObject < b.placeOnObject;
    });
  };
  gather(std::type_identity<Canvas>{}, canvases_);
  gather(std::type_identity<PortraitRect>{}, portraits_);
  gather(std::type_identity<LayoutGroup>{}, groups_);
  gather(std::type_identity<ScrollView>{}, scrolls_);
  treeVersion_ = SceneObject::TreeVersion();
  engine_ = &engine;
  scene_ = &engine.ActiveScene();
  built_ = true;
}

void LayoutPass::Run(Engine& engine) {
  if (!built_ || treeVersion_ != SceneObject::TreeVersion() || engine_ != &engine ||
      scene_ != &engine.ActiveScene())
    Rebuild(engine);
  stepsRun_ = 0;
  // The order of the full layout: canvases, portrait placements, groups (outer before inner), scroll views.
  RunKind<Canvas>(canvases_, [](Canvas& c) { c.FitToScreen(); });
  RunKind<PortraitRect>(portraits_, [](PortraitRect& p) { p.Apply(); });
  RunKind<LayoutGroup>(groups_, [](LayoutGroup& g) { g.Arrange(); });
  RunKind<ScrollView>(scrolls_, [](ScrollView& s) { s.Apply(); });
}

void LayoutPass::RunEverything(Engine& engine) {
  std::vector<Canvas*> canvases;
  std::vector<LayoutGroup*> groups;
  std::vector<ScrollView*> scrolls;
  std::vector<PortraitRect*> placements;
  // Depth first, so a group is arranged before the groups inside it.
  engine.ForEachObject([&](SceneObject* o) {
    if (!o->ActiveSelf()) return false;
    for (auto& c : o->Components()) {
      if (!c->Created()) continue;
      if (auto* cv = c->As<Canvas>()) canvases.push_back(cv);
      if (auto* g = c->As<LayoutGroup>()) groups.push_back(g);
      if (auto* s = c->As<ScrollView>()) scrolls.push_back(s);
      if (auto* p = c->As<PortraitRect>()) placements.push_back(p);
    }
    return true;
  });
  for (Canvas* c : canvases)
    c->FitToScreen();
  for (PortraitRect* p : placements)
    p->Apply();
  for (LayoutGroup* g : groups)
    g->Arrange();
  for (ScrollView* s : scrolls)
    s->Apply();
}

}  // namespace askisi
