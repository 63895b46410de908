/*
 * Runs an Animator frame by frame and checks which clip is current and what it does to the
 * object's transform. The fixture fixes a frame at 0.05 s, so a frame count is a known animation
 * time, and runs one frame so that each test begins in the default clip. Tests then set triggers,
 * advance frames and read the transform back. Together they show that clip motion is laid over the
 * object's own position and taken out again afterwards.
 */
#include <gtest/gtest.h>

#include "core/log.h"
#include "core/render/particles.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

class AnimatorTest : public UiFixture {
 protected:
  AnimatorTest() {
    engine.SetFrameTimeOverride(0.05f);
    character = world().CreateObject("Enemy", nullptr, false);
    character->GetTransform().SetLocalPosition({2, 1, 0});
    anim = character->AddComponent<Animator>();
    world().ActivateTree(*character);
    Frame();  // starts: the default clip
  }
  Vec3 Position() const { return character->GetTransform().LocalPosition(); }
  SceneObject* character = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultClip) { EXPECT_EQ(anim->CurrentClip(), "Idle"); }

TEST_F(AnimatorTest, ATriggerSwitchesTheClip) {
  anim->SetTrigger("Dance");
  EXPECT_EQ(anim->CurrentClip(), "Dance");
  EXPECT_EQ(anim->ClipTime(), 0);
  Frame(3);
  // Dancing sways the character about z.
  EXPECT_NE(character->GetTransform().LocalRotation(), Quat::Identity());
  anim->SetTrigger("Idle");
  EXPECT_EQ(anim->CurrentClip(), "Idle");
  Frame();
  // Idle does not turn it: the dance's sway was taken back.
  Quat q = character->GetTransform().LocalRotation();
  EXPECT_NEAR(Dot(q, Quat::Identity()), 1, 1e-5f);
}

TEST_F(AnimatorTest, AJumpHopsOnceAndGoesBackToIdle) {
  anim->SetTrigger("Jump");
  Frame(6);  // 0.3 s: the top of the hop
  EXPECT_GT(Position().y, 1.4f);
  EXPECT_EQ(anim->CurrentClip(), "Jump");
  // Fourteen frames in all make 0.7 s, by which time the hop has ended and the animator has left
  // Jump without another trigger.
  Frame(8);
  EXPECT_EQ(anim->CurrentClip(), "Idle");
  EXPECT_NEAR(Position().y, 1, 0.05f);
  EXPECT_EQ(Position().x, 2);
}

TEST_F(AnimatorTest, AnUnknownTriggerWarnsAndKeepsTheClip) {
  // Capturing starts before both triggers, so the single warning also proves that the known one,
  // Dance, logs nothing.
  LogCapture logs;
  anim->SetTrigger("Dance");
  anim->SetTrigger("Backflip");
  EXPECT_EQ(anim->CurrentClip(), "Dance");
  ASSERT_EQ(logs.Warnings().size(), 1u);
  EXPECT_NE(logs.Warnings()[0].find("Backflip"), std::string::npos);
}

TEST_F(AnimatorTest, ClipsAddToMovesMadeByOthers) {
  anim->SetTrigger("Jump");
  Frame(2);
  // The game moves the character mid-hop; the hop carries on from there.
  character->GetTransform().SetLocalPosition(Position() + Vec3{5, 0, 0});
  Frame(20);
  // The exact 2 + 5 = 7 holds only if the clip applies offsets; writing absolute positions would
  // undo the game's move.
  EXPECT_EQ(Position().x, 7);
  EXPECT_NEAR(Position().y, 1, 0.05f);
}

TEST_F(AnimatorTest, DeactivationPutsThePoseBack) {
  anim->SetTrigger("Jump");
  Frame(6);
  // No frame runs after this call, so the pose has to be restored during the deactivation itself.
  character->SetActive(false);
  EXPECT_NEAR(Position().y, 1, 1e-5f);
}

}  // namespace
}  // namespace pf::test
