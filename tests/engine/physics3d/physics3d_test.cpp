// 3D physics through the engine: bodies, collisions, triggers, moves,
// queries and the layer matrix, each shown on a tiny scene.
#include "core/physics/physics3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/fields/type_builder.h"
#include "core/project.h"
#include "engine/physics3d/bullet_memory.h"
#include "engine/physics3d/physics3d_system.h"
#include "harness/physics_scene.h"

namespace pf::test {

// Records the 3D reports its object receives.
class Recorder3D : public Component {
  PF_COMPONENT(Recorder3D)
 public:
  // A copy of what one report said, kept as plain values so that tests can read it long after the
  // callback has returned.
  struct Hit {
    std::string other;
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity;
  };
  std::vector<Hit> collisions;
  std::vector<std::string> triggers;
  void OnCollisionEnter(const Collision& c) override {
    // The contacts arrive as a pointer and a count and are copied into a vector here. A report
    // without another object is recorded as "?" so that it still counts as a collision.
    SceneObject* other = c.OtherObject();
    collisions.push_back(
        {other ? other->Name() : "?", {c.contacts, c.contacts + c.contactCount}, c.relativeVelocity});
  }
  // Records the object that owns the collider, which for a collider on a child is the child and
  // not the object with the body.
  void OnTriggerEnter(Collider& other) override { triggers.push_back(other.Owner().Name()); }
};
// Registration lets the scenes below name the type in their JSON. It has no fields to describe, so
// the body is empty.
PF_REGISTER_COMPONENT(Recorder3D, Component) {}

namespace {

// One unit thick and centred at -0.5, so its top is at y = 0 and a resting ball of radius 0.5 has
// its centre at 0.5. It has no Rigidbody, which makes it static.
constexpr const char* kFloor =
    R"({"name": "Floor", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "Recorder3D"}]})";

// `extra` lands inside the Rigidbody's object right after its type, so it must be empty or begin
// with a comma.
std::string Ball(const std::string& name, Vec3 p, const std::string& extra = "",
                 const std::string& layer = "Default") {
  return R"({"name": ")" + name + R"(", "layer": ")" + layer + R"(", "position": [)" + std::to_string(p.x) +
         "," + std::to_string(p.y) + "," + std::to_string(p.z) + R"(], "components": [{"type": "Rigidbody")" +
         extra + R"(}, {"type": "SphereCollider", "radius": 0.5}, {"type": "Recorder3D"}]})";
}

using Physics3DTest = PhysicsSceneTest<Recorder3D, Rigidbody>;

TEST_F(Physics3DTest, BodyFallsUnderGravityOnlyWhenSwitchedOn) {
  Load(Ball("Falling", {0, 5, 0}) + "," + Ball("Floating", {3, 5, 0}, R"(, "useGravity": false)"));
  game.RunSeconds(0.5f);
  // Free fall for ~0.5 s: about g t^2 / 2 = 1.2 units.
  EXPECT_NEAR(Pos("Falling").y, 5 - 0.5f * 9.81f * 0.25f, 0.15f);
  // Compared exactly up to float rounding: a body without gravity and without contacts must not
  // creep at all.
  EXPECT_FLOAT_EQ(Pos("Floating").y, 5);
  // Switching gravity on in play must take effect on a body that has been still for half a second.
  // In 0.2 s it falls about 0.2 units, well past the 0.05 asked for.
  Body("Floating").SetUseGravity(true);
  game.RunSeconds(0.2f);
  EXPECT_LT(Pos("Floating").y, 4.95f);
}

TEST_F(Physics3DTest, LandingReportsOneCollisionToBothSidesWithContactPoint) {
  Load(std::string(kFloor) + "," + Ball("Ball", {0, 2, 0}));
  // The ball drops 1.5 units before it touches, which takes about 0.55 s and ends at roughly 5.4
  // units per second. The rest of the time it lies on the floor, where a repeated report would
  // show up.
  game.RunSeconds(1.5f);
  ASSERT_EQ(Rec("Ball").collisions.size(), 1u);  // resting contact is no new enter
  ASSERT_EQ(Rec("Floor").collisions.size(), 1u);
  const auto& hit = Rec("Ball").collisions[0];
  EXPECT_EQ(hit.other, "Floor");
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts[0].point.y, 0, 0.05f);
  EXPECT_GT(hit.contacts[0].normal.y, 0.9f);  // from the floor toward the ball
  EXPECT_LT(hit.relativeVelocity.y, -3);      // it came down fast
  const auto& seen = Rec("Floor").collisions[0];
  EXPECT_EQ(seen.other, "Ball");
  // Each side gets the normal pointing toward itself, so the floor sees the ball's normal turned
  // round.
  EXPECT_LT(seen.contacts[0].normal.y, -0.9f);
  EXPECT_NEAR(Pos("Ball").y, 0.5f, 0.05f);  // resting on the floor
}

TEST_F(Physics3DTest, ImpulseChangesVelocityByImpulseOverMass) {
  Load(Ball("Ball", {0, 0, 0}, R"(, "useGravity": false, "mass": 2)"));
  Body("Ball").AddForce({4, 0, 0}, ForceMode::Impulse);
  // No step has run yet: an impulse changes the velocity at once, here by 4 / 2 = 2.
  EXPECT_NEAR(Body("Ball").Velocity().x, 2, 1e-4f);
  Body("Ball").AddForce({0, 0, 3}, ForceMode::VelocityChange);
  // VelocityChange leaves the mass out, so the body of mass 2 gains the full 3.
  EXPECT_NEAR(Body("Ball").Velocity().z, 3, 1e-4f);
  game.RunSeconds(0.5f);
  EXPECT_NEAR(Pos("Ball").x, 1, 0.1f);
}

TEST_F(Physics3DTest, ContinuousForceAcceleratesOverTheStep) {
  Load(Ball("Ball", {0, 0, 0}, R"(, "useGravity": false, "mass": 2)"));
  for (int i = 0; i < 10; ++i) {
    // Added anew before each step because a force acts for one step. Ten steps of 0.02 s at 2
    // units/s^2 give 0.4 units per second.
    Body("Ball").AddForce({4, 0, 0}, ForceMode::Force);  // 2 units/s^2
    Step();
  }
  EXPECT_NEAR(Body("Ball").Velocity().x, 2 * 0.2f, 0.05f);
}

// A move of 60 units per second (1.2 per step) must not pass a 0.1 thick wall.
struct FastMoveCase {
  const char* name;
  // Pasted after the type and a comma, so unlike Ball's `extra` it must not be empty and must not
  // begin with a comma.
  const char* mover;  // Rigidbody fields
  const char* wall;   // the wall's components
};

// Joins the shared scene fixture with a parameter, so the rows of the table can use Load, Body,
// Rec and Step.
class FastMoveTest : public Physics3DTest, public ::testing::WithParamInterface<FastMoveCase> {};

TEST_P(FastMoveTest, FastMoveStopsAtThinWallAndReportsContact) {
  const FastMoveCase& c = GetParam();
  Load(std::string(R"({"name": "Shot", "position": [0, 0, 0], "components": [{"type": "Rigidbody", )") +
       c.mover +
       R"(}, {"type": "SphereCollider", "radius": 0.1}, {"type": "Recorder3D"}]},
          {"name": "Wall", "position": [5, 0, 0], "components": [)" +
       c.wall + R"(, {"type": "Recorder3D"}]})");
  Rigidbody& shot = Body("Shot");
  // Unhindered, the shot would stand at 4.8 after four steps and at 6.0 after five. With radius
  // 0.1 it touches the wall, which spans 4.95 to 5.05, at neither place, so looking for overlaps
  // at the end of each step would miss it. Twenty steps are ample, and the loop ends at the first
  // report.
  for (int i = 0; i < 20 && Rec("Shot").collisions.empty(); ++i) {
    shot.MovePosition(Pos("Shot") + Vec3{60 * 0.02f, 0, 0});
    Step();
  }
  ASSERT_EQ(Rec("Shot").collisions.size(), 1u);
  EXPECT_EQ(Rec("Shot").collisions[0].other, "Wall");
  ASSERT_FALSE(Rec("Shot").collisions[0].contacts.empty());
  // The near face of the wall: 5 less half its thickness of 0.1.
  EXPECT_NEAR(Rec("Shot").collisions[0].contacts[0].point.x, 4.95f, 0.06f);
  EXPECT_LT(Pos("Shot").x, 5);
  EXPECT_EQ(Rec("Wall").collisions.size(), 1u);
}

// The wall has a body of its own in the kinematic row, because a kinematic body against a static
// collider reports no collision.
INSTANTIATE_TEST_SUITE_P(
    Movers, FastMoveTest,
    ::testing::Values(
        FastMoveCase{"DynamicIntoStatic", R"("useGravity": false)",
                     R"({"type": "BoxCollider", "size": [0.1, 4, 4]})"},
        FastMoveCase{
            "KinematicIntoBody", R"("isKinematic": true)",
            R"({"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [0.1, 4, 4]})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics3DTest, KinematicMoveReachesTargetAndPushesWhatItMeets) {
  Load(Ball("Pusher", {0, 0, 0}, R"(, "isKinematic": true)") + "," +
       Ball("Pushed", {1.2f, 0, 0}, R"(, "useGravity": false)"));
  // The surfaces are 0.2 apart at the start, so the pusher reaches the other ball on its second
  // step. It moves 0.1 per 0.02 s, which is 5 units per second.
  for (int i = 0; i < 10; ++i) {
    Body("Pusher").MovePosition({0.1f * (i + 1), 0, 0});
    Step();
    // A kinematic body must arrive exactly at its target within the step, even while it is pushing
    // something.
    EXPECT_NEAR(Pos("Pusher").x, 0.1f * (i + 1), 1e-4f);
  }
  EXPECT_GT(Pos("Pushed").x, 1.3f);
  EXPECT_GT(Body("Pushed").Velocity().x, 0.5f);
  EXPECT_EQ(Rec("Pushed").collisions.size(), 1u);
}

TEST_F(Physics3DTest, BodyFallingThroughTriggerReportsEnterOnceToBoth) {
  Load(R"({"name": "Zone", "position": [0, 0, 0],
           "components": [{"type": "BoxCollider", "size": [4, 1, 4], "isTrigger": true}, {"type": "Recorder3D"}]},)" +
       Ball("Ball", {0, 2, 0}));
  // Free fall for 1.2 s covers about 7 units, so the ball has passed right through the zone, which
  // spans -0.5 to 0.5, and left it again.
  game.RunSeconds(1.2f);
  EXPECT_EQ(Rec("Zone").triggers, std::vector<std::string>{"Ball"});
  EXPECT_EQ(Rec("Ball").triggers, std::vector<std::string>{"Zone"});
  EXPECT_TRUE(Rec("Ball").collisions.empty());  // a trigger does not stop it
  EXPECT_LT(Pos("Ball").y, -1);
}

// Both balls are put on `layer`, so a row tests that layer's entry against itself.
struct LayerCase {
  const char* layer;
  bool collide;
};

class LayerMatrixTest : public Physics3DTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrixTest, NoCollidePairsPassThroughEachOther) {
  const LayerCase& c = GetParam();
  Load(Ball("A", {0, 0, 0}, R"(, "useGravity": false)", c.layer) + "," +
       Ball("B", {3, 0, 0}, R"(, "useGravity": false)", c.layer));
  // The surfaces are 2 units apart and would meet after 0.4 s. Unhindered, A would be at 5 after
  // one second, beyond B at 3, so the order of the two along x tells whether they met.
  Body("A").SetVelocity({5, 0, 0});
  game.RunSeconds(1);
  EXPECT_EQ(Rec("A").collisions.size(), c.collide ? 1u : 0u);
  if (c.collide)
    EXPECT_LT(Pos("A").x, Pos("B").x);
  else
    EXPECT_GT(Pos("A").x, Pos("B").x);
}

TEST_F(Physics3DTest, MatrixChangedInPlayAppliesToPairsAlreadyNear) {
  // With radius 0.5 each, the balls start 0.03 apart: near enough to be paired, but not yet
  // touching.
  Load(Ball("A", {0, 0, 0}, R"(, "useGravity": false)") + "," +
       Ball("B", {1.03f, 0, 0}, R"(, "useGravity": false)"));
  Step();  // the broadphase has paired them already (margins overlap)
  // The pair already exists when the matrix changes, so a filter consulted just when pairs are
  // formed would let the balls collide.
  Project().SetLayersCollide(0, 0, false);
  Body("A").SetVelocity({5, 0, 0});
  game.RunSeconds(1);
  // Put back before the checks, so that whatever uses the same project afterwards finds the pair
  // colliding again.
  Project().SetLayersCollide(0, 0, true);
  EXPECT_TRUE(Rec("A").collisions.empty());
  EXPECT_GT(Pos("A").x, Pos("B").x);
}

// The expected results come from the project's own matrix: Projectile is set not to collide with
// itself, and Default is.
INSTANTIATE_TEST_SUITE_P(Layers, LayerMatrixTest,
                         ::testing::Values(LayerCase{"Projectile", false}, LayerCase{"Default", true}),
                         [](const auto& info) { return std::string(info.param.layer); });

// Three colliders along +x: a trigger at 2, a "3D" box at 4, a "Hitable" box at 6.
class QueryTest : public Physics3DTest {
 protected:
  void SetUp() override {
    Load(R"({"name": "Trigger", "position": [2, 0, 0], "layer": "3D",
             "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true}]},
            {"name": "Near", "position": [4, 0, 0], "layer": "3D",
             "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
            {"name": "Far", "position": [6, 0, 0], "layer": "Hitable",
             "components": [{"type": "SphereCollider", "radius": 0.5}]})");
  }
  // Sets one bit per layer, so "3D", which is layer 8, becomes 256. Pass known names: an unknown
  // one gives -1, and shifting by a negative count is undefined.
  LayerMask Mask(std::initializer_list<const char*> names) {
    LayerMask m;
    for (const char* n : names) m.bits |= 1u << Physics::NameToLayer(n);
    return m;
  }
  // Packs the name and the distance in whole tenths into one string, so a case can be compared
  // exactly without a tolerance. The trigger's near face at 1.5 gives "Trigger@15".
  std::string RayHit(LayerMask mask, QueryTriggers t, float distance = 1e30f) {
    RaycastHit hit;
    if (!Physics::Raycast(Ray{{0, 0, 0}, {1, 0, 0}}, hit, distance, mask, t)) return "none";
    return hit.collider->Owner().Name() + "@" +
           std::to_string(static_cast<int>(std::lround(hit.distance * 10)));
  }
};

TEST_F(QueryTest, RaycastHitsNearestAcceptedCollider) {
  struct Case {
    LayerMask mask;
    QueryTriggers triggers;
    float distance;
    std::string expected;  // name@distance*10
  };
  // The ray meets the near faces at 1.5, 3.5 and 5.5. A reach of 5 therefore falls short of the
  // far sphere, an infinite reach is accepted like a large one, and nothing in the scene is on the
  // Floor layer.
  const Case cases[] = {
      {LayerMask::All(), QueryTriggers::Collide, 1e30f, "Trigger@15"},
      {LayerMask::All(), QueryTriggers::UseGlobal, 1e30f,
       "Trigger@15"},  // the project lets queries hit triggers
      {LayerMask::All(), QueryTriggers::Ignore, 1e30f, "Near@35"},
      {Mask({"Hitable"}), QueryTriggers::Collide, std::numeric_limits<float>::infinity(), "Far@55"},
      {Mask({"Hitable"}), QueryTriggers::Collide, 5, "none"},
      {Mask({"Floor"}), QueryTriggers::Collide, 1e30f, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(RayHit(c.mask, c.triggers, c.distance), c.expected) << c.expected;
  // UseGlobal looks at the project's flag when the query is made, so the change shows without
  // reloading the scene. The flag is set back afterwards.
  Project().queriesHitTriggers = false;
  EXPECT_EQ(RayHit(LayerMask::All(), QueryTriggers::UseGlobal), "Near@35");
  Project().queriesHitTriggers = true;
}

TEST_F(QueryTest, RaycastReportsPointAndNormal) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {1, 0, 0}}, hit, 1e30f, Mask({"Hitable"})));
  EXPECT_NEAR(hit.point.x, 5.5f, 1e-3f);
  // The normal faces back toward the ray's origin, out of the surface that was hit.
  EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 0}}, hit));  // no direction
}

TEST_F(QueryTest, OverlapSphereFindsExactlyCollidersInReachInCreationOrder) {
  std::vector<Collider*> out;
  // Reads `out` at the time of the call, so it describes the latest query.
  auto names = [&] {
    std::string s;
    for (Collider* c : out) s += c->Owner().Name() + " ";
    return s;
  };
  // The sphere reaches from 3.8 to 6.2 and so touches Near, which ends at 4.5, and Far, which
  // begins at 5.5. With radius 0.4 it fits into the gap between them and finds nothing.
  EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 1.2f, LayerMask::All(), out), 2);
  EXPECT_EQ(names(), "Near Far ");
  EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 0.4f, LayerMask::All(), out), 0);
  // Reaching from 2.4 to 3.6, the sphere overlaps the trigger's last tenth and Near's first, so
  // the trigger option alone decides whether two or one are found.
  EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 0.6f, LayerMask::All(), out, QueryTriggers::Collide), 2);
  EXPECT_EQ(names(), "Trigger Near ");
  EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 0.6f, LayerMask::All(), out, QueryTriggers::Ignore), 1);
  EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 1.2f, Mask({"Hitable"}), out), 1);
  // The query before this one had found Near, so this also shows that the list is replaced and not
  // added to.
  EXPECT_EQ(names(), "Far ");
  // A radius that is not a number finds nothing, instead of matching everything or nothing by
  // chance of how a comparison is written.
  EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, std::nanf(""), LayerMask::All(), out), 0);
}

TEST_F(QueryTest, NameToLayerKnowsProjectLayers) {
  EXPECT_EQ(Physics::NameToLayer("3D"), 8);
  EXPECT_EQ(Physics::NameToLayer("Hitable"), 9);
  EXPECT_EQ(Physics::NameToLayer("NoSuchLayer"), -1);
}

TEST_F(Physics3DTest, ColliderOnChildRidesOnParentBodyAndReportsToBoth) {
  Load(std::string(kFloor) + R"(,
      {"name": "Cup", "position": [0, 2, 0],
       "components": [{"type": "Rigidbody"}, {"type": "Recorder3D"}],
       "children": [{"name": "Base", "position": [0, -0.5, 0],
                     "components": [{"type": "BoxCollider", "size": [1, 0.2, 1]}, {"type": "Recorder3D"}]}]})");
  game.RunSeconds(1.5f);
  // The child's box is centred 0.5 below the cup and is 0.2 thick, so its underside is 0.6 below
  // the cup's origin.
  EXPECT_NEAR(Pos("Cup").y, 0.6f, 0.05f);  // the child's box rests on the floor
  EXPECT_EQ(Rec("Cup").collisions.size(), 1u);
  // Both the object with the collider and the one with the body hear of the landing, once each.
  // The floor hears of it once as well, and is told the collider's object.
  EXPECT_EQ(Rec("Base").collisions.size(), 1u);
  ASSERT_EQ(Rec("Floor").collisions.size(), 1u);
  EXPECT_EQ(Rec("Floor").collisions[0].other, "Base");
}

// A cup with colliders on its own object and on child objects, one of them
// two levels down.
constexpr const char* kTumblingCup =
    R"({"name": "Cup", "position": [0, 2, 0], "rotation": [35, 10, 50],
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [0.9, 2, 0.9]}],
        "children": [{"name": "Base", "position": [0, -0.5, 0], "rotation": [0, 20, 0],
                      "components": [{"type": "BoxCollider", "size": [1, 0.2, 1]}],
                      "children": [{"name": "Rim", "position": [0.4, 1, 0], "scale": [1, 2, 1],
                                    "components": [{"type": "SphereCollider", "radius": 0.2}]}]}]})";

TEST_F(Physics3DTest, TumblingBodyKeepsItsShapeAndSettlesToSleep) {
  Load(std::string(kFloor) + "," + kTumblingCup);
  // One step first, so that the count read below already includes whatever building the start of
  // the scene needs.
  Step();
  Rigidbody& cup = Body("Cup");
  cup.SetVelocity({2, 0, 1});
  int built = cup.ShapeRebuildCount();
  // The version tells whether the transform was written to. Without that check an unchanged
  // rebuild count would also fit a cup that never moved.
  uint32_t version = game.Find("Cup")->GetTransform().Version();
  game.RunSeconds(1);
  EXPECT_NE(game.Find("Cup")->GetTransform().Version(), version);  // it did move
  // Moving the body moves its riders' transforms, but not within the body:
  // rebuilding would re-enter the body and forget its contacts every step.
  EXPECT_EQ(cup.ShapeRebuildCount(), built);
  // Eight seconds of frames at most; the wait ends as soon as the cup sleeps.
  EXPECT_TRUE(game.RunUntil([&] { return cup.IsSleeping(); }, 60 * 8)) << "a resting cup must fall asleep";
  EXPECT_EQ(cup.ShapeRebuildCount(), built);
  EXPECT_LT(Pos("Cup").y, 1.5f);
}

TEST_F(Physics3DTest, RiderMovedWithinItsBodyRebuildsTheShapeOnce) {
  Load(std::string(kFloor) + "," + kTumblingCup);
  game.RunSeconds(1);
  Rigidbody& cup = Body("Cup");
  int built = cup.ShapeRebuildCount();
  // A grandparent link changing moves the grandchild within the body too.
  game.Find("Base")->GetTransform().SetLocalPosition({0, -2, 0});
  // Half a second holds many steps, but one change to a rider must cost one rebuild, not one per
  // step.
  game.RunSeconds(0.5f);
  EXPECT_EQ(cup.ShapeRebuildCount(), built + 1);
  // A rider's scale counts as well as its place, since it changes the size of the collider within
  // the body.
  game.Find("Rim")->GetTransform().SetLocalScale({1, 1, 1});
  game.RunSeconds(0.5f);
  EXPECT_EQ(cup.ShapeRebuildCount(), built + 2);
  // The base's box went where its object went: pushed out of the floor, it
  // rests on it instead of hanging through it.
  game.RunSeconds(2);
  EXPECT_GT(Pos("Base").y, -0.3f);
}

// A pooled projectile leaves the world after its hit and comes back for the
// next shot: the second round finds Bullet's memory in the pool.
TEST_F(Physics3DTest, BodyReenteringTheWorldReusesBulletsMemory) {
  Load(std::string(kFloor) + "," + kTumblingCup);
  SceneObject& cup = *game.Find("Cup");
  // Leaves and re-enters at the same pose each time, so that both rounds fall and tumble alike and
  // ask for similar memory.
  auto round = [&] {
    cup.SetActive(false);
    cup.GetTransform().SetPositionAndRotation({0, 2, 0}, Quat::Euler({35, 10, 50}));
    cup.SetActive(true);
    game.RunSeconds(0.6f);  // falls, lands, tumbles
  };
  round();
  // Read after the first round, which may still need fresh memory from the system. The second
  // should live off what the first gave back.
  RecyclingPoolStats before = BulletMemoryStats();
  round();
  RecyclingPoolStats after = BulletMemoryStats();
  // Needed beside the next check: if Bullet did not use the pool at all, the count of system
  // allocations would stay the same too.
  EXPECT_GT(after.reusedBlocks, before.reusedBlocks) << "Bullet's allocations do not reach the pool";
  EXPECT_EQ(after.systemAllocations, before.systemAllocations);
}

TEST_F(Physics3DTest, DeactivatedBodyLeavesAndReturnsWhereItsTransformIs) {
  Load(std::string(kFloor) + "," + Ball("Ball", {0, 3, 0}));
  SceneObject& ball = *game.Find("Ball");
  ball.SetActive(false);
  game.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(ball.GetTransform().Position().y, 3);
  ball.GetTransform().SetPosition({2, 0.5f, 0});
  ball.SetActive(true);
  // Checked before any step: activation itself must take the body's place from the transform, not
  // from where the body was when it left.
  EXPECT_NEAR(Body("Ball").Position().x, 2, 1e-4f);
  game.RunSeconds(0.5f);
  EXPECT_NEAR(ball.GetTransform().Position().x, 2, 0.01f);
  // The ball was put back at its resting height of 0.5, so neither a leftover speed nor a fall
  // should move it.
  EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(Physics3DTest, MovedStaticColliderWakesAndPushesResters) {
  Load(std::string(kFloor) + "," + Ball("Ball", {0, 0.5f, 0}));
  game.RunSeconds(3);  // long enough to fall asleep
  // A sleeping body is not simulated, so unless the move wakes it the ball would stay hanging at
  // 0.5. Once awake it falls about 1.2 units in half a second, which brings it below zero.
  game.Find("Floor")->GetTransform().SetPosition({0, -3, 0});
  game.RunSeconds(0.5f);
  EXPECT_LT(Pos("Ball").y, 0);
}

TEST_F(Physics3DTest, SameInputGivesSameSimulationAndReports) {
  // Each run gets a game of its own, so nothing carries over from the first to the second. The
  // trace holds both the places and the order of the reports, so a different order of contacts
  // fails even if the balls end up in the same spots.
  auto run = [] {
    TestGame g{PhysicsOnlyOptions()};
    std::string objects = kFloor;
    // Stacked 1.1 apart and shifted sideways by 0.3 each, so the balls topple onto one another and
    // the outcome depends on many contacts.
    for (int i = 0; i < 6; ++i)
      objects += "," + Ball("B" + std::to_string(i), {0.3f * i, 1.0f + 1.1f * i, 0.1f * i});
    // Not ASSERT_TRUE, which returns without a value and so cannot be used in a lambda that
    // returns a string.
    EXPECT_TRUE(g.LoadSceneJson(Scene(objects)));
    g.RunSeconds(2);
    std::string trace;
    for (int i = 0; i < 6; ++i) {
      SceneObject* o = g.Find("B" + std::to_string(i));
      Vec3 p = o->GetTransform().Position();
      trace += std::to_string(p.x) + "," + std::to_string(p.y) + ";";
      for (auto& h : o->GetComponent<Recorder3D>()->collisions) trace += h.other + ";";
    }
    return trace;
  };
  EXPECT_EQ(run(), run());
}

TEST_F(Physics3DTest, TriggerOnMovingBodyMeetsStaticCollidersButNotItsOwnBody) {
  Load(R"({"name": "Sensor", "position": [0, 0, 0],
           "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.2},
                          {"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true}, {"type": "Recorder3D"}]},
          {"name": "Post", "position": [3, 0, 0],
           "components": [{"type": "BoxCollider", "size": [0.5, 2, 0.5]}, {"type": "Recorder3D"}]})");
  // The trigger's front is 0.5 ahead of the sensor and the post's face is at 2.75, so they meet
  // when the sensor passes 2.25. It goes on to 3.0, with its solid sphere inside the post.
  for (int i = 1; i <= 15; ++i) {
    Body("Sensor").MovePosition({0.2f * i, 0, 0});
    Step();
  }
  // The sensor's own sphere lies inside its trigger box from the start, but colliders of one body
  // are not reported to each other.
  EXPECT_EQ(Rec("Sensor").triggers, std::vector<std::string>{"Post"});
  EXPECT_EQ(Rec("Post").triggers, std::vector<std::string>{"Sensor"});
  EXPECT_TRUE(Rec("Sensor").collisions.empty());  // kinematic against static: no collision
}

TEST_F(Physics3DTest, JointDrivesBodyTowardTheInverseOfItsTarget) {
  Load(R"({"name": "Limb", "components": [{"type": "Rigidbody", "useGravity": false},
            {"type": "BoxCollider", "size": [1, 0.2, 0.2]},
            {"type": "ConfigurableJoint", "targetRotation": [0, 0, 30]}]})");
  game.RunSeconds(2);
  Quat now = game.Find("Limb")->GetTransform().Rotation();
  EXPECT_LT(Angle(now, Quat::Euler(0, 0, -30)), 3) << ToString(now);
  // A new target is followed from where the body is.
  game.FindComponent<ConfigurableJoint>("Limb")->targetRotation = Quat::Euler(0, 20, 0);
  game.RunSeconds(2);
  // Targets are measured from the pose the joint started in, not from the present one: the earlier
  // -30° about z has to be undone on the way to -20° about y.
  EXPECT_LT(Angle(game.Find("Limb")->GetTransform().Rotation(), Quat::Euler(0, -20, 0)), 3);
}

TEST_F(Physics3DTest, JointHoldsLimbToConnectedBodyUntilThatBodyGoes) {
  Load(R"({"id": "torso", "name": "Torso", "position": [0, 5, 0],
           "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 1, 1]}]},
          {"name": "Limb", "position": [1, 5, 0],
           "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.3},
                          {"type": "ConfigurableJoint", "connectedBody": {"ref": "torso"}}]})");
  game.RunSeconds(1);
  EXPECT_NEAR(Pos("Limb").y, 5, 0.1f);  // hangs on the torso instead of falling
  // Destroying the connected body must release the limb rather than leave it tied to something
  // gone. Falling freely from 5, it drops about 1.2 units in half a second.
  game.GetWorld().Destroy(*game.Find("Torso"));
  game.RunSeconds(0.5f);
  EXPECT_LT(Pos("Limb").y, 4);  // free now
}

TEST_F(Physics3DTest, JointWithoutBodyIsReportedAndHarmless) {
  Load(R"({"name": "Loose", "components": [{"type": "ConfigurableJoint"}]})");
  game.RunSeconds(0.1f);
  ASSERT_FALSE(game.Errors().empty());
  // The message has to name the object, since that is what leads the scene's author to the joint
  // that lacks a body.
  EXPECT_NE(game.Errors().back().find("Loose"), std::string::npos);
}

TEST_F(Physics3DTest, DegenerateInputIsClampedNotFatal) {
  // Each value is out of range in its own way: a zero scale, a negative mass and size, a capsule
  // shorter than its own diameter, and a direction that is no axis.
  Load(R"({"name": "Flat", "scale": [0, 1, 1], "components": [{"type": "Rigidbody", "mass": -3},
                                                              {"type": "BoxCollider", "size": [-1, 0, 1]}]},
          {"name": "Capsule", "position": [3, 0, 0],
           "components": [{"type": "Rigidbody"}, {"type": "CapsuleCollider", "radius": 1, "height": 0.5, "direction": 7}]})");
  // A single NaN taken into a velocity or position would spread through each later step, so both
  // calls must leave the body's place finite.
  Body("Flat").AddForce({std::nanf(""), 0, 0}, ForceMode::Impulse);
  Body("Flat").MovePosition({std::nanf(""), 0, 0});
  game.RunSeconds(0.2f);
  Vec3 p = Pos("Flat");
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_LT(Pos("Capsule").y, 0);  // still simulated
}

// A cup: a body with a sphere, and a box handle on a child object.
std::string CupWithHandle(const std::string& name, float x) {
  // The handle spans 0.6 to 1.0 from the cup's centre and the sphere ends at 0.5. A ray down at x
  // thus meets the sphere, and one at x + 0.8 meets the handle.
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 1, 0],
             "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.5}],
             "children": [{"name": ")" +
         name + R"(Handle", "position": [0.8, 0, 0],
                           "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]}]})";
}

// What a ray straight down at x meets: the collider's object, or "" for none.
std::string HitBelow(float x) {
  RaycastHit hit;
  if (!Physics::Raycast({{x, 5, 0}, {0, -1, 0}}, hit)) return "";
  return hit.collider->Owner().Name();
}

// A scene's bodies join the simulation built from all their colliders and
// placed where the scene put them before anything can look: a query made
// before the first step finds each collider there.
TEST_F(Physics3DTest, BodiesJustPutInPlayAreFoundWhereTheyStandBeforeTheFirstStep) {
  Load(CupWithHandle("Cup", 4));
  // Guards the point of the test: if loading had already run a step, the queries below would prove
  // nothing about the time before it.
  ASSERT_EQ(Steps(), 0);
  struct Case {
    float x;
    std::string hit;
  };
  for (const Case& c : {Case{4, "Cup"}, Case{4.8f, "CupHandle"}, Case{0, ""}})
    EXPECT_EQ(HitBelow(c.x), c.hit) << "ray at x = " << c.x;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({{4.8f, 5, 0}, {0, -1, 0}}, hit));
  // A collider on a child object belongs to the body of its parent.
  EXPECT_EQ(hit.collider->AttachedBody(), &Body("Cup"));
  // The top of the handle: the cup stands at height 1 and the handle is 0.4 tall.
  EXPECT_NEAR(hit.point.y, 1.2f, 1e-3f);
}

// Bodies leave in any order, each taking its own colliders and no others,
// whether it leaves before its first step, is deactivated or is destroyed.
TEST_F(Physics3DTest, BodiesLeavingTakeTheirOwnCollidersOnly) {
  Load(CupWithHandle("A", 0) + "," + CupWithHandle("B", 3) + "," + CupWithHandle("C", 6) + "," +
       CupWithHandle("D", 9));
  Physics3DSystem& sys = *Physics3DSystem::For(game.GetWorld());
  SceneObject* a = game.Find("A");
  SceneObject* c = game.Find("C");
  // A leaves before any step, B is destroyed after one, and C is deactivated later, so the bodies
  // go by different ways and not from the end of the list.
  a->SetActive(false);  // before it ever stepped
  Step();
  EXPECT_EQ(sys.SimulatedBodyCount(), 3u);
  game.GetWorld().Destroy(*game.Find("B"));
  Step();
  c->SetActive(false);
  Step();
  EXPECT_EQ(sys.SimulatedBodyCount(), 1u);
  // Each body enters Bullet as one object however many colliders it has, so D with its handle
  // counts once.
  EXPECT_EQ(sys.NativeWorld().getNumCollisionObjects(), 1);  // D alone
  // Probes both the sphere and the handle of each cup that left, since a collider left behind
  // would still be found by a ray.
  for (float x : {0.0f, 0.8f, 3.0f, 3.8f, 6.0f, 6.8f}) EXPECT_EQ(HitBelow(x), "") << "ray at x = " << x;
  EXPECT_EQ(HitBelow(9), "D");
  EXPECT_EQ(HitBelow(9.8f), "DHandle");

  // The ones that left come back whole.
  a->SetActive(true);
  c->SetActive(true);
  // No step has run since the two were activated, so coming back, like entering, takes effect at
  // once for counts and for queries.
  EXPECT_EQ(sys.SimulatedBodyCount(), 3u);
  EXPECT_EQ(HitBelow(0.8f), "AHandle");
  EXPECT_EQ(HitBelow(6), "C");
  EXPECT_EQ(sys.NativeWorld().getNumCollisionObjects(), 3);
}

// Text where a number belongs makes the whole load fail, and the error is found among the load
// errors rather than those of play.
TEST_F(Physics3DTest, BadFieldValueNamesTheField) {
  EXPECT_FALSE(game.LoadSceneJson(
      Scene(R"({"name": "Bad", "components": [{"type": "SphereCollider", "radius": "big"}]})")));
  ASSERT_FALSE(game.LoadErrors().empty());
  EXPECT_NE(game.LoadErrors()[0].find("radius"), std::string::npos) << game.LoadErrors()[0];
}

}  // namespace
}  // namespace pf::test
