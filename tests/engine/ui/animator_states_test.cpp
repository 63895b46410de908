// Animators playing controller files: triggers and transitions, limb clips,
// one-shots going back to their exit state, cross-fades.

#include <gtest/gtest.h>

#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/render/animator.h"
#include "harness/temp_assets.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// Idle rests; Wave swings the arm 90° about z and back each second; Hop
// lifts the body one unit and comes down in half a second, then idles.
// Wave is reached from anywhere, Hop only from Idle, Idle from Wave or Hop.
constexpr const char* kController = R"({
  "defaultState": "Idle",
  "states": {"Idle": {"clip": "Rest"}, "Wave": {"clip": "Wave"},
             "Hop": {"clip": "Hop", "loop": false, "exit": "Idle", "exitBlend": 0}},
  "transitions": [
    {"trigger": "Wave", "to": "Wave", "blend": 0},
    {"trigger": "Hop", "from": "Idle", "to": "Hop", "blend": 0},
    {"trigger": "Idle", "from": ["Wave", "Hop"], "to": "Idle", "blend": 0.5}],
  "clips": {
    "Rest": {"length": 1, "tracks": [{"path": "Body/Arm", "rotation": [[0, [0, 0, 0]], [1, [0, 0, 0]]]}]},
    "Wave": {"length": 1, "interpolation": "Linear",
             "tracks": [{"path": "Body/Arm", "rotation": [[0, [0, 0, 0]], [0.5, [0, 0, 90]], [1, [0, 0, 0]]]}]},
    "Hop": {"length": 0.5, "interpolation": "Linear",
            "tracks": [{"path": "Body", "position": [[0, [0, 0, 0]], [0.25, [0, 1, 0]], [0.5, [0, 0, 0]]]}]}}})";

// A character: its arm rests turned 30° about z, its body one unit up.
std::string Character(const char* animatorFields = "") {
  return std::string(R"({"objects": [{"name": "Buddy", "components": [
      {"type": "Animator", "controller": {"animation": "Test"})") +
         animatorFields + R"(}],
      "children": [{"name": "Body", "position": [0, 1, 0],
                    "children": [{"name": "Arm", "rotation": [0, 0, 30]}]}]}]})";
}

class AnimatorStates : public ::testing::Test {
 protected:
  void Load(const char* controller = kController, const char* animatorFields = "") {
    assets.Write("animations/Test.json", controller);
    game = std::make_unique<TestGame>(BareGameOptions(assets.Dir()));
    ASSERT_TRUE(game->LoadSceneJson(Character(animatorFields)))
        << ::testing::PrintToString(game->LoadErrors());
    anim = game->FindComponent<Animator>("Buddy");
    arm = game->Find("Arm");
    body = game->Find("Body");
    game->RunFrames(1);  // started, one frame into the default state
  }
  float ArmAngle() const {  // degrees about z, away from the rest pose
    Quat local = arm->GetTransform().LocalRotation();
    float z = local.EulerAngles().z;
    return (z > 180 ? z - 360 : z) - 30;
  }
  float BodyHeight() const { return body->GetTransform().LocalPosition().y; }

  TempAssets assets;
  std::unique_ptr<TestGame> game;
  Animator* anim = nullptr;
  SceneObject* arm = nullptr;
  SceneObject* body = nullptr;
};

struct TriggerCase {
  const char* name;
  std::vector<const char*> triggers;  // set one after the other, a frame apart
  const char* state;                  // where the animator ends up
  bool warns;                         // an unknown trigger was set
};

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class AnimatorTriggers : public AnimatorStates, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(AnimatorTriggers, TakeTheTransitionFromTheCurrentState) {
  Load();
  ASSERT_EQ(anim->CurrentState(), "Idle");
  for (const char* t : GetParam().triggers) {
    anim->SetTrigger(t);
    game->RunFrames(1);
  }
  EXPECT_EQ(anim->CurrentState(), GetParam().state);
  EXPECT_EQ(!game->Logs().Warnings().empty(), GetParam().warns)
      << ::testing::PrintToString(game->Logs().Warnings());
}

INSTANTIATE_TEST_SUITE_P(Table, AnimatorTriggers,
                         ::testing::Values(TriggerCase{"any_state_transition", {"Wave"}, "Wave", false},
                                           TriggerCase{"from_this_state", {"Hop"}, "Hop", false},
                                           TriggerCase{"not_from_this_state", {"Wave", "Hop"}, "Wave", false},
                                           TriggerCase{"listed_from_state", {"Wave", "Idle"}, "Idle", false},
                                           TriggerCase{"no_transition_from_idle", {"Idle"}, "Idle", false},
                                           TriggerCase{
                                               "unknown_trigger", {"Wave", "Backflip"}, "Wave", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorStates, ALimbClipTurnsTheChildFromItsRestPoseAndLoops) {
  Load();
  anim->SetTrigger("Wave");
  game->RunFrames(15);  // a quarter of the way: 45° of the 90° swing
  EXPECT_NEAR(ArmAngle(), 45, 0.5f);
  EXPECT_NEAR(BodyHeight(), 1, 1e-5f) << "only the keyed object moves";
  game->RunFrames(60);  // a whole loop later
  EXPECT_NEAR(ArmAngle(), 45, 0.5f);
  EXPECT_EQ(anim->CurrentState(), "Wave");
}

TEST_F(AnimatorStates, AmplitudeScalesTheKeyedTurn) {
  Load(kController, R"(, "amplitude": 0.5)");
  anim->SetTrigger("Wave");
  game->RunFrames(15);
  EXPECT_NEAR(ArmAngle(), 22.5f, 0.5f);
}

TEST_F(AnimatorStates, AOneShotPlaysOnceThenGoesToItsExitState) {
  Load();
  anim->SetTrigger("Hop");
  game->RunFrames(15);
  EXPECT_NEAR(BodyHeight(), 2, 0.01f);
  EXPECT_EQ(anim->CurrentState(), "Hop");
  game->RunFrames(18);  // past the half second
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_NEAR(BodyHeight(), 1, 1e-4f);
}

TEST_F(AnimatorStates, ATransitionCrossFadesOverItsBlendTime) {
  Load();
  anim->SetTrigger("Wave");
  game->RunFrames(30);  // the top of the swing
  ASSERT_NEAR(ArmAngle(), 90, 0.5f);
  anim->SetTrigger("Idle");
  game->RunFrames(15);  // halfway through the half-second fade
  EXPECT_TRUE(anim->IsBlending());
  EXPECT_GT(ArmAngle(), 20);
  EXPECT_LT(ArmAngle(), 70);
  game->RunFrames(20);
  EXPECT_FALSE(anim->IsBlending());
  EXPECT_NEAR(ArmAngle(), 0, 0.01f);
}

TEST_F(AnimatorStates, DeactivationPutsTheLimbsBack) {
  Load();
  anim->SetTrigger("Wave");
  game->RunFrames(20);
  game->Find("Buddy")->SetActive(false);
  EXPECT_NEAR(ArmAngle(), 0, 1e-3f);
}

TEST_F(AnimatorStates, ATrackForAMissingChildIsReportedAndTheOthersPlay) {
  Load(R"({"defaultState": "Wave", "states": {"Wave": {"clip": "Wave"}},
           "clips": {"Wave": {"length": 1, "interpolation": "Linear", "tracks": [
             {"path": "Body/Tail", "rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
             {"path": "Body/Arm", "rotation": [[0, [0, 0, 0]], [0.5, [0, 0, 90]], [1, [0, 0, 0]]]}]}}})",
       R"(, "defaultClip": "")");
  ASSERT_EQ(game->Errors().size(), 1u);
  EXPECT_NE(game->Errors()[0].find("\"Body/Tail\""), std::string::npos) << game->Errors()[0];
  EXPECT_NE(game->Errors()[0].find("Buddy"), std::string::npos) << game->Errors()[0];
  game->RunFrames(14);
  EXPECT_NEAR(ArmAngle(), 45, 0.5f);
}

TEST_F(AnimatorStates, AnUnknownStartStateWarnsAndStartsInTheDefault) {
  Load(kController, R"(, "defaultClip": "Sleep")");
  EXPECT_EQ(anim->CurrentState(), "Idle");
  ASSERT_EQ(game->Logs().Warnings().size(), 1u);
  EXPECT_NE(game->Logs().Warnings()[0].find("Sleep"), std::string::npos);
}

}  // namespace
}  // namespace pf::test
