// Resting bodies: taken out of the 2D simulation where they stopped, they
// hold up what lands on them, keep their trigger areas, and wake when
// something pushes, moves or sweeps into them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/fields/type_builder.h"
#include "core/physics/physics2d.h"
#include "core/project.h"
#include "harness/physics_scene.h"

namespace pf::test {

// Counts the trigger reports its object receives.
class AreaLog2D : public Component {
  PF_COMPONENT(AreaLog2D)
 public:
  std::vector<std::string> events;
  int stays = 0;
  void OnTriggerEnter2D(Collider2D& c) override { events.push_back("enter:" + c.Owner().Name()); }
  void OnTriggerStay2D(Collider2D&) override { ++stays; }
  void OnTriggerExit2D(Collider2D& c) override { events.push_back("exit:" + c.Owner().Name()); }
};
PF_REGISTER_COMPONENT(AreaLog2D, Component) {}

namespace {

using Events = std::vector<std::string>;
constexpr float kRadius = 0.1f;

std::string At(float x, float y) { return "[" + std::to_string(x) + "," + std::to_string(y) + ", 0]"; }

std::string Object(const std::string& name, float x, float y, const std::string& components) {
  return R"({"name": ")" + name + R"(", "position": )" + At(x, y) + R"(, "components": [)" + components +
         "]}";
}

std::string Box(float w, float h, bool trigger = false) {
  return R"({"type": "BoxCollider2D", "isTrigger": )" + std::string(trigger ? "true" : "false") +
         R"(, "size": [)" + std::to_string(w) + "," + std::to_string(h) + "]}";
}

std::string Ball(const std::string& body = "") {
  return R"({"type": "Rigidbody2D")" + body + R"(}, {"type": "CircleCollider2D", "radius": 0.1})";
}

// A floor with a collecting area over it, 6 wide.
std::string Tray() {
  return Object("Floor", 0, -0.5f, Box(8, 1)) + "," +
         Object("Area", 0, 1, Box(6, 2, true) + R"(, {"type": "AreaLog2D"})");
}

class Resting2DTest : public PhysicsSceneTest<AreaLog2D, Rigidbody2D> {
 protected:
  // Runs until every body named has stopped (or gives up after 5 s).
  void Settle(const std::vector<const char*>& names) {
    Step();
    for (int i = 0; i < 250; ++i) {
      bool still = true;
      for (const char* n : names) still = still && Body(n).Velocity().Length() < 1e-3f;
      if (still) return;
      Step();
    }
  }
};

TEST_F(Resting2DTest, ARestingBodyStaysPutAndKeepsItsAreaWithoutStaysOrExit) {
  Load(Tray() + "," + Object("Pearl", 0, kRadius + 0.05f, Ball()));
  Settle({"Pearl"});
  ASSERT_EQ(Rec("Area").events, Events{"enter:Pearl"});
  Vec3 before = Pos("Pearl");
  Body("Pearl").Rest();
  ASSERT_TRUE(Body("Pearl").IsResting());
  EXPECT_TRUE(Body("Pearl").IsInsideArea(*game.FindComponent<Collider2D>("Area")));
  int stays = Rec("Area").stays;
  Step(30);
  EXPECT_EQ(Rec("Area").stays, stays) << "no stays while it rests";
  EXPECT_EQ(Rec("Area").events, Events{"enter:Pearl"}) << "resting is not leaving";
  EXPECT_EQ(Pos("Pearl").x, before.x);
  EXPECT_EQ(Pos("Pearl").y, before.y);
  EXPECT_EQ(Body("Pearl").Velocity().Length(), 0);
  EXPECT_EQ(Body("Pearl").bodyType, BodyType2D::Dynamic) << "its own type is untouched";

  Body("Pearl").Wake();
  Step(5);
  EXPECT_FALSE(Body("Pearl").IsResting());
  EXPECT_EQ(Rec("Area").events, Events{"enter:Pearl"}) << "waking inside is not entering again";
  EXPECT_EQ(Rec("Area").stays, stays + 5) << "stays resume at once";
  EXPECT_NEAR(Body("Pearl").Velocity().Length(), 0, 0.05f);  // it woke where it lay, at rest
}

TEST_F(Resting2DTest, BodiesDroppedOnARestingRowStayOnTopOfIt) {
  // A row of resting pearls, then fast pearls dropped onto it from high up.
  std::string objects = Tray();
  std::vector<std::string> row;
  for (int i = 0; i < 25; ++i) {
    row.push_back("Row" + std::to_string(i));
    objects += "," + Object(row.back(), -2.4f + i * 2 * kRadius, kRadius, Ball());
  }
  for (int i = 0; i < 10; ++i)
    objects += "," + Object("Drop" + std::to_string(i), -1.8f + i * 0.4f, 6 + 0.3f * i,
                            Ball(R"(, "bullet": true, "initialVelocity": [0, -15])"));
  Load(objects);
  Step();
  std::vector<float> restY;
  for (const std::string& n : row) {
    Body(n.c_str()).Rest();
    restY.push_back(Pos(n.c_str()).y);
  }
  game.RunSeconds(3);
  for (size_t i = 0; i < row.size(); ++i) {
    ASSERT_TRUE(Body(row[i].c_str()).IsResting()) << row[i] << ": bodies landing on it do not wake it";
    EXPECT_EQ(Pos(row[i].c_str()).y, restY[i]) << row[i] << " was moved";
  }
  for (int i = 0; i < 10; ++i) {
    std::string n = "Drop" + std::to_string(i);
    Vec3 p = Pos(n.c_str());
    EXPECT_GT(p.y, 2 * kRadius) << n << " fell through the resting row";
    EXPECT_LT(p.y, 5 * kRadius) << n << " did not land";
    for (const std::string& r : row) {
      Vec3 q = Pos(r.c_str());
      float gap = std::hypot(p.x - q.x, p.y - q.y) - 2 * kRadius;
      EXPECT_GT(gap, -0.1f * kRadius) << n << " sinks into " << r;
    }
  }
}

TEST_F(Resting2DTest, APushOrAVelocityWakesARestingBody) {
  Load(Tray() + "," + Object("A", -1, kRadius, Ball()) + "," + Object("B", 1, kRadius, Ball()));
  Step();
  Body("A").Rest();
  Body("B").Rest();
  Body("A").AddForce({2, 2}, ForceMode2D::Impulse);
  Body("B").SetVelocity({0, 3});
  EXPECT_FALSE(Body("A").IsResting());
  EXPECT_FALSE(Body("B").IsResting());
  Step(5);
  EXPECT_GT(Pos("A").x, -1 + 0.05f);
  EXPECT_GT(Pos("B").y, kRadius + 0.05f);
}

// What sweeps along the floor into the left half of a resting row: a
// kinematic body, or a plain collider whose object a component moves every
// frame (a cup's container riding its cup). "SlideX" is the physics tests'
// mover.
struct Mover {
  const char* name;
  std::string components;
};

class MoverTest : public Resting2DTest, public ::testing::WithParamInterface<Mover> {};

TEST_P(MoverTest, AMovingSolidColliderWakesWhatItSweepsIntoAndNothingElse) {
  std::string objects =
      Tray() + "," + Object("Blade", -3, 0.3f, GetParam().components + "," + Box(0.2f, 0.5f));
  for (int i = 0; i < 10; ++i) objects += "," + Object("P" + std::to_string(i), i * 0.3f, kRadius, Ball());
  Load(objects);
  Step();
  for (int i = 0; i < 10; ++i) Body(("P" + std::to_string(i)).c_str()).Rest();
  Step(45);  // the blade's front reaches x = 0.5 or so
  EXPECT_FALSE(Body("P0").IsResting());
  EXPECT_FALSE(Body("P1").IsResting());
  EXPECT_TRUE(Body("P9").IsResting());
  EXPECT_TRUE(Body("P8").IsResting());
  EXPECT_GT(Pos("P0").x, 0.1f) << "woken, it is pushed like any body";
}

INSTANTIATE_TEST_SUITE_P(
    Movers, MoverTest,
    ::testing::Values(Mover{"KinematicBody",
                            R"({"type": "Rigidbody2D", "bodyType": "Kinematic", "initialVelocity": [4, 0]})"},
                      Mover{"CarriedCollider", R"({"type": "SlideX", "speed": 4})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Resting2DTest, ARestingBodyMovedOutOfItsAreaWakesAndLeavesOnce) {
  Load(Tray() + "," + Object("Pearl", 0, kRadius, Ball()));
  Step(2);
  Body("Pearl").Rest();
  Step(2);
  game.Find("Pearl")->GetTransform().SetPosition({0, 10, 0});
  Step(3);
  EXPECT_FALSE(Body("Pearl").IsResting());
  EXPECT_EQ(Rec("Area").events, (Events{"enter:Pearl", "exit:Pearl"}));
}

struct LeaveWhileResting {
  const char* name;
  bool destroy;
};

class LeaveWhileRestingTest : public Resting2DTest,
                              public ::testing::WithParamInterface<LeaveWhileResting> {};

TEST_P(LeaveWhileRestingTest, ARestingBodyLeavingTheWorldExitsOnceAndComesBackAsItWas) {
  Load(Tray() + "," + Object("Pearl", 0, kRadius, Ball()));
  Step(2);
  Body("Pearl").Rest();
  Step(2);
  SceneObject& pearl = *game.Find("Pearl");
  if (GetParam().destroy) {
    game.GetWorld().Destroy(pearl);
    Step(2);
    EXPECT_EQ(Rec("Area").events, (Events{"enter:Pearl", "exit:Pearl"}));
    return;
  }
  pearl.SetActive(false);
  Step(2);
  EXPECT_EQ(Rec("Area").events, (Events{"enter:Pearl", "exit:Pearl"}));
  // A pool hands it out again: a plain dynamic body, inside once more.
  pearl.GetTransform().SetPosition({1, 0.5f, 0});
  pearl.SetActive(true);
  Step(30);
  EXPECT_FALSE(Body("Pearl").IsResting());
  EXPECT_LT(Pos("Pearl").y, 0.5f) << "it falls again";
  EXPECT_EQ(Rec("Area").events, (Events{"enter:Pearl", "exit:Pearl", "enter:Pearl"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveWhileRestingTest,
                         ::testing::Values(LeaveWhileResting{"Deactivated", false},
                                           LeaveWhileResting{"Destroyed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Which bodies are held up so that they cannot roll off: on the floor, in
// the nest of two below it; not on the top of one ball.
struct HeldUpCase {
  const char* name;
  std::string objects;  // "Top" is the body asked
  bool heldUp;
};

class HeldUpTest : public Resting2DTest, public ::testing::WithParamInterface<HeldUpCase> {};

TEST_P(HeldUpTest, ABodyIsHeldUpOnlyWhenItCannotRollOff) {
  Load(GetParam().objects);
  for (const char* n : {"Below", "Left", "Right"})
    if (game.Find(n)) Body(n).Rest();
  Step(3);
  EXPECT_EQ(Body("Top").IsHeldUp(), GetParam().heldUp);
}

INSTANTIATE_TEST_SUITE_P(
    Supports, HeldUpTest,
    ::testing::Values(
        HeldUpCase{"OnTheFloor", Tray() + "," + Object("Top", 0, kRadius, Ball()), true},
        HeldUpCase{
            "OnTheTopOfOneBall",
            Tray() + "," + Object("Below", 0, kRadius, Ball()) + "," + Object("Top", 0, 3 * kRadius, Ball()),
            false},
        HeldUpCase{"InTheNestOfTwo",
                   Tray() + "," + Object("Left", -kRadius, kRadius, Ball()) + "," +
                       Object("Right", kRadius, kRadius, Ball()) + "," +
                       Object("Top", 0, kRadius + 1.73f * kRadius, Ball()),
                   true},
        HeldUpCase{"InTheCornerOfAWallAndABall",
                   Tray() + "," + Object("Wall", -0.5f, 1, Box(0.4f, 2)) + "," +
                       Object("Right", -0.3f + 2 * kRadius, kRadius, Ball()) + "," +
                       Object("Top", -0.3f + kRadius * 0.3f, kRadius + 1.6f * kRadius, Ball()),
                   true},
        // A square pack: one straight under it, its row's neighbours beside it.
        HeldUpCase{"OnOneBallBetweenTwoBesideIt",
                   Tray() + "," + Object("Below", 0, kRadius, Ball()) + "," +
                       Object("Left", -1.96f * kRadius, 3 * kRadius, Ball()) + "," +
                       Object("Right", 1.96f * kRadius, 3 * kRadius, Ball()) + "," +
                       Object("Top", 0, 3 * kRadius, Ball()),
                   true},
        HeldUpCase{"OnOneBallWithOneBesideIt",
                   Tray() + "," + Object("Below", 0, kRadius, Ball()) + "," +
                       Object("Left", -1.96f * kRadius, 3 * kRadius, Ball()) + "," +
                       Object("Top", 0, 3 * kRadius, Ball()),
                   false},
        // Rolling off to the left starts sideways, into the one above on that side.
        HeldUpCase{"OnOneBallUnderOneAboveToEachSide",
                   Tray() + "," + Object("Below", 0, kRadius, Ball()) + "," +
                       Object("Left", -1.2f * kRadius, 4.55f * kRadius, Ball()) + "," +
                       Object("Right", 1.2f * kRadius, 4.55f * kRadius, Ball()) + "," +
                       Object("Top", 0, 3 * kRadius, Ball()),
                   true},
        HeldUpCase{"OnOneBallUnderOneStraightAbove",
                   Tray() + "," + Object("Below", 0, kRadius, Ball()) + "," +
                       Object("Left", 0, 5 * kRadius, Ball()) + "," + Object("Top", 0, 3 * kRadius, Ball()),
                   false},
        HeldUpCase{"InTheAir", Tray() + "," + Object("Top", 0, 3, Ball(R"(, "gravityScale": 0)")), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Resting2DTest, OnlyADynamicBodyInTheWorldRests) {
  Load(Tray() + "," + Object("Kinematic", 0, 3, Ball(R"(, "bodyType": "Kinematic")")) + "," +
       Object("Away", 1, 3, Ball()));
  Step();
  Body("Kinematic").Rest();
  EXPECT_FALSE(Body("Kinematic").IsResting());
  SceneObject& away = *game.Find("Away");
  Rigidbody2D& awayBody = Body("Away");
  away.SetActive(false);
  awayBody.Rest();
  EXPECT_FALSE(awayBody.IsResting());
  away.SetActive(true);
  Step(10);
  EXPECT_LT(Pos("Away").y, 3) << "it came back simulated";
}

// A ball that one step carried deep into a resting one: the contact the
// step made has no manifold yet, and the overlap must still read.
TEST_F(Resting2DTest, TheDeepestOverlapCountsABodyThatHasJustLandedInIt) {
  const float dt = Project().physicsStep;
  // 0.1 r apart; one step at this speed ends a radius deep.
  Load(Tray() + "," + Object("Below", 0, kRadius, Ball()) + "," +
       Object("Faller", 0, 3.1f * kRadius, Ball(R"(, "gravityScale": 0)")));
  Body("Below").Rest();
  ASSERT_TRUE(Body("Below").IsResting());
  Body("Faller").SetVelocity({0, -1.1f * kRadius / dt});
  EXPECT_FLOAT_EQ(Body("Faller").DeepestOverlap(), 0) << "apart before the step";
  Step();
  const float gap = Pos("Faller").y - Pos("Below").y;
  ASSERT_LT(gap, 1.5f * kRadius) << "the step carried it into the resting ball";
  EXPECT_NEAR(Body("Faller").DeepestOverlap(), 2 * kRadius - gap, 0.1f * kRadius);
}

// A ball pressed into two resting ones, deep into one and just into the
// other: only the deep one gives way.
TEST_F(Resting2DTest, WakingWhatABodyIsPressedIntoWakesOnlyTheDeepOverlaps) {
  Load(Tray() + "," + Object("Deep", -0.7f * kRadius, kRadius, Ball()) + "," +
       Object("Light", 2.9f * kRadius, kRadius, Ball()) + "," +
       Object("Pressed", 0.95f * kRadius, kRadius, Ball(R"(, "gravityScale": 0)")));
  Body("Deep").Rest();
  Body("Light").Rest();
  Step();  // the contacts of the resting balls are made
  // The step has pushed it part of the way out: about 0.25 r and 0.05 r.
  ASSERT_GT(Body("Pressed").DeepestOverlap(), 0.2f * kRadius);
  Body("Pressed").WakeRestingItOverlaps(0.15f * kRadius);
  EXPECT_FALSE(Body("Deep").IsResting()) << "pressed deep into it: it gives way";
  EXPECT_TRUE(Body("Light").IsResting()) << "pressed just into it: it stays";
}

}  // namespace
}  // namespace pf::test
