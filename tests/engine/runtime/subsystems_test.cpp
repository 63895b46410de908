// Every engine system, the engine and the asset database are reached through
// the world they run in, and only the ones the game was built with are there.
#include <gtest/gtest.h>

#include <string>

#include "core/object/world.h"
#include "engine/assets/asset_database.h"
#include "engine/physics2d/physics2d_system.h"
#include "engine/physics3d/physics3d_system.h"
#include "engine/render/render_system.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

TEST(WorldSubsystems, TheWorldHoldsExactlyTheSystemsItsEngineWasBuiltWith) {
  struct Case {
    const char* name;
    TestGameOptions options;
    // What the world is expected to hold. These are written out separately from the options, so
    // the checks do not simply repeat the input.
    bool physics, render;
  };
  TestGameOptions physicsOnly = BareGameOptions();
  // One option brings both the 2D and the 3D system, so the two are checked against the same flag.
  physicsOnly.physics = true;
  TestGameOptions renderOnly = BareGameOptions();
  renderOnly.render = true;
  const Case cases[] = {
      {"bare", BareGameOptions(), false, false},
      {"physics only", physicsOnly, true, false},
      {"render only", renderOnly, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds its own engine and drops it at the end of the round, so no system can carry
    // over into the next case.
    TestGame game{c.options};
    World& world = game.GetWorld();
    // Compares addresses: the world must hand out this very engine, not merely some engine.
    EXPECT_EQ(world.Find<Engine>(), &game.GetEngine());
    EXPECT_EQ(world.Find<AssetDatabase>(), &game.Assets());
    EXPECT_EQ(world.Find<Physics2DSystem>() != nullptr, c.physics);
    EXPECT_EQ(world.Find<Physics3DSystem>() != nullptr, c.physics);
    EXPECT_EQ(world.Find<RenderSystem>() != nullptr, c.render);
    if (!c.render) {
      // The two lookups treat an absent system differently: Find returns null, for optional
      // systems, while Get throws and suits code that cannot work without the system.
      EXPECT_THROW(world.Get<RenderSystem>(), std::logic_error);
    }
  }
}

TEST(WorldSubsystems, TwoEnginesNeverSeeEachOthersSystems) {
  TestGameOptions withPhysics = BareGameOptions();
  withPhysics.physics = true;
  TestGame first{withPhysics};
  // Both games are alive together, and the one with physics was built first. A lookup shared by
  // the whole process would let the second world find the first one's physics.
  TestGame second{BareGameOptions()};
  EXPECT_NE(first.GetWorld().Find<Physics2DSystem>(), nullptr);
  EXPECT_EQ(second.GetWorld().Find<Physics2DSystem>(), nullptr);
  EXPECT_EQ(second.GetWorld().Find<Engine>(), &second.GetEngine());
  EXPECT_EQ(first.GetWorld().Find<Engine>(), &first.GetEngine());
}

}  // namespace
}  // namespace pf::test
