// The physics engines' recycling heap: what it keeps, what it hands back and
// what it lets go.
#include "engine/physics/recycling_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace pf::test {
namespace {

TEST(RecyclingPoolTest, FreedBlockServesTheNextRequestOfItsSize) {
  RecyclingPool pool(1 << 20);
  void* a = pool.Allocate(1000);
  std::memset(a, 0xAB, 1000);
  // The block goes back to the pool, not to the system, so its bytes show up in retainedBytes
  // until the next request takes it.
  pool.Release(a);
  EXPECT_GT(pool.Stats().retainedBytes, 0u);
  void* b = pool.Allocate(1000);
  EXPECT_EQ(b, a);
  RecyclingPoolStats s = pool.Stats();
  // The second request raises reusedBlocks instead of systemAllocations, and retainedBytes drops
  // to zero because a block in use no longer counts as retained.
  EXPECT_EQ(s.systemAllocations, 1u);
  EXPECT_EQ(s.reusedBlocks, 1u);
  EXPECT_EQ(s.retainedBytes, 0u);
  pool.Release(b);
}

struct ReuseCase {
  const char* name;
  size_t first, second;
  bool reused;
};

class RecyclingPoolReuseTest : public ::testing::TestWithParam<ReuseCase> {};

// A free 4096-byte block serves 3000 bytes but not 2048, which would waste half of it, nor 4097,
// which is one byte too many. A block first asked for as 1 byte still serves 16.
TEST_P(RecyclingPoolReuseTest, RequestTakesAFreeBlockOnlyWhenItFitsWithoutMuchWaste) {
  const ReuseCase& c = GetParam();
  RecyclingPool pool(1 << 24);
  void* a = pool.Allocate(c.first);
  pool.Release(a);
  void* b = pool.Allocate(c.second);
  // The pool still holds a, its 16 MiB cap being far above these sizes, so a fresh block cannot
  // share that address and equal pointers prove reuse.
  EXPECT_EQ(b == a, c.reused);
  std::memset(b, 0, c.second);  // the whole request is usable
  pool.Release(b);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RecyclingPoolReuseTest,
                         ::testing::Values(ReuseCase{"SameSize", 4096, 4096, true},
                                           ReuseCase{"SlightlySmaller", 4096, 3000, true},
                                           ReuseCase{"HalfTheSize", 4096, 2048, false},
                                           ReuseCase{"Bigger", 4096, 4097, false},
                                           ReuseCase{"Tiny", 1, 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecyclingPoolTest, BlocksAreAlignedLikeMalloc) {
  RecyclingPool pool(1 << 20);
  std::vector<void*> blocks;
  // All blocks stay allocated until the end, so no size is checked on a block recycled from an
  // earlier one.
  for (size_t bytes : {1, 7, 16, 33, 100, 5000, 70000}) {
    void* p = pool.Allocate(bytes);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << bytes;
    blocks.push_back(p);
  }
  for (void* p : blocks) pool.Release(p);
}

TEST(RecyclingPoolTest, KeepsNoMoreThanItsCapAndNothingAboveTheLargestClass) {
  RecyclingPool pool(64 * 1024);
  std::vector<void*> blocks;
  // Eight blocks make 128 KiB, twice the cap, so some must be let go. The lower bound of three
  // blocks leaves room for bookkeeping counted against the cap.
  for (int i = 0; i < 8; ++i) blocks.push_back(pool.Allocate(16 * 1024));
  for (void* p : blocks) pool.Release(p);
  EXPECT_LE(pool.Stats().retainedBytes, 64u * 1024);
  EXPECT_GE(pool.Stats().retainedBytes, 3u * 16 * 1024);

  RecyclingPool roomy(size_t{64} << 20);
  roomy.Release(roomy.Allocate(RecyclingPool::kLargestClass + 1));
  EXPECT_EQ(roomy.Stats().retainedBytes, 0u);
}

TEST(RecyclingPoolTest, ReserveTopsUpOnceAndPlayThenTakesNothingFromTheSystem) {
  RecyclingPool pool(1 << 20);
  pool.Reserve(16 * 1024, 3);
  // The second call finds three free blocks already there and adds none, so the count stays 3
  // rather than 6.
  pool.Reserve(16 * 1024, 3);
  EXPECT_EQ(pool.Stats().systemAllocations, 3u);
  void* a = pool.Allocate(16 * 1024);
  // A slightly smaller request also fits a reserved 16 KiB block, wasting only 1 KiB.
  void* b = pool.Allocate(15 * 1024);
  EXPECT_EQ(pool.Stats().systemAllocations, 3u);
  pool.Release(a);
  pool.Release(b);
  pool.Release(nullptr);  // as free() does
  EXPECT_EQ(pool.Stats().reusedBlocks, 2u);
}

}  // namespace
}  // namespace pf::test
