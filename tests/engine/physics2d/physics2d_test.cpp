// 2D physics through the engine: bodies, interpolation, trigger areas,
// queries and the layer matrix, each shown on a tiny scene.
#include "core/physics/physics2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/fields/type_builder.h"
#include "core/time.h"
#include "engine/physics2d/box2d_memory.h"
#include "harness/physics_scene.h"

namespace pf::test {

// Records the trigger reports its object receives, as "enter:Other" etc.
class Recorder2D : public Component {
  PF_COMPONENT(Recorder2D)
 public:
  std::vector<std::string> events;
  int stays = 0;
  bool deactivateOtherOnEnter = false;
  void OnTriggerEnter2D(Collider2D& c) override {
    events.push_back("enter:" + c.Owner().Name());
    if (deactivateOtherOnEnter) c.Owner().SetActive(false);
  }
  void OnTriggerStay2D(Collider2D&) override { ++stays; }
  void OnTriggerExit2D(Collider2D& c) override { events.push_back("exit:" + c.Owner().Name()); }
};
PF_REGISTER_COMPONENT(Recorder2D, Component) {}

// Moves its object along x at a steady speed every frame, as a prop does.
class SlideX : public Component {
  PF_COMPONENT(SlideX)
 public:
  float speed = 0;
  void Update() override {
    Transform& t = Owner().GetTransform();
    Vec3 p = t.Position();
    t.SetPosition({p.x + speed * Time::DeltaTime(), p.y, p.z});
  }
};
PF_REGISTER_COMPONENT(SlideX, Component) { PF_FIELD(speed); }

namespace {

using Events = std::vector<std::string>;

std::string Vec(Vec2 p) { return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + ", 0]"; }

std::string Pearl(const std::string& name, Vec2 p, const std::string& body = "",
                  const std::string& layer = "Default") {
  return R"({"name": ")" + name + R"(", "layer": ")" + layer + R"(", "position": )" + Vec(p) +
         R"(, "components": [{"type": "Rigidbody2D")" + body +
         R"(}, {"type": "CircleCollider2D", "radius": 0.1}, {"type": "Recorder2D"}]})";
}

std::string Zone(const std::string& name, Vec2 p, Vec2 size, const std::string& layer = "Default") {
  return R"({"name": ")" + name + R"(", "layer": ")" + layer + R"(", "position": )" + Vec(p) +
         R"(, "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [)" +
         std::to_string(size.x) + "," + std::to_string(size.y) + R"(]}, {"type": "Recorder2D"}]})";
}

std::string Wall(const std::string& name, Vec2 p, Vec2 size, const std::string& layer = "Default") {
  return R"({"name": ")" + name + R"(", "layer": ")" + layer + R"(", "position": )" + Vec(p) +
         R"(, "components": [{"type": "BoxCollider2D", "size": [)" + std::to_string(size.x) + "," +
         std::to_string(size.y) + "]}]}";
}

using Physics2DTest = PhysicsSceneTest<Recorder2D, Rigidbody2D>;

TEST_F(Physics2DTest, BodyFallsUnderGravityKeepingItsDepth) {
  Load(R"({"name": "Pearl", "position": [1, 5, 3], "components": [{"type": "Rigidbody2D"},
          {"type": "CircleCollider2D", "radius": 0.1}]})");
  Step(25);  // 0.5 s
  Vec3 p = Pos("Pearl");
  EXPECT_NEAR(p.y, 5 - 0.5f * 9.81f * 0.25f, 0.15f);
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.z, 3);
}

TEST_F(Physics2DTest, InterpolationBlendsTheLastTwoStepPoses) {
  Load(Pearl("Smooth", {0, 0},
             R"(, "gravityScale": 0, "interpolation": "Interpolate", "initialVelocity": [5, 0])") +
       "," + Pearl("Raw", {0, 2}, R"(, "gravityScale": 0, "initialVelocity": [5, 0])"));
  Step(3);
  Vec2 pos;
  float angle;
  ASSERT_TRUE(Body("Smooth").DrawPose(0.5f, pos, angle));
  float now = Body("Smooth").Position().x;
  EXPECT_NEAR(pos.x, now - 0.5f * 5 * 0.02f, 1e-4f);  // halfway between the last two steps
  ASSERT_TRUE(Body("Smooth").DrawPose(1.0f, pos, angle));
  EXPECT_NEAR(pos.x, now, 1e-5f);
  EXPECT_FALSE(Body("Raw").DrawPose(0.5f, pos, angle));  // drawn as the transform is
  Body("Raw").SetInterpolation(Interpolation2D::Extrapolate);
  ASSERT_TRUE(Body("Raw").DrawPose(0.5f, pos, angle));
  EXPECT_NEAR(pos.x, Body("Raw").Position().x + 0.5f * 0.02f * 5, 1e-4f);
}

TEST_F(Physics2DTest, PearlFallingThroughAreaReportsEnterStaysAndExitToBoth) {
  Load(Zone("Gate", {0, 0}, {4, 0.5f}) + "," + Pearl("Pearl", {0, 1}));
  game.RunSeconds(1.5f);
  EXPECT_EQ(Rec("Gate").events, (Events{"enter:Pearl", "exit:Pearl"}));
  EXPECT_EQ(Rec("Pearl").events, (Events{"enter:Gate", "exit:Gate"}));
  EXPECT_GT(Rec("Gate").stays, 0);
  EXPECT_EQ(Rec("Gate").stays, Rec("Pearl").stays);
}

TEST_F(Physics2DTest, RestingBodyInsideReportsStayEveryStepEvenAsleep) {
  Load(Zone("Area", {0, 0.5f}, {4, 2}) + "," + Wall("Floor", {0, -0.5f}, {6, 1}) + "," +
       Pearl("Pearl", {0, 0.2f}));
  game.RunSeconds(3);  // the pearl settles and may sleep
  int before = Rec("Area").stays;
  Step(10);
  EXPECT_EQ(Rec("Area").stays - before, 10);
  EXPECT_EQ(Rec("Area").events, Events{"enter:Pearl"});
}

// A pearl with a second circle on a child object, floating.
std::string TwinPearl(const std::string& name, float x) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 1, 0],
             "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.2}],
             "children": [{"name": ")" +
         name + R"(Twin", "position": [0.5, 0, 0],
                           "components": [{"type": "CircleCollider2D", "radius": 0.2}]}]})";
}

// Bodies leave in any order, each taking its own colliders and no others,
// whether it is deactivated or destroyed; what is left still collides.
TEST_F(Physics2DTest, BodiesLeavingTakeTheirOwnCollidersOnly) {
  Load(TwinPearl("A", 0) + "," + TwinPearl("B", 2) + "," + TwinPearl("C", 4) + "," + TwinPearl("D", 6));
  auto found = [](float x) {
    std::vector<Collider2D*> out;
    Physics2D::OverlapCircleAll({x, 1}, 0.05f, LayerMask::All(), out);
    return out.empty() ? std::string() : out[0]->Owner().Name();
  };
  Step();
  game.GetWorld().Destroy(*game.Find("A"));
  game.Find("C")->SetActive(false);
  Step();
  for (float x : {0.0f, 0.5f, 4.0f, 4.5f}) EXPECT_EQ(found(x), "") << "at x = " << x;
  EXPECT_EQ(found(2.5f), "BTwin");
  EXPECT_EQ(found(6), "D");
  EXPECT_EQ(found(6.5f), "DTwin");
  EXPECT_EQ(game.FindComponent<CircleCollider2D>("DTwin")->AttachedBody(), &Body("D"));

  // B's twin still rides on B: pushed, the pair moves as one.
  Body("B").SetVelocity({0, -1});
  Step(25);  // half a metre down
  EXPECT_EQ(found(2.5f), "");
  EXPECT_NEAR(game.Find("BTwin")->GetTransform().Position().y, Pos("B").y, 1e-4f);
  EXPECT_NEAR(Pos("B").y, 0.5f, 0.02f);
}

struct LeaveCase {
  const char* name;
  bool destroy;
};

class LeaveTest : public Physics2DTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, BodyLeavingTheWorldInsideReportsExitOnce) {
  Load(Zone("Area", {0, 0}, {4, 4}) + "," + Pearl("Pearl", {0, 0}, R"(, "gravityScale": 0)"));
  Step(2);
  ASSERT_EQ(Rec("Area").events, Events{"enter:Pearl"});
  SceneObject& pearl = *game.Find("Pearl");
  if (GetParam().destroy)
    game.GetWorld().Destroy(pearl);
  else
    pearl.SetActive(false);
  Step(3);
  EXPECT_EQ(Rec("Area").events, (Events{"enter:Pearl", "exit:Pearl"}));
  int stays = Rec("Area").stays;
  Step(2);
  EXPECT_EQ(Rec("Area").stays, stays);  // nobody inside any more
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveTest,
                         ::testing::Values(LeaveCase{"Deactivated", false}, LeaveCase{"Destroyed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics2DTest, HandlerDeactivatingTheBodyGetsItsExitAndItComesBackInside) {
  Load(Zone("Area", {0, 0}, {4, 4}) + "," + Pearl("Pearl", {0, 0}, R"(, "gravityScale": 0)"));
  SceneObject* pearl = game.Find("Pearl");
  Rec("Area").deactivateOtherOnEnter = true;
  Step(2);
  EXPECT_EQ(Rec("Area").events, (Events{"enter:Pearl", "exit:Pearl"}));
  Rec("Area").deactivateOtherOnEnter = false;
  pearl->SetActive(true);
  Step(2);
  EXPECT_EQ(Rec("Area").events, (Events{"enter:Pearl", "exit:Pearl", "enter:Pearl"}));
}

TEST_F(Physics2DTest, StaticColliderRidesOnItsMovedParent) {
  Load(R"({"name": "Cup", "position": [0, 0, 0], "children": [
            {"name": "Holder", "position": [0, 0, 0],
             "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1]}, {"type": "Recorder2D"}]}]},)" +
       Pearl("Pearl", {5, 0}, R"(, "gravityScale": 0)"));
  Step(2);
  EXPECT_TRUE(Rec("Holder").events.empty());
  game.Find("Cup")->GetTransform().SetPosition({5, 0, 0});
  Step(2);
  EXPECT_EQ(Rec("Holder").events, Events{"enter:Pearl"});
  std::vector<Collider2D*> out;
  EXPECT_EQ(Physics2D::OverlapCircleAll({5, 0.05f}, 0.01f, LayerMask::All(), out),
            2);  // the area is there now
}

TEST_F(Physics2DTest, NoCollidePairsPassThroughWhileOthersStop) {
  struct Case {
    const char* pearlLayer;
    bool stopped;
  };
  for (Case c : {Case{"Board", true}, Case{"3D", false}}) {
    TestGame g{PhysicsOnlyOptions()};
    ASSERT_TRUE(g.LoadSceneJson(
        Scene(Wall("Floor", {0, -0.5f}, {6, 1}, "Board") + "," + Pearl("Pearl", {0, 1}, "", c.pearlLayer))));
    g.RunSeconds(1);
    float y = g.Find("Pearl")->GetTransform().Position().y;
    if (c.stopped)
      EXPECT_NEAR(y, 0.1f, 0.03f) << c.pearlLayer;
    else
      EXPECT_LT(y, -1) << c.pearlLayer;
  }
}

// Colliders for the queries: a pearl at the origin, a trigger at 1, a "Board" wall at 3.
class Query2DTest : public Physics2DTest {
 protected:
  void SetUp() override {
    Load(Pearl("Pearl", {0, 0}, R"(, "gravityScale": 0)") + "," + Zone("Zone", {1, 0}, {0.5f, 0.5f}) + "," +
         Wall("Wall", {3, 0}, {1, 2}, "Board"));
  }
  static LayerMask Only(int layer) { return LayerMask::Of(layer); }
};

TEST_F(Query2DTest, CircleOverlapFindsCollidersAtAnyDepthOnTheMask) {
  std::vector<Collider2D*> out;
  auto names = [&] {
    std::string s;
    for (Collider2D* c : out) s += c->Owner().Name() + " ";
    return s;
  };
  struct Case {
    Vec2 center;
    float radius;
    LayerMask mask;
    std::string expected;
  };
  const Case cases[] = {
      {{0, 0}, 0.05f, LayerMask::All(), "Pearl "},           // wholly inside
      {{1, 0}, 2.6f, LayerMask::All(), "Pearl Zone Wall "},  // creation order
      {{1, 0}, 2.6f, Only(11), "Wall "},                     // "Board" only
      {{1, 0}, 0.5f, LayerMask::All(), "Zone "},
      {{10, 10}, 1, LayerMask::All(), ""},
      {{0, 0}, -1, LayerMask::All(), ""},
  };
  for (const Case& c : cases) {
    Physics2D::OverlapCircleAll(c.center, c.radius, c.mask, out);
    EXPECT_EQ(names(), c.expected) << c.center.x << "," << c.radius;
  }
}

TEST_F(Query2DTest, RaycastReturnsFirstColliderOnTheMask) {
  struct Case {
    Vec2 origin;
    float distance;
    LayerMask mask;
    const char* expected;
    float at;
  };
  const Case cases[] = {
      {{-2, 0}, 0, LayerMask::All(), "Pearl", 1.9f},  // 0: no limit
      {{0.5f, 0}, 100, LayerMask::All(), "Zone", 0.25f},
      {{0.5f, 0}, 100, Only(11), "Wall", 2.0f},
      {{0.5f, 0}, 1, Only(11), nullptr, 0},            // too short
      {{0.5f, 5}, 100, LayerMask::All(), nullptr, 0},  // passes above everything
  };
  for (const Case& c : cases) {
    RaycastHit2D hit = Physics2D::Raycast(c.origin, {1, 0}, c.distance, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.origin.x;
      continue;
    }
    ASSERT_TRUE(hit) << c.expected;
    EXPECT_EQ(hit.collider->Owner().Name(), c.expected);
    EXPECT_NEAR(hit.distance, c.at, 1e-3f) << c.expected;
  }
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}));  // no direction
}

TEST_F(Physics2DTest, ImpulseChangesVelocityByImpulseOverMass) {
  Load(Pearl("Pearl", {0, 0}, R"(, "gravityScale": 0, "mass": 2)"));
  Body("Pearl").AddForce({4, 2}, ForceMode2D::Impulse);
  EXPECT_NEAR(Body("Pearl").Velocity().x, 2, 1e-4f);
  EXPECT_NEAR(Body("Pearl").Velocity().y, 1, 1e-4f);
}

TEST_F(Physics2DTest, SameInputGivesSameSimulationAndReports) {
  auto run = [] {
    TestGame g{PhysicsOnlyOptions()};
    std::string objects = Zone("Area", {0, 0}, {3, 0.5f}) + "," + Wall("Floor", {0, -2}, {6, 1});
    for (int i = 0; i < 30; ++i)
      objects += "," + Pearl("P" + std::to_string(i), {-1 + 0.07f * i, 1 + 0.25f * (i % 5)});
    EXPECT_TRUE(g.LoadSceneJson(Scene(objects)));
    g.RunSeconds(2);
    std::string trace;
    for (const auto& e : g.FindComponent<Recorder2D>("Area")->events) trace += e + ";";
    for (int i = 0; i < 30; ++i)
      trace += std::to_string(g.Find("P" + std::to_string(i))->GetTransform().Position().y) + ";";
    return trace;
  };
  EXPECT_EQ(run(), run());
}

// A pile big enough that the solver's fixed scratch stack overflows every
// step: Box2D then asks the heap, and that memory must come back round.
TEST_F(Physics2DTest, BigPileReusesBox2DScratchInsteadOfTheHeap) {
  constexpr int kPearls = 420;
  std::string objects = Wall("Floor", {0, -0.5f}, {3, 1}) + "," + Wall("Left", {-1.3f, 4}, {0.2f, 10}) + "," +
                        Wall("Right", {1.3f, 4}, {0.2f, 10});
  for (int i = 0; i < kPearls; ++i)
    objects += R"(,{"name": "P)" + std::to_string(i) + R"(", "position": )" +
               Vec({-1.1f + 0.205f * (i % 11) + 0.01f * (i / 11 % 2), 0.11f + 0.205f * (i / 11)}) +
               R"(, "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.1}]})";
  Load(objects);
  Step(60);  // the pile forms: the pool meets the sizes it needs
  std::vector<Rigidbody2D*> pearls;
  for (int i = 0; i < kPearls; ++i)
    pearls.push_back(game.FindComponent<Rigidbody2D>("P" + std::to_string(i)));
  RecyclingPoolStats before = Box2DMemoryStats();
  // A hit throws the pile up; it falls and forms again.
  for (Rigidbody2D* p : pearls) p->SetVelocity({0, 2});
  Step(30);
  RecyclingPoolStats after = Box2DMemoryStats();
  EXPECT_GT(after.reusedBlocks, before.reusedBlocks + 20) << "Box2D's allocations do not reach the pool";
  EXPECT_EQ(after.systemAllocations, before.systemAllocations);
}

TEST_F(Physics2DTest, DegenerateShapesAreHandledWithoutCrash) {
  Load(R"({"name": "Odd", "components": [{"type": "Rigidbody2D", "mass": 0},
            {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0]]},
            {"type": "EdgeCollider2D", "points": [[0, 0]]},
            {"type": "CircleCollider2D", "radius": -1}]})");
  game.RunSeconds(0.2f);
  Vec3 p = Pos("Odd");
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(Physics2DTest, BadFieldValueNamesTheField) {
  EXPECT_FALSE(game.LoadSceneJson(
      Scene(R"({"name": "Bad", "components": [{"type": "CircleCollider2D", "radius": [1]}]})")));
  ASSERT_FALSE(game.LoadErrors().empty());
  EXPECT_NE(game.LoadErrors()[0].find("radius"), std::string::npos) << game.LoadErrors()[0];
}

// ------------------------------------------------------------ the sweep of fast bodies

// A pearl shot along x at a wall: a bullet body never ends up behind it,
// whatever the wall's thickness or kind; a plain body at the same speed
// passes a thin wall (which shows the setting is what stops it).
TEST_F(Physics2DTest, BulletBodyNeverTunnelsThroughSolidColliders) {
  struct Case {
    const char* name;
    float thickness;
    float speed;
    bool bullet;
    const char* wallBody;  // "" (static collider), or a Rigidbody2D's fields
    bool passes;
  };
  const Case cases[] = {
      {"thin static wall, fast", 0.05f, 80, true, "", false},
      {"thick static wall, very fast", 0.6f, 200, true, "", false},
      {"thin kinematic wall", 0.05f, 80, true, R"({"type": "Rigidbody2D", "bodyType": "Kinematic"})", false},
      {"plain body through a thin wall", 0.05f, 80, false, "", true},
  };
  for (const Case& c : cases) {
    TestGame g{PhysicsOnlyOptions()};
    std::string wall = R"({"name": "Wall", "position": [2, 0, 0], "components": [)" +
                       std::string(c.wallBody) + (c.wallBody[0] ? "," : "") +
                       R"({"type": "BoxCollider2D", "size": [)" + std::to_string(c.thickness) + R"(, 4]}]})";
    std::string body = R"(, "gravityScale": 0, "initialVelocity": [)" + std::to_string(c.speed) + ", 0]" +
                       (c.bullet ? R"(, "bullet": true)" : "");
    ASSERT_TRUE(g.LoadSceneJson(Scene(wall + "," + Pearl("Pearl", {0, 0}, body))));
    g.RunSeconds(0.3f);
    float x = g.Find("Pearl")->GetTransform().Position().x;
    EXPECT_EQ(x > 2, c.passes) << c.name << ": x = " << x;
  }
}

// The sweep's geometry follows the scene: a wall that appears stops a
// bullet, one that went away no longer does.
TEST_F(Physics2DTest, SweepSeesWallsAddedAndRemovedDuringPlay) {
  struct Case {
    const char* name;
    bool wallAtStart;
    bool wallInFlight;
    bool passes;
  };
  for (Case c : {Case{"added", false, true, false}, Case{"removed", true, false, true}}) {
    TestGame g{PhysicsOnlyOptions()};
    ASSERT_TRUE(g.LoadSceneJson(
        Scene(R"({"name": "Wall", "active": )" + std::string(c.wallAtStart ? "true" : "false") +
              R"(, "position": [6, 0, 0], "components": [{"type": "BoxCollider2D", "size": [0.05, 4]}]},)" +
              Pearl("Pearl", {0, 0}, R"(, "gravityScale": 0, "bullet": true, "initialVelocity": [2, 0])"))));
    g.RunSeconds(0.2f);  // well before the wall, slowly
    ASSERT_LT(g.Find("Pearl")->GetTransform().Position().x, 1);
    SceneObject* wall = nullptr;
    for (SceneObject* o : g.GetWorld().Objects())
      if (o->Name() == "Wall") wall = o;
    ASSERT_NE(wall, nullptr);
    wall->SetActive(c.wallInFlight);
    g.FindComponent<Rigidbody2D>("Pearl")->SetVelocity({100, 0});
    g.RunSeconds(0.3f);
    float x = g.Find("Pearl")->GetTransform().Position().x;
    EXPECT_EQ(x > 6, c.passes) << c.name << ": x = " << x;
  }
}

// A solid collider moved by game code every frame (a shelf on a sliding
// prop) is carried by the step as a kinematic body: what rests on it rides
// along, and when it stops it stands exactly where its object is.
TEST_F(Physics2DTest, SolidColliderMovedEveryFrameCarriesWhatRestsOnIt) {
  Load(R"({"name": "Shelf", "position": [0, 0, 0], "components": [
            {"type": "BoxCollider2D", "size": [3, 0.5], "friction": 1}, {"type": "SlideX", "speed": 2}]},)" +
       Pearl("Pearl", {0, 0.36f}, R"(, "fixedRotation": true)"));
  game.RunSeconds(1.0f);
  float shelfX = Pos("Shelf").x;
  EXPECT_NEAR(shelfX, 2, 0.1f);
  // Friction has brought the pearl up to the shelf's speed (which, stepped
  // at 50 Hz from 60 Hz frames, is 1.67 or 3.33 units a second in a given
  // step), and it is still on it.
  float vx = Body("Pearl").Velocity().x;
  EXPECT_TRUE(vx > 1.5f && vx < 3.5f) << "a shelf re-placed under the pearl does not carry it: " << vx;
  EXPECT_NEAR(Pos("Pearl").x, shelfX, 1.0f);
  EXPECT_GT(Pos("Pearl").y, 0.2f);
  game.FindComponent<SlideX>("Shelf")->speed = 0;
  game.RunSeconds(0.5f);
  std::vector<Collider2D*> out;
  Vec3 shelf = Pos("Shelf");
  // The collider is where the object is: its edges are found at the object's edges.
  EXPECT_EQ(Physics2D::OverlapCircleAll({shelf.x + 1.45f, shelf.y}, 0.01f, LayerMask::All(), out), 1);
  EXPECT_EQ(Physics2D::OverlapCircleAll({shelf.x + 1.6f, shelf.y}, 0.01f, LayerMask::All(), out), 0);
}

// A trigger area that moves every frame keeps its overlaps: a body inside
// it is entered once and never left.
TEST_F(Physics2DTest, TriggerMovedEveryFrameKeepsWhatIsInside) {
  Load(R"({"name": "Area", "position": [0, 0, 0], "components": [
            {"type": "BoxCollider2D", "isTrigger": true, "size": [4, 4]}, {"type": "Recorder2D"},
            {"type": "SlideX", "speed": 0.5}]},)" +
       Pearl("Pearl", {0, 0}, R"(, "gravityScale": 0)"));
  game.RunSeconds(1.0f);
  EXPECT_EQ(Rec("Area").events, Events{"enter:Pearl"});
}

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// Every value is inside the load bounds, but twelve parents scaled by 10,000
// place the body beyond any float: the body is held at the world's edge and
// the game runs on instead of the physics library asserting.
TEST_F(Physics2DTest, APoseComposedBeyondTheBoundsIsHeldAtTheEdge) {
  std::string chain;
  for (int i = 0; i < 12; ++i)
    chain += R"({"name": "L", "scale": 10000, "position": [100000, 0, 0], "children": [)";
  chain += R"({"name": "Far", "position": [100000, 100000, 0],
               "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D"}]})";
  for (int i = 0; i < 12; ++i) chain += "]}";
  Load(chain);
  game.RunSeconds(0.2f);
  ASSERT_NE(game.Find("Far"), nullptr);
  std::string all;
  for (const std::string& e : game.Errors()) all += e + "\n";
  EXPECT_NE(all.find("Physics2D: 'Far' is placed beyond the world's bounds (±1000000)"), std::string::npos)
      << all;
}

}  // namespace
}  // namespace pf::test
