// The Street's crowd and weather as shipped: the buddies start with their
// moods and react to followers on the director's cues, the rain cloud shows
// its lightning face and spins with its rain stopped, and the mood board
// shows every picture a bubble holds.

#include <gtest/gtest.h>

#include <string>

#include "core/object/scene_object.h"
#include "core/object/transform.h"
#include "crowd/cloud_animate.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// The named object below `t`, active or not.
SceneObject* Below(Transform& t, const std::string& name) {
  // The object itself is tested before its children, and those depth first in order, so among
  // equal names the first on that walk wins.
  if (t.Owner().Name() == name) return &t.Owner();
  for (int i = 0; i < t.ChildCount(); ++i)
    if (SceneObject* found = Below(*t.GetChild(i), name)) return found;
  return nullptr;
}

// Loads the shipped Street scene for each test, so the sample times below depend on the cue times
// in that scene; moving a cue there means moving the samples here.
class StreetCrowd : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.LoadScene("Street")) << game.LoadErrors().front(); }
  // Searches below the buddy because several buddies have pictures of the same name.
  // ActiveInHierarchy also takes the parents into account, so a picture in a hidden bubble does
  // not count. A missing buddy or picture gives false.
  bool Shows(const char* buddy, const char* picture) {
    SceneObject* b = game.Find(buddy);
    SceneObject* p = b ? Below(b->GetTransform(), picture) : nullptr;
    return p && p->ActiveInHierarchy();
  }
  bool CloudFace(const char* face) { return game.Find(face) != nullptr; }

  TestGame game;
};

TEST_F(StreetCrowd, BuddiesStartWithTheirMoodsAndReactToFollowersOnCue) {
  game.RunSeconds(1.0f);
  for (const char* buddy : {"Buddy Left", "Buddy Middle"}) {
    SCOPED_TRACE(buddy);
    EXPECT_TRUE(Shows(buddy, "Bubble"));
    // Unequal bools mean exactly one of the two moods shows, whichever it is.
    EXPECT_NE(Shows(buddy, "Hot"), Shows(buddy, "Downcast"));
  }
  EXPECT_TRUE(Shows("Buddy On Fire", "Help"));
  EXPECT_FALSE(Shows("Buddy On Fire", "Bubble"));

  bool leftReacted = false, onFireReacted = false;
  // Covers 1 s to 9 s and keeps any hit, so a reaction that is gone again by the end still counts.
  for (int frame = 0; frame < 60 * 8; ++frame) {
    game.RunFrames(1);
    leftReacted |= Shows("Buddy Left", "Happy") || Shows("Buddy Left", "Party");
    onFireReacted |= Shows("Buddy On Fire", "Happy") || Shows("Buddy On Fire", "Party");
  }
  EXPECT_TRUE(leftReacted);
  EXPECT_TRUE(onFireReacted) << "the follower cue at 7 s";
  EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
}

TEST_F(StreetCrowd, TheCloudShowsItsLightningFaceThenSpinsWithTheRainStopped) {
  game.RunSeconds(1.0f);
  EXPECT_TRUE(CloudFace("Normal Face"));
  EXPECT_TRUE(game.Find("Rain") != nullptr);
  // This reaches 2.5 s, 0.5 s into a face that lasts 1.2 s.
  game.RunSeconds(1.5f);  // the lightning cue at 2 s
  EXPECT_TRUE(CloudFace("Lightning Face"));
  EXPECT_FALSE(CloudFace("Normal Face"));
  auto* spin = game.FindComponent<CloudAnimate>("Rain Cloud");
  ASSERT_NE(spin, nullptr);
  const Vec3 start = game.Find("Rain Cloud")->GetTransform().EulerAngles();
  // The wait starts at 2.5 s, and 300 frames reach 7.5 s, past the cue.
  ASSERT_TRUE(game.RunUntil([&] { return static_cast<bool>(spin->m_RotationCo); }, 60 * 5))
      << "the spin cue at 6 s";
  game.RunSeconds(0.3f);
  EXPECT_EQ(game.Find("Rain"), nullptr) << "no rain while it spins";
  // About 0.4 s of the spin is left, well within 60 frames.
  ASSERT_TRUE(game.RunUntil([&] { return !spin->m_RotationCo; }, 60));
  EXPECT_NE(game.Find("Rain"), nullptr);
  Vec3 end = game.Find("Rain Cloud")->GetTransform().EulerAngles();
  EXPECT_NEAR(end.y, start.y, 1e-3f);
  EXPECT_NEAR(end.z, start.z, 1e-3f);
  EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
}

TEST_F(StreetCrowd, TheMoodBoardShowsEveryPictureOfTheBubble) {
  game.RunFrames(2);
  SceneObject* board = game.Find("Mood Board");
  ASSERT_NE(board, nullptr);
  for (const char* picture : {"Help", "Hot", "Downcast", "Cloud With Rain", "Star-struck", "Blow Kiss",
                              "Heart Eyes", "Happy", "Party", "Angry", "Anxious", "Crying", "Terror",
                              "Confounded", "Rainbow Power-up", "Lightning Power-up", "Death"}) {
    // Searched below the board, since a plain Find by name could return a buddy's picture.
    SceneObject* p = Below(board->GetTransform(), picture);
    EXPECT_TRUE(p && p->ActiveInHierarchy()) << picture;
  }
}

}  // namespace
}  // namespace pf::test
