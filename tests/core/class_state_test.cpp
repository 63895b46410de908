// The registry of class-level state resets: one reset per class, the first
// registration kept, and a reset of all that calls each once.

#include "core/class_state.h"

#include <gtest/gtest.h>

namespace pf {
namespace {

int g_FirstResets = 0;
int g_SecondResets = 0;
void FirstReset() { ++g_FirstResets; }
void SecondReset() { ++g_SecondResets; }

TEST(ClassStateRegistry, OneResetPerClassAndResetAllCallsEachOnce) {
  ASSERT_TRUE(RegisterClassStateReset("RegistryTestClass", &FirstReset));
  EXPECT_FALSE(RegisterClassStateReset("RegistryTestClass", &SecondReset)) << "the name is taken";
  const ClassStateReset* found = FindClassStateReset("RegistryTestClass");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->reset, &FirstReset);
  EXPECT_EQ(FindClassStateReset("NoSuchClass"), nullptr);
  EXPECT_EQ(FindClassStateReset("RegistryTest"), nullptr) << "names match whole";

  g_FirstResets = g_SecondResets = 0;
  ResetAllClassState();
  EXPECT_EQ(g_FirstResets, 1);
  EXPECT_EQ(g_SecondResets, 0);
}

}  // namespace
}  // namespace pf
