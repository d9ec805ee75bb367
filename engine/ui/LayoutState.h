// LayoutState: everything one layout step (a canvas fitting the screen, a group arranging its
// children, ...) reads and writes, written down as raw bits right after the step ran. Every step is
// idempotent, so while the values are the same the step would change nothing and is skipped.
#pragma once
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace askisi {

class LayoutState {
 public:
  void Clear() { bits_.clear(); }
  // Bits, not values: NaN equals itself here, and -0 differs from 0 (a harmless extra run).
  LayoutState& operator<<(float v) {
    bits_.push_back(std::bit_cast<uint32_t>(v));
    return *this;
  }
  LayoutState& operator<<(Vec2 v) { return *this << v.x << v.y; }
  LayoutState& operator<<(Vec3 v) { return *this << v.x << v.y << v.z; }
  LayoutState& operator<<(int32_t v) {
    bits_.push_back(static_cast<uint32_t>(v));
    return *this;
  }
  LayoutState& operator<<(bool v) {
    bits_.push_back(v ? 1u : 0u);
    return *this;
  }
  LayoutState& operator<<(const void* p) {
    auto v = reinterpret_cast<uintptr_t>(p);
    bits_.push_back(static_cast<uint32_t>(v));
    bits_.push_back(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
    return *this;
  }
  bool operator==(const LayoutState&) const = default;

 private:
  std::vector<uint32_t> bits_;
};

}  // namespace askisi
