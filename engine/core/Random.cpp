// The shared generator: seeded from the system once, reseeded only by tests and the runner.
#include "engine/core/Random.h"

namespace askisi {
namespace {
uint64_t draws = 0;
float RandomUnit(uint64_t r) {
  return static_cast<float>((r >> 40) * (1.0 / 16777215.0));
}
}  // namespace

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

int32_t Random::Range(int32_t min, int32_t max) {
  ++draws;
  uint64_t r = Engine()();
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int32_t>(min + static_cast<int64_t>(r % span));
}

float Random::RangeFloat(float min, float max) {
  ++draws;
  return min + (max - min) * RandomUnit(Engine()());
}

void Random::Seed(uint64_t seed) {
  Engine().seed(seed);
  draws = 0;
}

uint64_t Random::Draws() {
  return draws;
}

}  // namespace askisi
