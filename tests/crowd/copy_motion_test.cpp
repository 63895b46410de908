// The limb copy: the target rotation it gives a joint, its mirrored mode,
// what it does without a joint or a limb, and a ragdoll arm following its
// animated twin within its joint limits.

#include "crowd/copy_motion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/scene_object.h"
#include "core/render/animator.h"
#include "harness/joint_angles.h"
#include "harness/probe_components.h"
#include "harness/temp_assets.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// One row of the table: the joint's two axes, the twin limb's rotation now and at rest, and the
// joint target that should come out.
struct TargetCase {
  const char* name;
  Vec3 axis, secondary;
  Quat limb, rest;
  Quat expected;
};

// Makes GoogleTest show the row's name in its output; without it a struct like this is printed as
// raw bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class CopyMotionTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(CopyMotionTarget, IsTheTwinLimbsTurnFromRestInTheJointFrameInverted) {
  const TargetCase& c = GetParam();
  // The order of the last two arguments matters: the limb's present rotation comes first and is
  // the one inverted. With 40 degrees now and 10 at rest about z, the result is -40 + 10 = -30.
  Quat t = CopyMotion::LocalTarget(c.axis, c.secondary, c.limb, c.rest);
  // Compared by the angle between the rotations, because a quaternion and its negative are the
  // same turn and need not match number by number.
  EXPECT_LT(Angle(t, c.expected), 0.01f) << ToString(t);
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores. In the last row the limb stands at -75 degrees and its rest at -15, so
// the inverse times the rest is +60 about z, which the joint's frame turns into +60 about x.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyMotionTarget,
    ::testing::Values(
        // The twin at its rest pose: no turn, whatever the axes.
        TargetCase{
            "rest_pose", {0, 0, 1}, {0, 1, 0}, Quat::Euler(10, 20, 30), Quat::Euler(10, 20, 30), Quat{}},
        TargetCase{"rest_pose_tilted_axes",
                   {1, 1, 0},
                   {0, 0, 1},
                   Quat::Euler(-40, 5, 70),
                   Quat::Euler(-40, 5, 70),
                   Quat{}},
        // Axis x and secondary y: the joint frame is the limb's own, the
        // target q⁻¹ · s.
        TargetCase{"identity_frame",
                   {1, 0, 0},
                   {0, 1, 0},
                   Quat::Euler(0, 0, 40),
                   Quat::Euler(0, 0, 10),
                   Quat::Euler(0, 0, -30)},
        TargetCase{"identity_frame_any_turn",
                   {1, 0, 0},
                   {0, 1, 0},
                   Quat::Euler(20, 30, 0),
                   Quat::Euler(0, 0, 0),
                   Quat::Euler(20, 30, 0).Inverse()},
        // Primary axis z: a turn of the twin about its z is the joint's x.
        TargetCase{"primary_axis_z",
                   {0, 0, 1},
                   {0, 1, 0},
                   Quat::Euler(0, 0, -15) * Quat::Euler(0, 0, -60),
                   Quat::Euler(0, 0, -15),
                   Quat::Euler(60, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// A twin limb under a turned parent, and a jointed limb copying it; no
// physics: the joint is plain data here.
class CopyMotionComponent : public ::testing::Test {
 protected:
  // Both arguments are pieces of JSON that begin with a comma, as they are pasted in behind other
  // entries. An empty jointFields leaves the joint out, and an empty copyFields leaves the limb
  // unset. The twin's parent is turned by 90 degrees about y so that the limb's local and world
  // rotations differ: normal mode is checked against the local one, mirrored mode against the
  // world one.
  void Load(const std::string& copyFields, const std::string& jointFields = R"(, {"type": "ConfigurableJoint",
               "axis": [0, 0, 1], "secondaryAxis": [0, 1, 0]})") {
    game = std::make_unique<TestGame>(BareGameOptions(PF_TEST_ASSETS));
    ASSERT_TRUE(game->LoadSceneJson(R"({"objects": [
        {"name": "Twin", "rotation": [0, 90, 0], "children": [{"id": "limb", "name": "TwinArm", "rotation": [0, 0, -40]}]},
        {"name": "Arm", "rotation": [0, 0, -15], "components": [{"type": "Rigidbody"})" +
                                    jointFields + R"(, {"type": "CopyMotion")" + copyFields + R"(}]},
        {"name": "Other", "components": [{"type": "Probe"}]}]})"))
        << ::testing::PrintToString(game->LoadErrors());
    copy = game->FindComponent<CopyMotion>("Arm");
    // The tests that leave the joint out do not read this pointer.
    joint = game->FindComponent<ConfigurableJoint>("Arm");
    limb = game->Find("TwinArm");
  }
  std::unique_ptr<TestGame> game;
  CopyMotion* copy = nullptr;
  ConfigurableJoint* joint = nullptr;
  SceneObject* limb = nullptr;
};

TEST_F(CopyMotionComponent, NormalModeFollowsTheLimbFromTheRestPoseTakenAtStart) {
  Load(R"(, "c_TargetLimb": {"ref": "limb"})");
  game->RunFrames(1);
  // The rest pose is the arm's own local rotation when the component starts, not the twin limb's,
  // which stands at -40.
  EXPECT_LT(Angle(copy->c_InitialJointRotation, Quat::Euler(0, 0, -15)), 0.01f);
  Quat expected =
      CopyMotion::LocalTarget({0, 0, 1}, {0, 1, 0}, Quat::Euler(0, 0, -40), Quat::Euler(0, 0, -15));
  EXPECT_LT(Angle(joint->targetRotation, expected), 0.01f);
  // The same target written out: the inverse of -40 with the rest of -15 behind it gives 40 - 15 =
  // 25 about z, which is the joint's x.
  EXPECT_LT(Angle(joint->targetRotation, Quat::Euler(25, 0, 0)), 0.01f) << "25° more about the primary axis";
  // The arm turning later leaves the rest pose as it was.
  game->Find("Arm")->GetTransform().SetLocalRotation(Quat::Euler(0, 0, 50));
  // The limb now equals the stored rest of -15, so no turn is left. Had the rest been read again
  // from the arm, now at 50, the target would be 65 degrees away.
  limb->GetTransform().SetLocalRotation(Quat::Euler(0, 0, -15));
  game->RunFrames(1);
  EXPECT_LT(Angle(joint->targetRotation, Quat::Identity()), 0.01f) << "the twin back at the rest pose";
}

TEST_F(CopyMotionComponent, MirroredModeIgnoresTheRestPoseAndTheAxes) {
  // Two joints with quite different axes have to give the same target, as the mirrored target is
  // just the inverse of the limb's world rotation.
  for (const char* axes : {R"("axis": [0, 0, 1], "secondaryAxis": [0, 1, 0])",
                           R"("axis": [1, 0, 0], "secondaryAxis": [0, 0, 1])"}) {
    Load(R"(, "c_TargetLimb": {"ref": "limb"}, "c_MirrorRotation": true)",
         std::string(R"(, {"type": "ConfigurableJoint", )") + axes + "}");
    game->RunFrames(1);
    Quat world = limb->GetTransform().Rotation();
    EXPECT_LT(Angle(joint->targetRotation, world.Inverse()), 0.01f) << axes;
  }
}

TEST_F(CopyMotionComponent, WithoutAJointMirroredModeIsReportedOnceAndLogsNothing) {
  Load(R"(, "c_TargetLimb": {"ref": "limb"}, "c_MirrorRotation": true)", "");
  game->RunFrames(3);
  // Unlike the check in normal mode, the error comes once although three frames ran.
  EXPECT_EQ(game->Errors().size(), 1u) << ::testing::PrintToString(game->Errors());
  for (const std::string& l : game->Logs().Lines())
    EXPECT_EQ(l.find("Configurable Joint Check"), std::string::npos);
}

TEST_F(CopyMotionComponent, WithoutJointOrLimbTheJointCheckComesFirst) {
  Load("", "");
  game->RunFrames(2);
  EXPECT_TRUE(game->Errors().empty()) << "the limb is never read";
}

TEST_F(CopyMotionComponent, WithoutALimbItIsReportedOnceAndTheRestRunsOn) {
  Load("");
  // Load runs no frame, so the count and the target are both taken before the component has run at
  // all.
  int before = game->FindComponent<Probe>("Other")->updates;
  Quat target = joint->targetRotation;
  game->RunFrames(3);
  ASSERT_EQ(game->Errors().size(), 1u) << ::testing::PrintToString(game->Errors());
  EXPECT_NE(game->Errors()[0].find("Arm"), std::string::npos);
  // The missing limb stops the copy before anything is written to the joint.
  EXPECT_EQ(joint->targetRotation, target);
  EXPECT_EQ(game->FindComponent<Probe>("Other")->updates, before + 3);
}

TEST_F(CopyMotionComponent, AJointInWorldSpaceIsLoggedAsAnErrorAndComputedAlike) {
  Load(R"(, "c_TargetLimb": {"ref": "limb"})", R"(, {"type": "ConfigurableJoint", "axis": [0, 0, 1],
         "secondaryAxis": [0, 1, 0], "configuredInWorldSpace": true})");
  game->RunFrames(3);
  // Said once in three frames (whatever its wording), not every frame.
  EXPECT_EQ(game->Logs().Lines().size(), 1u) << ::testing::PrintToString(game->Logs().Lines());
  // The same 25 degrees as for a joint in local space: the setting adds a message and leaves the
  // target's calculation alone.
  EXPECT_LT(Angle(joint->targetRotation, Quat::Euler(25, 0, 0)), 0.01f);
}

// A twin arm (upper arm and forearm) swings first within the ragdoll's
// limits, then far past them; the ragdoll arm copies it through its joints.
constexpr const char* kSwing =
    R"({"defaultState": "Swing", "states": {"Swing": {"clip": "Swing"}}, "clips": {"Swing": {"length": 6, "interpolation": "Linear", "tracks": [
    {"path": "Upper", "rotation": [[0, [0, 0, 0]], [1, [0, 0, 30]], [2, [0, 0, 30]], [3, [0, 0, 110]], [6, [0, 0, 110]]]},
    {"path": "Upper/Fore", "rotation": [[0, [0, 0, 0]], [1, [0, 0, -20]], [2, [0, 0, -20]], [3, [0, 0, -95]], [6, [0, 0, -95]]]}]}}})";

// The twin's upper arm turns to 30 degrees by 1 s, holds until 2 s, reaches 110 by 3 s and stays
// there; the forearm does the same with -20 and -95. The joints allow -45 to 45 and -30 to 60, so
// the first hold lies inside both ranges and the second outside both.
TEST(RagdollArm, StaysWithinItsLimitsWhileFollowingTheTwin) {
  TempAssets assets;
  assets.Write("animations/Swing.json", kSwing);
  TestGameOptions options;
  options.assetsDir = assets.Dir();
  options.render = options.ui = options.services = false;
  TestGame game(options);
  // Builds one jointed limb. The limbs are separate top-level objects tied together only by their
  // joints, so y is a world height: 5 and 4.2 match the twin's 5 and 5 - 0.8. The capsule's centre
  // lies 0.35 below the pivot, so the limb hangs from its joint.
  auto limb = [](const char* id, const char* name, const char* parent, float y, const char* twin, float low,
                 float high) {
    return std::string(R"({"id": ")") + id + R"(", "name": ")" + name + R"(", "position": [3, )" +
           std::to_string(y) + R"(, 0], "components": [{"type": "Rigidbody", "mass": 0.4},
             {"type": "CapsuleCollider", "radius": 0.08, "height": 0.7, "center": [0, -0.35, 0]},
             {"type": "ConfigurableJoint", "connectedBody": {"ref": ")" +
           parent + R"("}, "axis": [0, 0, 1], "secondaryAxis": [0, 1, 0], "spring": 1500, "damper": 50,
              "angularXMotion": "Limited", "lowAngularXLimit": )" +
           std::to_string(low) + R"(, "highAngularXLimit": )" + std::to_string(high) + R"(,
              "angularYMotion": "Limited", "angularYLimit": 10, "angularZMotion": "Limited", "angularZLimit": 20},
             {"type": "CopyMotion", "c_TargetLimb": {"ref": ")" +
           twin + R"("}}]})";
  };
  // The torso is kinematic, so the arm's weight and swing do not move it and the upper arm has a
  // fixed support.
  ASSERT_TRUE(game.LoadSceneJson(
      R"({"objects": [
        {"name": "Twin", "components": [{"type": "Animator", "controller": {"animation": "Swing"}, "defaultClip": ""}],
         "children": [{"id": "twinUpper", "name": "Upper", "position": [0, 5, 0],
                       "children": [{"id": "twinFore", "name": "Fore", "position": [0, -0.8, 0]}]}]},
        {"id": "torso", "name": "Torso", "position": [3, 5.3, 0],
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},)" +
      limb("upper", "RagUpper", "torso", 5, "twinUpper", -45, 45) + "," +
      limb("fore", "RagFore", "upper", 4.2f, "twinFore", -30, 60) + "]}"))
      << ::testing::PrintToString(game.LoadErrors());
  SceneObject* torso = game.Find("Torso");
  SceneObject* upper = game.Find("RagUpper");
  SceneObject* fore = game.Find("RagFore");
  // Both limbs are built with the same axes, so one joint frame serves for measuring both.
  Quat frame = game.FindComponent<ConfigurableJoint>("RagUpper")->LocalFrame();
  // Gives the child's rotation relative to its parent as angles about the joint's axes. The rest
  // is the identity because torso and limbs are all created unturned.
  auto angleOf = [&](SceneObject* parent, SceneObject* child) {
    return JointAngles(parent->GetTransform().Rotation().Inverse() * child->GetTransform().Rotation(),
                       Quat::Identity(), frame);
  };
  float worstUpper = 0, worstFore = 0;
  Vec3 atHold{}, atFar{};
  for (int f = 1; f <= 360; ++f) {
    game.RunFrames(1);
    Vec3 u = angleOf(torso, upper), l = angleOf(upper, fore);
    // The upper arm's limits are symmetric, so its largest angle is kept and compared with 45 plus
    // a margin.
    worstUpper = std::max(worstUpper, std::fabs(u.x));
    // The forearm's limits differ, so the overshoot itself is kept: at -33 degrees the low side
    // gives 33 - 30 = 3 and the high side -93, so 3 is kept. Within the limits both are negative
    // and the starting 0 stands.
    worstFore = std::max({worstFore, -l.x - 30, l.x - 60});
    if (f == 114) atHold = {u.x, l.x, 0};  // 1.9 s: held inside the limits
    if (f == 354) atFar = {u.x, l.x, 0};   // 5.9 s: held far past them
  }
  EXPECT_LT(worstUpper, 45 + 4) << "the upper arm went past its limit";
  EXPECT_LT(worstFore, 4) << "the forearm went past its limits";
  // Inside the limits it follows the twin, sagging a little under the
  // forearm's weight.
  EXPECT_NEAR(atHold.x, 30, 5) << "the upper arm follows the twin inside its limits";
  EXPECT_NEAR(atHold.y, -20, 5) << "so does the forearm";
  // Past them it presses on its limit; the forearm, pressing on its own,
  // pushes the upper arm back a little.
  EXPECT_GT(atFar.x, 35) << "the upper arm went as far as its limit lets it";
  // The twin asks for -95 here; the forearm has to rest near its low limit of -30 instead.
  EXPECT_NEAR(atFar.y, -30, 4);
  EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
}

}  // namespace
}  // namespace pf::test
