#pragma once
// One seedable generator for every random draw of the game, so that two runs
// with the same seed and input play out the same.

#include <cstdint>

namespace pf {

class Random {
 public:
  static void Seed(uint64_t seed);
  // A float from [a, b], both ends included.
  static float Range(float a, float b);
  // An int from [a, b), the upper bound excluded; returns a when b <= a.
  static int Range(int a, int b);
  // A float from [0, 1], both ends included.
  static float Value();
  static uint32_t NextU32();
};

}  // namespace pf
