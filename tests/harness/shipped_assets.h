#pragma once
// The shipped assets a test plays: a missing one is a failure of the
// build, never a reason to skip (deleting the levels must turn the suite
// red).
//
//   void SetUp() override { ASSERT_TRUE(test::ShippedAssetsExist({"scenes/Scene1.json"})); }

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace pf::test {

inline ::testing::AssertionResult ShippedAssetsExist(std::initializer_list<const char*> relatives) {
  for (const char* relative : relatives)
    if (!std::filesystem::is_regular_file(std::filesystem::path(PF_SOURCE_ASSETS) / relative))
      return ::testing::AssertionFailure() << "the shipped file assets/" << relative << " is missing";
  return ::testing::AssertionSuccess();
}

// The twelve level scenes and the boot scene.
inline ::testing::AssertionResult ShippedLevelsExist() {
  return ShippedAssetsExist({"scenes/Scene0.json", "scenes/Scene1.json", "scenes/Scene2.json",
                             "scenes/Scene3.json", "scenes/Scene4.json", "scenes/Scene5.json",
                             "scenes/Scene6.json", "scenes/Scene7.json", "scenes/Scene8.json",
                             "scenes/Scene9.json", "scenes/Scene10.json", "scenes/Scene11.json",
                             "scenes/Scene12.json"});
}

}  // namespace pf::test
