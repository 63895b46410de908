// The configurable joint's angle limits, its world-space axes, and a chain
// of limbs that holds together through ten seconds of play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/object/scene_object.h"
#include "core/physics/physics3d.h"
#include "harness/joint_angles.h"
#include "harness/physics_scene.h"

namespace pf::test {
namespace {

// A weightless limb on a fixed torso, its joint aiming for `target` with
// the rule `rule` (fields of the joint).
std::string LimbOnTorso(const std::string& target, const std::string& rule,
                        const char* limbRotation = "[0, 0, 0]") {
  // The limb's pivot is one unit along x from the torso, and its box starts 0.1 beyond that pivot,
  // at world x 1.1, well clear of the torso's face at 0.5. With gravity off, just the drive and
  // the limits decide the pose. `rule` is spliced in straight after the target, so it must be
  // empty or begin with a comma.
  return Scene(R"({"id": "torso", "name": "Torso", "position": [0, 5, 0],
     "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"name": "Limb", "position": [1, 5, 0], "rotation": )" +
               std::string(limbRotation) + R"(,
     "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [1, 0.2, 0.3], "center": [0.6, 0, 0]},
                    {"type": "ConfigurableJoint", "connectedBody": {"ref": "torso"}, "targetRotation": )" +
               target + rule + "}]}");
}

// One row of the table. `target` and `rule` are pieces of JSON that LimbOnTorso pastes into the
// joint, so a malformed piece fails the load and not the angle checks.
struct LimitCase {
  const char* name;
  const char* target;  // Euler degrees: the joint aims for the inverse of this turn
  const char* rule;
  // In degrees, with signs opposite to `target`: a target of -50 about x should bring the limb to
  // +50 unless a limit stops it earlier.
  Vec3 expected;  // joint angles reached
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class JointLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(JointLimits, HoldTheLimbWhereTheDriveWouldTakeItFurther) {
  TestGame game(PhysicsOnlyOptions());
  ASSERT_TRUE(game.LoadSceneJson(LimbOnTorso(GetParam().target, GetParam().rule)))
      << ::testing::PrintToString(game.LoadErrors());
  // Two seconds give the drive time to bring the limb to its target or against a limit, so the
  // checks below read a settled pose and not one on the way.
  game.RunSeconds(2);
  Quat torso = game.Find("Torso")->GetTransform().Rotation();
  Quat limb = game.Find("Limb")->GetTransform().Rotation();
  // Multiplying by the torso's inverse takes the torso's own rotation out and leaves the limb's
  // turn as seen from the torso, which is what the limits are about.
  Vec3 a = JointAngles(torso.Inverse() * limb, Quat::Identity(), Quat::Identity());
  Vec3 e = GetParam().expected;
  EXPECT_NEAR(a.x, e.x, 2.5f) << ToString(a);
  EXPECT_NEAR(a.y, e.y, 2.5f) << ToString(a);
  EXPECT_NEAR(a.z, e.z, 2.5f) << ToString(a);
  // The drive and the limits may turn the limb but not shift it. Its origin must stay where the
  // scene put it, even while the drive presses against a limit.
  EXPECT_LT((game.Find("Limb")->GetTransform().Position() - Vec3{1, 5, 0}).Length(), 0.02f)
      << "held at the pivot";
  EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
}

// Each limited row aims past its limit, except x_within, which shows that a limit leaves angles
// inside it alone. For x_high, target -70 asks for +70 and the range [-20, 40] stops it at 40; for
// x_low, target 60 asks for -60 and it stops at -20. The y and z limits are one number used both
// ways, so asking for -50 about z with limit 15 ends at -15.
INSTANTIATE_TEST_SUITE_P(
    Table, JointLimits,
    ::testing::Values(
        LimitCase{"free", "[-50, 0, 0]", "", {50, 0, 0}},
        LimitCase{"x_within",
                  "[-30, 0, 0]",
                  R"(, "angularXMotion": "Limited", "lowAngularXLimit": -20, "highAngularXLimit": 40)",
                  {30, 0, 0}},
        LimitCase{"x_high",
                  "[-70, 0, 0]",
                  R"(, "angularXMotion": "Limited", "lowAngularXLimit": -20, "highAngularXLimit": 40)",
                  {40, 0, 0}},
        LimitCase{"x_low",
                  "[60, 0, 0]",
                  R"(, "angularXMotion": "Limited", "lowAngularXLimit": -20, "highAngularXLimit": 40)",
                  {-20, 0, 0}},
        LimitCase{"y", "[0, -60, 0]", R"(, "angularYMotion": "Limited", "angularYLimit": 25)", {0, 25, 0}},
        LimitCase{"z", "[0, 0, 50]", R"(, "angularZMotion": "Limited", "angularZLimit": 15)", {0, 0, -15}},
        LimitCase{"x_locked_others_free", "[0, 0, -40]", R"(, "angularXMotion": "Locked")", {0, 0, 40}},
        LimitCase{"all_locked",
                  "[-45, -30, 20]",
                  R"(, "angularXMotion": "Locked", "angularYMotion": "Locked", "angularZMotion": "Locked")",
                  {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no connected body the vane's world rotation is already the joint's turn, so nothing has to
// be divided out. Target -80 about z asks for +80, and the limit holds it at 30.
TEST(JointLimitsWithoutConnectedBody, HoldAgainstTheWorld) {
  TestGame game(PhysicsOnlyOptions());
  ASSERT_TRUE(game.LoadSceneJson(Scene(R"({"name": "Vane", "position": [0, 5, 0],
      "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [1, 0.2, 0.2]},
                     {"type": "ConfigurableJoint", "targetRotation": [0, 0, -80],
                      "angularZMotion": "Limited", "angularZLimit": 30}]})")));
  game.RunSeconds(2);
  Vec3 a = JointAngles(game.Find("Vane")->GetTransform().Rotation(), Quat::Identity(), Quat::Identity());
  EXPECT_NEAR(a.z, 30, 2.5f) << ToString(a);
}

// The low limit 40 lies above the high limit -20. The scene still loads and the complaint comes
// during play, through Errors(). Target -30 asks for +30, which is reached because the two values
// are used as the range [-20, 40].
TEST(JointLimits, BadLimitsAreReportedAndKeptUsable) {
  TestGame game(PhysicsOnlyOptions());
  ASSERT_TRUE(game.LoadSceneJson(LimbOnTorso(
      "[-30, 0, 0]", R"(, "angularXMotion": "Limited", "lowAngularXLimit": 40, "highAngularXLimit": -20)")));
  game.RunSeconds(2);
  // Fatal on purpose: the next line reads the first error and would index an empty list.
  ASSERT_FALSE(game.Errors().empty());
  EXPECT_NE(game.Errors()[0].find("lowAngularXLimit"), std::string::npos) << game.Errors()[0];
  Quat limb = game.Find("Limb")->GetTransform().Rotation();
  // The torso is not rotated, so the limb's world rotation can be measured directly.
  EXPECT_NEAR(JointAngles(limb, Quat::Identity(), Quat::Identity()).x, 30, 2.5f) << "held within [-20, 40]";
}

// The same joint written twice: axes in the limb's own space, and the same
// axes as world directions on a limb turned 90° about y. Both must act alike;
// read as local axes, the world ones would turn the limb about another axis.
TEST(JointInWorldSpace, TakesItsAxesAsWorldDirections) {
  TestGame game(PhysicsOnlyOptions());
  const char* rule = R"(, "angularXMotion": "Limited", "lowAngularXLimit": -15, "highAngularXLimit": 15)";
  // A turn of 90° about y carries the local z axis onto world x. The local axis [0, 0, 1] of the
  // first limb and the world axis [1, 0, 0] of the second therefore name the same direction, and y
  // is unchanged by the turn, so the secondary axes agree too.
  ASSERT_TRUE(game.LoadSceneJson(Scene(R"({"id": "torso", "name": "Torso", "position": [0, 5, 0],
      "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 1, 1]}]},
     {"name": "Local", "position": [1, 5, 0], "rotation": [0, 90, 0],
      "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [0.3, 0.2, 1]},
                     {"type": "ConfigurableJoint", "connectedBody": {"ref": "torso"}, "axis": [0, 0, 1],
                      "secondaryAxis": [0, 1, 0], "targetRotation": [-50, 0, 0])" +
                                       std::string(rule) + R"(}]},
     {"name": "World", "position": [-1, 5, 0], "rotation": [0, 90, 0],
      "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [0.3, 0.2, 1]},
                     {"type": "ConfigurableJoint", "connectedBody": {"ref": "torso"}, "axis": [1, 0, 0],
                      "secondaryAxis": [0, 1, 0], "configuredInWorldSpace": true, "targetRotation": [-50, 0, 0])" +
                                       rule + "}]}")))
      << ::testing::PrintToString(game.LoadErrors());
  auto* world = game.FindComponent<ConfigurableJoint>("World");
  auto* local = game.FindComponent<ConfigurableJoint>("Local");
  // Compared before any step, so a wrong conversion of the axes shows up here apart from anything
  // the simulation does.
  EXPECT_LT(Angle(world->LocalFrame(), local->LocalFrame()), 0.1f);
  game.RunSeconds(2);
  Quat l = game.Find("Local")->GetTransform().Rotation();
  Quat w = game.Find("World")->GetTransform().Rotation();
  EXPECT_LT(Angle(l, w), 2) << ToString(l) << " vs " << ToString(w);
  // The target asks for 50° and the limit allows 15°, so the whole angle between the start pose
  // and the end pose should be 15°.
  EXPECT_NEAR(Angle(l, Quat::Euler(0, 90, 0)), 15, 2.5f) << "turned as far as the limit about world x";
}

// Upper arm, forearm and hand hang from a torso that sways side to side,
// bobs and rocks toward the camera and back; gravity, the sway and weak
// drives fling the chain about for ten seconds, against all three limits.
// Every link stays on its pivot and within its limits the whole time.
TEST(JointChain, HoldsTogetherForTenSecondsOfPlay) {
  TestGame game(PhysicsOnlyOptions());
  // Each capsule reaches from its pivot to 0.8 along x. Links placed at 0.3, 1.1 and 1.9 thus
  // begin where the one before ends, and the first begins on the face of the torso's box, which is
  // 0.6 wide.
  auto link = [](const char* id, const char* name, const char* parent, float x) {
    return std::string(R"({"id": ")") + id + R"(", "name": ")" + name + R"(", "position": [)" +
           std::to_string(x) +
           R"(, 5, 0], "components": [{"type": "Rigidbody", "mass": 0.4},
             {"type": "CapsuleCollider", "radius": 0.1, "height": 0.8, "direction": 0, "center": [0.4, 0, 0]},
             {"type": "ConfigurableJoint", "connectedBody": {"ref": ")" +
           parent + R"("}, "spring": 40, "damper": 2,
              "angularXMotion": "Limited", "lowAngularXLimit": -30, "highAngularXLimit": 30,
              "angularYMotion": "Limited", "angularYLimit": 20,
              "angularZMotion": "Limited", "angularZLimit": 60}]})";
  };
  ASSERT_TRUE(game.LoadSceneJson(Scene(
      R"({"id": "torso", "name": "Torso", "position": [0, 5, 0],
          "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.6, 1, 0.6]}]},)" +
      link("upper", "Upper", "torso", 0.3f) + "," + link("fore", "Fore", "upper", 1.1f) + "," +
      link("hand", "Hand", "fore", 1.9f))))
      << ::testing::PrintToString(game.LoadErrors());
  const char* names[] = {"Torso", "Upper", "Fore", "Hand"};
  SceneObject* o[4];
  for (int i = 0; i < 4; ++i) o[i] = game.Find(names[i]);
  Rigidbody* torso = o[0]->GetComponent<Rigidbody>();
  // Each link's pivot, in its parent's space.
  Vec3 pivot[4];
  // Taken before the first step, while the chain is still exactly as the scene placed it. The
  // forearm's pivot, for example, is 1.1 - 0.3 = 0.8 along the upper arm. The torso has no parent,
  // so entry 0 stays unused.
  for (int i = 1; i < 4; ++i)
    pivot[i] = o[i - 1]->GetTransform().InverseTransformPoint(o[i]->GetTransform().Position());
  float worstGap = 0, gapSum = 0, worstAngle[3] = {0, 0, 0};
  for (int frame = 0; frame < 600; ++frame) {
    float t = static_cast<float>(frame) / 60;
    // The torso is kinematic, so it has to be given its next place before each frame runs. At t =
    // 0 the formula yields the start position, so the motion begins without a jump.
    torso->MovePosition({1.5f * std::sin(1.5f * t), 5 + 0.3f * std::sin(3 * t), 1.2f * std::sin(1.1f * t)});
    game.RunFrames(1);
    for (int i = 1; i < 4; ++i) {
      Vec3 p = o[i]->GetTransform().Position();
      // Checked before the maxima are updated, because std::max keeps its first argument when the
      // second is NaN; a chain that blew up could otherwise pass the limits below.
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
          << names[i] << " at " << frame;
      // The distance between where the parent now carries the recorded pivot and where the child's
      // origin really is; zero for a perfect joint.
      float gap = (o[i - 1]->GetTransform().TransformPoint(pivot[i]) - p).Length();
      worstGap = std::max(worstGap, gap);
      gapSum += gap;
      Vec3 a = JointAngles(o[i - 1]->GetTransform().Rotation().Inverse() * o[i]->GetTransform().Rotation(),
                           Quat::Identity(), Quat::Identity());
      worstAngle[0] = std::max(worstAngle[0], std::fabs(a.x));
      worstAngle[1] = std::max(worstAngle[1], std::fabs(a.y));
      worstAngle[2] = std::max(worstAngle[2], std::fabs(a.z));
    }
  }
  // The solver lets a pivot stretch a little behind a body that moves
  // fast; a tenth of a link is coming apart.
  EXPECT_LT(worstGap, 0.08f) << "a link came off its pivot";
  // The mean over 600 frames and three links. The worst gap bounds a single jerk, while this one
  // catches a smaller offset that never goes away.
  EXPECT_LT(gapSum / (600 * 3), 0.02f) << "the pivots drift";
  // Four degrees of slack on each limit, since a limit hit at speed gives way a little before it
  // pushes back.
  EXPECT_LT(worstAngle[0], 30 + 4) << "x";
  EXPECT_LT(worstAngle[1], 20 + 4) << "y";
  EXPECT_LT(worstAngle[2], 60 + 4) << "z";
  // Lower bounds keep the test meaningful: a chain that hardly moved would satisfy each upper
  // bound without ever testing a limit.
  EXPECT_GT(worstAngle[0], 10) << "the chain did twist";
  EXPECT_GT(worstAngle[1], 10) << "the chain did swing toward the camera";
  EXPECT_GT(worstAngle[2], 10) << "the chain did swing";
  EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
}

}  // namespace
}  // namespace pf::test
