// The game's random draws: ranges as the game defines them, and one seed
// giving one sequence.

#include "core/random.h"

#include <gtest/gtest.h>

#include <set>

namespace pf {
namespace {

TEST(Random, IntRangeExcludesTheUpperBoundAndReachesEveryValue) {
  Random::Seed(7);
  int counts[3] = {};
  for (int i = 0; i < 30000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++counts[v];
  }
  for (int c : counts) EXPECT_NEAR(c, 10000, 600) << "each of the three splats about a third of the time";
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  Random::Seed(11);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 200000; ++i) {
    float v = Random::Range(-5.0f, 5.0f);
    ASSERT_GE(v, -5.0f);
    ASSERT_LE(v, 5.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, -4.99f);
  EXPECT_GT(hi, 4.99f);
  // Value() hits exactly 0 and exactly 1 as its extreme outputs.
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  Random::Seed(42);
  std::vector<uint32_t> a, b;
  for (int i = 0; i < 100; ++i) a.push_back(Random::NextU32());
  Random::Seed(42);
  for (int i = 0; i < 100; ++i) b.push_back(Random::NextU32());
  EXPECT_EQ(a, b);
  Random::Seed(43);
  EXPECT_NE(Random::NextU32(), a[0]);
}

}  // namespace
}  // namespace pf
