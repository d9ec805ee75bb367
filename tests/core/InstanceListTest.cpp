// The list of instances of a kind: after any mix of building, copying and destroying, it must hold
// exactly the live instances in the order they were built, also when instances come and go while
// the list is being walked.
#include "engine/core/InstanceList.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using namespace askisi;

namespace {

struct Probe : InstanceList<Probe> {
  int id = 0;
  explicit Probe(int i) : id(i) {}
  Probe(const Probe& o) : InstanceList<Probe>(o), id(o.id + 1000000) {}
};

std::vector<Probe*> Listed() {
  std::vector<Probe*> out;
  Probe::ForEach([&](Probe* p) { out.push_back(p); });
  return out;
}

// The reference: the live probes in construction order, kept by hand.
struct World {
  std::vector<std::unique_ptr<Probe>> live;  // construction order
  int next = 0;
  void Add() { live.push_back(std::make_unique<Probe>(next++)); }
  void Copy(std::size_t at) { live.push_back(std::make_unique<Probe>(*live[at])); }
  void Remove(std::size_t at) { live.erase(live.begin() + static_cast<std::ptrdiff_t>(at)); }
  std::vector<Probe*> Expected() const {
    std::vector<Probe*> out;
    for (const auto& p : live)
      out.push_back(p.get());
    return out;
  }
};

TEST(InstanceListTest, MixedAddsCopiesAndRemovalsKeepTheLiveInstancesInConstructionOrder) {
  std::mt19937 rng(7);
  World w;
  // Phases that grow, shrink to nothing from the front, back and middle, and regrow: every
  // path of closing gaps and dropping a tail of empty slots.
  struct Phase {
    int steps;
    int addPercent;
    int from;  // 0 any, 1 front, 2 back
  };
  const Phase phases[] = {{3000, 80, 0}, {3000, 10, 1}, {2000, 90, 0},
                          {4000, 5, 2},  {2000, 60, 0}, {6000, 0, 0}};
  for (const Phase& ph : phases) {
    for (int i = 0; i < ph.steps; ++i) {
      int roll = static_cast<int>(rng() % 100);
      if (w.live.empty() || roll < ph.addPercent) {
        if (!w.live.empty() && roll % 4 == 0)
          w.Copy(rng() % w.live.size());
        else
          w.Add();
      } else {
        std::size_t at = ph.from == 1 ? 0 : ph.from == 2 ? w.live.size() - 1 : rng() % w.live.size();
        w.Remove(at);
      }
      if (i % 97 == 0) {
        ASSERT_EQ(Listed(), w.Expected()) << "phase step " << i;
      }
    }
    ASSERT_EQ(Listed(), w.Expected());
    ASSERT_EQ(Probe::Count(), w.live.size());
  }
  EXPECT_TRUE(Listed().empty());
}

TEST(InstanceListTest, InstancesDestroyedDuringAWalkAreSkippedAndBuiltOnesWaitForTheNextWalk) {
  World w;
  for (int i = 0; i < 40; ++i)
    w.Add();
  std::vector<int> visited;
  Probe::ForEach([&](Probe* p) {
    visited.push_back(p->id);
    auto find = [&](int id) {
      return std::find_if(w.live.begin(), w.live.end(), [&](const auto& q) { return q->id == id; });
    };
    if (p->id % 5 == 0) {
      // Destroy the next two (not yet visited) and this one itself, and build a new probe.
      for (int id : {p->id + 1, p->id + 2, p->id})
        if (auto it = find(id); it != w.live.end()) w.live.erase(it);
      w.Add();
    }
  });
  std::vector<int> expected;
  for (int i = 0; i < 40; ++i)
    if (i % 5 == 0 || i % 5 == 3 || i % 5 == 4) expected.push_back(i);
  EXPECT_EQ(visited, expected);
  // After the walk the list is whole again: survivors then the new ones, in order.
  EXPECT_EQ(Listed(), w.Expected());
  // A nested walk inside a walk sees the same list and neither disturbs the other.
  int outer = 0;
  Probe::ForEach([&](Probe*) {
    ++outer;
    EXPECT_EQ(Listed(), w.Expected());
  });
  EXPECT_EQ(outer, static_cast<int>(w.live.size()));
  w.live.clear();
  EXPECT_EQ(Probe::Count(), 0u);
}

}  // namespace
