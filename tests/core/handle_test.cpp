// Safe handles: empty once the target is gone, never dangling, even when the
// slot is reused.

#include "core/object/handle.h"

#include <gtest/gtest.h>

namespace pf {
namespace {

struct Thing : Object {
  static constexpr const char* kTypeName = "Thing";
  int value = 5;
};

TEST(Handle, ReadsEmptyAfterTheTargetIsDestroyedEvenIfItsSlotIsReused) {
  auto* a = new Thing;
  Ref<Thing> r(a);
  EXPECT_TRUE(r);
  EXPECT_EQ(r->value, 5);
  delete a;
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Get(), nullptr);
  auto* b = new Thing;  // likely takes the freed slot
  EXPECT_FALSE(r) << "a new object in the same slot is not the old target";
  EXPECT_EQ(Ref<Thing>(b).Get(), b);
  delete b;
}

TEST(Handle, DereferencingAnEmptyHandleThrowsMissingReference) {
  Ref<Thing> never;
  EXPECT_FALSE(never);
  EXPECT_FALSE(never.IsSet());
  EXPECT_THROW((void)never->value, MissingReference);
  try {
    (void)never->value;
  } catch (const MissingReference& e) {
    EXPECT_NE(std::string(e.what()).find("Thing"), std::string::npos);
  }
}

TEST(Handle, EarlyReleaseEmptiesHandlesBeforeTheMemoryGoes) {
  Thing t;
  Ref<Thing> r(&t);
  t.ReleaseHandle();
  EXPECT_FALSE(r);
}

}  // namespace
}  // namespace pf
