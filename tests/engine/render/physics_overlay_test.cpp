// The physics overlay's lines: nothing while it is off; 2D and 3D colliders
// in their layer's colour, trigger areas in dashes, a sleeping body dimmed,
// joint anchors marked. (What it looks like: --debug-draw --capture.)

#include "engine/render/physics_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "core/project.h"
#include "engine/render/render_system.h"
#include "harness/test_game.h"

namespace pf {
namespace {

using test::TestGame;

// Lines drawn in exactly this colour.
int LinesIn(const PhysicsOverlayLines& lines, Color c) {
  int n = 0;
  const auto& v = lines.Vertices();
  for (size_t i = 0; i + 1 < v.size(); i += 2)
    if (v[i].color[0] == c.r && v[i].color[1] == c.g && v[i].color[2] == c.b) ++n;
  return n;
}

class PhysicsOverlayTest : public ::testing::Test {
 protected:
  void Load(const std::string& objects) {
    ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [)" + objects + "]}"))
        << ::testing::PrintToString(game.LoadErrors());
  }
  RenderSystem& Render() { return *game.GetWorld().Find<RenderSystem>(); }
  const PhysicsOverlayLines& Lines() { return Render().OverlayLines(); }
  Color Layer(const char* name) { return LayerColor(Project().LayerFromName(name)); }

  TestGame game;
};

constexpr const char* kBoard = R"(
  {"name": "Wall", "layer": "Board", "position": [0, 0, 0],
   "components": [{"type": "BoxCollider2D", "size": [2, 0.2]}]},
  {"name": "Gate", "layer": "Floor", "position": [0, 3, 0],
   "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 0.2]}]})";

TEST_F(PhysicsOverlayTest, OffByDefaultAndNothingCollected) {
  Load(kBoard);
  game.RunFrames(2);
  EXPECT_FALSE(Render().PhysicsOverlay());
  EXPECT_TRUE(Lines().Vertices().empty());
}

TEST_F(PhysicsOverlayTest, TheDeveloperKeyTurnsItOnAndOff) {
  Load(kBoard);
  game.Key("P");
  game.RunFrames(1);
  EXPECT_TRUE(Render().PhysicsOverlay());
  EXPECT_FALSE(Lines().Vertices().empty());
  game.Key("P");
  game.RunFrames(1);
  EXPECT_FALSE(Render().PhysicsOverlay());
  EXPECT_TRUE(Lines().Vertices().empty());
}

TEST_F(PhysicsOverlayTest, CollidersInTheirLayersColourAndTriggersDashed) {
  Load(kBoard);
  Render().SetPhysicsOverlay(true);
  game.RunFrames(1);
  EXPECT_EQ(LinesIn(Lines(), Layer("Board")), 4);  // the wall's four sides
  // The gate's sides in dashes: its two long sides alone make many pieces.
  EXPECT_GT(LinesIn(Lines(), Layer("Floor")), 10);
}

TEST_F(PhysicsOverlayTest, ABodyAsleepIsDrawnDim) {
  Load(R"(
    {"name": "Floor", "layer": "Floor", "position": [0, 0, 0],
     "components": [{"type": "BoxCollider2D", "size": [10, 1]}]},
    {"name": "Pearl", "layer": "Board", "position": [0, 0.7, 0],
     "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.2}]})");
  Render().SetPhysicsOverlay(true);
  game.RunFrames(1);
  EXPECT_GT(LinesIn(Lines(), Layer("Board")), 0);
  EXPECT_EQ(LinesIn(Lines(), Asleep(Layer("Board"))), 0);
  // Resting on the floor, Box2D lets it sleep after half a second or so.
  ASSERT_TRUE(game.RunUntil([&] { return LinesIn(Lines(), Asleep(Layer("Board"))) > 0; }, 240));
  EXPECT_EQ(LinesIn(Lines(), Layer("Board")), 0);
}

TEST_F(PhysicsOverlayTest, ThreeDCollidersAndJointAnchors) {
  Load(R"(
    {"id": "torso", "name": "Torso", "layer": "3D", "position": [0, 5, 0],
     "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"name": "Limb", "layer": "Hitable", "position": [1, 5, 0],
     "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.3},
                    {"type": "ConfigurableJoint", "connectedBody": {"ref": "torso"}}]})");
  Render().SetPhysicsOverlay(true);
  game.RunFrames(2);
  EXPECT_GE(LinesIn(Lines(), Layer("3D")), 12);      // a box's edges
  EXPECT_GT(LinesIn(Lines(), Layer("Hitable")), 0);  // the sphere's circles
  // Two anchor diamonds (four sides each), the line between them, and the
  // awake limb's centre cross: all white.
  EXPECT_GE(LinesIn(Lines(), {1, 1, 1, 1}), 9);
}

}  // namespace
}  // namespace pf
