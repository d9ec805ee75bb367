// InstanceList<T>: a base that keeps a list of every constructed T (copies too), so that a lookup
// such as "the main camera" reads a short list instead of walking every object of the scene.
//   class Camera : public Component, private InstanceList<Camera> { ... };
//   InstanceList<Camera>::ForEach([](Camera* c) { ... });
// The list holds constructed instances, live or not: callers filter it (created, active, in the
// scene in play).
//
// Adding and removing cost O(1): each instance knows its slot, a removed one leaves an empty slot,
// and the list closes its gaps once they are half of it (moving the rest down, order kept). So a
// scene of many thousands of images is torn down in linear time.
#pragma once
#include <cstddef>
#include <vector>

namespace askisi {

template <class T>
class InstanceList {
 public:
  // The instances in construction order, as T (the list stores the base, cast once built).
  // An instance built during the walk is not visited by it; one destroyed before its turn is not
  // visited either.
  template <class F>
  static void ForEach(F&& f) {
    State& s = Known();
    ++s.walking;
    struct Done {
      State& s;
      ~Done() {
        if (--s.walking == 0) s.Settle();
      }
    } done{s};
    const std::size_t end = s.slots.size();
    for (std::size_t i = 0; i < end; ++i)
      if (InstanceList* k = s.slots[i]) f(static_cast<T*>(k));
  }

  // How many instances exist now.
  static std::size_t Count() {
    const State& s = Known();
    return s.slots.size() - s.gaps;
  }

 protected:
  InstanceList() { Add(); }
  InstanceList(const InstanceList&) { Add(); }
  InstanceList& operator=(const InstanceList&) { return *this; }
  ~InstanceList() { Known().Remove(slot_); }

 private:
  struct State {
    std::vector<InstanceList*> slots;
    std::size_t gaps = 0;  // empty slots in `slots`
    int walking = 0;       // ForEach calls under way: slots must not move meanwhile

    void Remove(std::size_t at) {
      slots[at] = nullptr;
      ++gaps;
      if (walking == 0) Settle();
    }

    // Empty slots at the end cost nothing to drop and keep every other slot where it is; the rest
    // close once they are half the list.
    void Settle() {
      while (!slots.empty() && !slots.back()) {
        slots.pop_back();
        --gaps;
      }
      CloseGaps();
    }

    // Moves the instances down over the empty slots, keeping their order; linear, and run only
    // once the gaps are half the list, so each removal pays for it in O(1) on average.
    void CloseGaps() {
      if (gaps == 0 || gaps * 2 <= slots.size()) return;
      std::size_t to = 0;
      for (InstanceList* k : slots) {
        if (!k) continue;
        k->slot_ = to;
        slots[to++] = k;
      }
      slots.resize(to);
      gaps = 0;
    }
  };

  void Add() {
    State& s = Known();
    slot_ = s.slots.size();
    s.slots.push_back(this);
  }

  static State& Known() {
    static State state;
    return state;
  }

  std::size_t slot_ = 0;
};

}  // namespace askisi
