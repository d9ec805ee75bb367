// InstanceList<T>: a base that keeps a list of every constructed T (copies too), so that a lookup
// such as "the main camera" reads a short list instead of walking every object of the scene.
//   class Camera : public Component, private InstanceList<Camera> { ... };
//   InstanceList<Camera>::ForEach([](Camera* c) { ... });
// The list holds constructed instances, live or not: callers filter it (created, active, in the
// scene in play).
#pragma once
#include <algorithm>
#include <vector>

namespace askisi {

template <class T>
class InstanceList {
 public:
  // The instances in construction order, as T (the list stores the base, cast once built).
  template <class F>
  static void ForEach(F&& f) {
    for (InstanceList* i : Known())
      f(static_cast<T*>(i));
  }

 protected:
  InstanceList() { Known().push_back(this); }
  InstanceList(const InstanceList&) { Known().push_back(this); }
  InstanceList& operator=(const InstanceList&) { return *this; }
  ~InstanceList() {
    auto& k = Known();
    k.erase(std::remove(k.begin(), k.end(), this), k.end());
  }

 private:
  static std::vector<InstanceList*>& Known() {
    static std::vector<InstanceList*> known;
    return known;
  }
};

}  // namespace askisi
