// The animation relay and the jump timer, on tiny scenes and on the shipped
// buddy templates.

#include "crowd/animation_manager.h"

#include <gtest/gtest.h>

#include "core/object/scene_object.h"
#include "core/render/animator.h"
#include "core/time.h"
#include "crowd/enemy_controller.h"
#include "harness/probe_components.h"
#include "harness/temp_assets.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// Jump loops here, so that only the timer's "Idle" ends it.
constexpr const char* kLoopingJump = R"({"defaultState": "Idle",
  "states": {"Idle": {"clip": "Still"}, "Jump": {"clip": "Still"}, "Dance": {"clip": "Still"}},
  "transitions": [{"trigger": "Idle", "to": "Idle", "blend": 0}, {"trigger": "Jump", "to": "Jump", "blend": 0},
                  {"trigger": "Dance", "to": "Dance", "blend": 0}],
  "clips": {"Still": {"length": 1, "tracks": [{"path": "", "position": [[0, [0, 0, 0]]]}]}}})";

// Gives each test its own asset folder holding the looping controller, and a game built on it only
// when a test calls a loader. The order matters: the controller file has to be written before a
// scene names it.
class CrowdAnimation : public ::testing::Test {
 protected:
  CrowdAnimation() { assets.Write("animations/Loop.json", kLoopingJump); }
  // Wraps the given object list in a scene and runs one frame, so that tests begin with components
  // already started. A failed load leaves this function before that frame.
  void Load(const std::string& objects) {
    game = std::make_unique<TestGame>(BareGameOptions(assets.Dir()));
    ASSERT_TRUE(game->LoadSceneJson("{\"objects\": [" + objects + "]}"))
        << ::testing::PrintToString(game->LoadErrors());
    game->RunFrames(1);
  }
  // The relay's c_Anim refers back to the object it sits on, so animator, relay and controller all
  // share "Enemy". The timer started on the controller therefore ends up changing the state that
  // anim reports.
  void LoadEnemy() {
    Load(R"({"id": "e", "name": "Enemy", "components": [
               {"type": "Animator", "controller": {"animation": "Loop"}},
               {"type": "AnimationManager", "c_Anim": {"ref": "e"}}, {"type": "EnemyController"}]})");
    anim = game->FindComponent<Animator>("Enemy");
    enemy = game->FindComponent<EnemyController>("Enemy");
  }
  // The time scale is static and outlives the game, so a test that stops time must not leave it
  // stopped for the next one.
  ~CrowdAnimation() override { Time::SetTimeScale(1); }

  // Declared before the game so that it is destroyed after it: the folder stays in place for as
  // long as the game exists.
  TempAssets assets;
  std::unique_ptr<TestGame> game;
  // Borrowed from the game and valid only while it lives; null until LoadEnemy runs.
  Animator* anim = nullptr;
  EnemyController* enemy = nullptr;
};

TEST_F(CrowdAnimation, TriggerAnimSetsTheTriggerOnTheAnimator) {
  LoadEnemy();
  game->FindComponent<AnimationManager>("Enemy")->TriggerAnim("Dance");
  // No frame runs between the trigger and this check: with a blend of 0 the new state is current
  // at once.
  EXPECT_EQ(anim->CurrentState(), "Dance");
}

TEST_F(CrowdAnimation, TriggerAnimWithoutAnAnimatorIsReportedAndTheGameRunsOn) {
  Load(R"({"name": "Lonely", "components": [{"type": "AnimationManager"}, {"type": "EnemyController"}]},
          {"name": "Other", "components": [{"type": "Probe"}]})");
  // Taken after the frame that loading already ran, so only the difference counts: two more frames
  // must give exactly two more updates, error or not.
  int before = game->FindComponent<Probe>("Other")->updates;
  game->FindComponent<EnemyController>("Lonely")->InitBlockTimer();
  game->RunFrames(2);
  ASSERT_FALSE(game->Errors().empty());
  EXPECT_NE(game->Errors()[0].find("Animator"), std::string::npos) << game->Errors()[0];
  EXPECT_NE(game->Errors()[0].find("Lonely"), std::string::npos) << game->Errors()[0];
  EXPECT_FALSE(game->FindComponent<EnemyController>("Lonely")->m_BlockTimerCo)
      << "the timer ended at the error";
  EXPECT_EQ(game->FindComponent<Probe>("Other")->updates, before + 2);
}

TEST_F(CrowdAnimation, TheJumpTimerJumpsThenIdlesAfterOneScaledSecond) {
  LoadEnemy();
  enemy->InitBlockTimer();
  EXPECT_EQ(anim->CurrentState(), "Jump") << "the jump is set at once";
  EXPECT_TRUE(enemy->m_BlockTimerCo);
  // 0.9 s is short of the one second wait and the further 0.15 s makes 1.05 s, just past it. The
  // margins leave room for time advancing in whole frames.
  game->RunSeconds(0.9f);
  EXPECT_EQ(anim->CurrentState(), "Jump");
  game->RunSeconds(0.15f);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_FALSE(enemy->m_BlockTimerCo);
}

TEST_F(CrowdAnimation, TheJumpTimerWaitsOnGameTime) {
  LoadEnemy();
  enemy->InitBlockTimer();
  Time::SetTimeScale(0);
  // Twice the timer's wait goes by at scale 0 and none of it counts. The full second is still to
  // come afterwards, which is why 1.05 s more is needed.
  game->RunSeconds(2);
  EXPECT_EQ(anim->CurrentState(), "Jump");
  Time::SetTimeScale(1);
  game->RunSeconds(1.05f);
  EXPECT_EQ(anim->CurrentState(), "Idle");
}

TEST_F(CrowdAnimation, AJumpStartedAgainIsNotCutShortByTheFirstOnesIdle) {
  LoadEnemy();
  enemy->InitBlockTimer();
  game->RunSeconds(0.6f);
  // The first start would idle at 1.0 s, the second at 1.6 s. The checks fall at 1.2 s, where a
  // surviving first timer would show, and at 1.7 s, after the second has ended.
  enemy->InitBlockTimer();
  game->RunSeconds(0.6f);  // 1.2 s after the first start
  EXPECT_EQ(anim->CurrentState(), "Jump");
  game->RunSeconds(0.5f);
  EXPECT_EQ(anim->CurrentState(), "Idle");
}

// The shipped rigs: every track finds its limb, and the jumper's timer
// reaches the rig's animator through the relay on its root.
TEST(BuddyTemplates, TheJumperJumpsItsRigAndEveryLimbIsAnimated) {
  TestGame game(BareGameOptions(PF_SOURCE_ASSETS));
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [
      {"template": "Characters/BobaBuddy", "name": "Dancer", "position": [-2, 0, 0]},
      {"template": "Characters/BobaBuddyJumper", "name": "Jumper", "position": [2, 0, 0]}]})"))
      << ::testing::PrintToString(game.LoadErrors());
  game.RunFrames(1);
  EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
  SceneObject* jumper = game.Find("Jumper");
  // The jumper's animator sits on its first child, not on the root that holds the controller, so
  // the child is checked before its components are read.
  SceneObject* rig =
      jumper->GetTransform().GetChild(0) ? &jumper->GetTransform().GetChild(0)->Owner() : nullptr;
  ASSERT_NE(rig, nullptr);
  Animator* anim = rig->GetComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  // A path that finds no object would leave its track moving nothing, so each one is looked up and
  // named on failure.
  for (const std::string& path : anim->Controller().paths)
    EXPECT_NE(anim->FindAnimatedObject(path), nullptr) << path;
  SceneObject* body = anim->FindAnimatedObject("Body");
  // The resting height has to be read before the timer starts, as both later height checks measure
  // from it.
  float rest = body->GetTransform().Position().y;
  jumper->GetComponent<EnemyController>()->InitBlockTimer();
  EXPECT_EQ(anim->CurrentState(), "Jump");
  game.RunSeconds(0.4f);
  EXPECT_GT(body->GetTransform().Position().y, rest + 0.4f) << "in the air";
  // Brings the total to 1.1 s, past the one second timer, so the body should be down again.
  game.RunSeconds(0.7f);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_NEAR(body->GetTransform().Position().y, rest, 0.05f);

  game.Find("Dancer")->GetComponent<AnimationManager>()->TriggerAnim("Dance");
  EXPECT_EQ(game.Find("Dancer")->GetComponent<Animator>()->CurrentState(), "Dance");
}

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// Walks a slash-separated path of names down from root, one level of direct children per part.
// "Rig/Body" finds Rig, then Body beneath it. A missing part or a null root gives null, an empty
// path gives root itself, and among siblings of the same name the last one wins.
SceneObject* Below(SceneObject* root, std::string_view path) {
  SceneObject* at = root;
  while (at && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    SceneObject* next = nullptr;
    for (Transform* c : at->GetTransform().Children())
      if (c->Owner().Name() == part) next = &c->Owner();
    at = next;
    // The last part needs its own case: npos + 1 wraps to 0, which would keep the same part and
    // search for it again one level down.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

// The characters of the shipped street: the dancer dances, the jumper's
// timer (started by the scene's director) makes it hop, and the ragdoll
// copies its dancing twin, every part on its pivot.
TEST(StreetCharacters, DanceJumpAndTheRagdollFollowsItsTwin) {
  TestGame game;
  ASSERT_TRUE(game.LoadScene("Street")) << (game.LoadErrors().empty() ? "?" : game.LoadErrors().front());
  game.RunFrames(1);
  SceneObject* pair = game.Find("Ragdoll Buddies");
  SceneObject* jumper = game.Find("Jumping Buddy");
  ASSERT_TRUE(pair && jumper && game.Find("Dancing Buddy"));
  SceneObject* twin = Below(pair, "Twin");
  SceneObject* ragdoll = Below(pair, "Ragdoll");
  SceneObject* jumperBody = Below(jumper, "Rig/Body");
  ASSERT_TRUE(twin && ragdoll && jumperBody);
  float jumperRest = jumperBody->GetTransform().Position().y, highest = jumperRest;
  float armGap = 0, pivotGap = 0;
  int samples = 0;
  // This offset is measured in world space and later turned by the body's rotation, so it stands
  // for the shoulder in body space only if the body is still practically unturned here.
  Vec3 armPivot =
      Below(ragdoll, "ArmL")->GetTransform().Position() - Below(ragdoll, "Body")->GetTransform().Position();
  for (int f = 0; f < 600; ++f) {
    game.RunFrames(1);
    // Updated before the skip below, so a hop in the first 60 frames counts too.
    highest = std::max(highest, jumperBody->GetTransform().Position().y);
    if (f < 60) continue;  // the twin's first cross-fade into the dance
    // The arm's turn relative to the body, on the twin and on the ragdoll.
    Quat twinArm = Below(twin, "Body/ArmL")->GetTransform().LocalRotation();
    // The twin's arm is a child of its body, so its local rotation is already relative. The
    // ragdoll's arm and body are siblings, so the body's turn has to be taken out by hand.
    Quat ragArm = Below(ragdoll, "Body")->GetTransform().Rotation().Inverse() *
                  Below(ragdoll, "ArmL")->GetTransform().Rotation();
    armGap += Angle(twinArm, ragArm);
    Transform& body = Below(ragdoll, "Body")->GetTransform();
    // The worst frame counts here, while the arm's angle is averaged over 540 samples: the copy
    // may lag for a moment, but the arm may not leave its shoulder even once.
    pivotGap = std::max(pivotGap, (Below(ragdoll, "ArmL")->GetTransform().Position() -
                                   (body.Position() + body.Rotation() * armPivot))
                                      .Length());
    ++samples;
  }
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
  EXPECT_EQ(game.Find("Dancing Buddy")->GetComponent<Animator>()->CurrentState(), "Dance");
  EXPECT_GT(highest, jumperRest + 0.4f) << "the jumper hopped";
  EXPECT_LT(armGap / samples, 12) << "the ragdoll's arm follows the twin's";
  EXPECT_LT(pivotGap, 0.05f) << "the ragdoll's arm stays on its shoulder";
}

}  // namespace
}  // namespace pf::test
