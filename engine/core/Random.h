// The one shared random generator. The game never seeds it; tests and the scripted runner may.
#pragma once
#include <cstdint>
#include <random>

namespace askisi {

class Random {
 public:
  // Uniform integer in [min, max); returns min when the range is empty.
  static int32_t Range(int32_t min, int32_t max);
  // Uniform float in [min, max].
  static float RangeFloat(float min, float max);
  static void Seed(uint64_t seed);
  // Number of draws since the last seed; lets tests check how many draws an operation makes.
  static uint64_t Draws();

 private:
  static std::mt19937_64& Engine();
};

}  // namespace askisi
