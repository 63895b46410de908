// A physics component reaches the system of its own world: two games alive
// at once keep their bodies apart, and a world without physics has none.
#include <gtest/gtest.h>

#include "core/physics/physics2d.h"
#include "core/physics/physics3d.h"
#include "engine/physics2d/physics2d_system.h"
#include "engine/physics3d/physics3d_system.h"
#include "harness/physics_scene.h"

namespace pf::test {
namespace {

TEST(PhysicsSystemLookupTest, EachGameSimulatesItsOwnBodiesOnly) {
  // Both games live to the end of the test, so a system shared between worlds would show up as
  // equal pointers or mixed counts.
  TestGame first{PhysicsOnlyOptions()};
  TestGame second{PhysicsOnlyOptions()};
  // The first game gets one 2D and one 3D body, the second only a 2D one under the same name.
  ASSERT_TRUE(first.LoadSceneJson(Scene(R"({"name": "Pearl", "components": [{"type": "Rigidbody2D"},
      {"type": "CircleCollider2D"}]}, {"name": "Cup", "components": [{"type": "Rigidbody"},
      {"type": "SphereCollider"}]})")));
  ASSERT_TRUE(second.LoadSceneJson(Scene(R"({"name": "Pearl", "components": [{"type": "Rigidbody2D"},
      {"type": "CircleCollider2D"}]})")));
  Physics2DSystem* first2D = Physics2DSystem::For(first.GetWorld());
  Physics2DSystem* second2D = Physics2DSystem::For(second.GetWorld());
  ASSERT_NE(first2D, nullptr);
  ASSERT_NE(second2D, nullptr);
  EXPECT_NE(first2D, second2D);
  // A shared system would count two 2D bodies here instead of one each.
  EXPECT_EQ(first2D->SimulatedBodyCount(), 1u);
  EXPECT_EQ(second2D->SimulatedBodyCount(), 1u);
  EXPECT_EQ(Physics3DSystem::For(first.GetWorld())->SimulatedBodyCount(), 1u);
  // Physics is on in this world but it has no 3D body: the system exists and counts zero, unlike
  // the null result below.
  EXPECT_EQ(Physics3DSystem::For(second.GetWorld())->SimulatedBodyCount(), 0u);

  TestGameOptions none = PhysicsOnlyOptions();
  none.physics = false;
  TestGame without{none};
  // With physics switched off the lookup gives null, so a caller must check before using it.
  EXPECT_EQ(Physics2DSystem::For(without.GetWorld()), nullptr);
  EXPECT_EQ(Physics3DSystem::For(without.GetWorld()), nullptr);
}

}  // namespace
}  // namespace pf::test
