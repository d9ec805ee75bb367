// LayoutPass: the UI layout of a frame. It keeps the layout components of the scenes in play
// (canvases, portrait placements, layout groups, scroll views), per kind and in scene order, and
// rebuilds those lists only when a tree changes shape; a component's step runs only when what the
// step reads or writes differs from what it left when it last ran (see LayoutState).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/LayoutState.h"

namespace askisi {

class Engine;
class Scene;

class LayoutPass {
 public:
  // Lays out the engine's scenes, running only the steps whose state has changed. The result is
  // always what RunEverything would give.
  void Run(Engine& engine);
  // The full layout: a walk of every object of the scenes in play, every step run, nothing kept.
  static void RunEverything(Engine& engine);
  // The steps the last Run ran, and how many layout components it looked at (figures for tests
  // and benchmarks).
  size_t StepsRun() const { return stepsRun_; }
  size_t Tracked() const { return canvases_.size() + portraits_.size() + groups_.size() + scrolls_.size(); }

 private:
  struct Entry {
    Component* component = nullptr;
    Ref<Component> alive;
    std::vector<uint32_t> sceneOrder;  // the scene, then sibling indices from the root
    uint32_t placeOnObject = 0;        // the component's index on its object
    LayoutState last;
    bool known = false;
  };
  void Rebuild(Engine& engine);
  template <class K, class Step>
  void RunKind(std::vector<Entry>& list, Step step);

  std::vector<Entry> canvases_, portraits_, groups_, scrolls_;
  uint64_t treeVersion_ = 0;
  const Engine* engine_ = nullptr;
  const Scene* scene_ = nullptr;
  bool built_ = false;
  LayoutState scratch_;
  size_t stepsRun_ = 0;
};

}  // namespace askisi
