// Game-feel services: the logger switch, haptics with cool-down, hit pause
// and slow motion, the nearest-object helper, debug spheres and the
// developer settings applied at level loads.

#include "services/utility.h"

#include "core/physics/physics3d.h"
#include "core/render/renderer.h"
#include "core/services/services.h"
#include "core/time.h"
#include "flow/flow_fixture.h"
#include "flow/save.h"

namespace pf::test {
namespace {

// Each test begins with the root loaded but no frame run, so Start is still to come and the tests
// run one frame to get past it. Without a level manager, they call OnLoadLevel by hand.
class UtilityTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    RootOptions o;
    o.levelManager = false;
    LoadRoot(o, "Services");
  }
  Utility& utility() { return RootComponent<Utility>(); }
  size_t Haptics() const { return game->HapticRequests().size(); }
};

// The root's first frame switches the logger off. Log and LogWarning then leave no trace, while
// ReportError still records, so engine errors stay visible in a silent game.
TEST_F(UtilityTest, RootStartSwitchesTheGameLoggerOffButNotTheErrorChannel) {
  EXPECT_TRUE(logging::Enabled());
  game->RunFrames(1);
  EXPECT_FALSE(logging::Enabled());
  game->Logs().Clear();
  Log("a game line");
  LogWarning("a game warning");
  EXPECT_TRUE(game->Logs().Lines().empty());
  EXPECT_TRUE(game->Logs().Warnings().empty());
  size_t errors = game->Errors().size();
  ReportError("an engine error");
  EXPECT_EQ(game->Errors().size(), errors + 1);
}

struct VibrateCase {
  const char* name;
  int framesBetween;  // at 1/60 s
  size_t played;
};

TEST_F(UtilityTest, HapticsCoolDownForHalfASecondOfGameTime) {
  // At 60 frames a second, 6 frames are 0.1 s, 28 about 0.467 s and 31 about 0.517 s. Exactly 30
  // would sit on the 0.5 s limit, where float rounding decides.
  const VibrateCase cases[] = {
      {"0.1 s apart", 6, 1},
      {"just under 0.5 s", 28, 1},
      {"after 0.5 s", 31, 2},
  };
  game->RunFrames(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 40 frames are about 0.67 s, so the previous case's cool-down cannot swallow this case's
    // first request.
    game->RunFrames(40);  // any earlier cool-down is over
    size_t before = Haptics();
    utility().InitVibrate();
    game->RunFrames(c.framesBetween);
    utility().InitVibrate();
    EXPECT_EQ(Haptics() - before, c.played);
    EXPECT_EQ(game->HapticRequests().back(), HapticPattern::LightImpact);
  }
}

TEST_F(UtilityTest, VibratePlaysTheRequestedPatternAndDropsRequestsWhileCooling) {
  game->RunFrames(1);
  utility().InitVibrate(HapticPattern::HeavyImpact);
  // Dropped, not queued or swapped in, although it asks for another pattern. No frame has run
  // since the first request, so the timer still holds its full 0.5 s.
  utility().InitVibrate(HapticPattern::Success);
  ASSERT_EQ(Haptics(), 1u);
  EXPECT_EQ(game->HapticRequests()[0], HapticPattern::HeavyImpact);
  EXPECT_TRUE(utility().m_HapticCoolDown);
  EXPECT_FLOAT_EQ(utility().m_CoolTimer, 0.5f);
}

// The cool-down counts scaled time, the pause real time. At scale 0 the timer stays at 0.5. The
// pause lasts 0.04 s, so it outlives two frames (0.033 s) but not four (0.067 s), and then the
// timer falls again.
TEST_F(UtilityTest, HitPauseFreezesTheHapticCoolDown) {
  game->RunFrames(1);
  utility().InitVibrate();
  utility().HitPause();
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  game->RunFrames(2);  // 0.033 real seconds: still paused
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_FLOAT_EQ(utility().m_CoolTimer, 0.5f);
  game->RunFrames(2);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  game->RunFrames(2);
  EXPECT_LT(utility().m_CoolTimer, 0.5f);
}

// Pauses do not add up: the first to end puts the scale back to 1. They start at 0 and 0.02 and
// last 0.04 s each, so time runs again from 0.04.
TEST_F(UtilityTest, OverlappingHitPausesEndWhenTheFirstEnds) {
  game->GetEngine().SetFrameTimeOverride(0.01f);
  game->RunFrames(1);
  utility().HitPause();
  game->RunFrames(2);  // 0.02 real seconds later
  utility().HitPause();
  game->RunFrames(1);  // 0.03
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  game->RunFrames(2);  // 0.05: the first pause has ended, the second (until 0.06) has not
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  game->RunFrames(3);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(UtilityTest, SlowMotionRunsOnceAtATimeAndAHitPauseEndsIt) {
  game->RunFrames(1);
  utility().SlowDownTime();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.8f);
  TaskHandle first = utility().c_DunkTimeCo;
  EXPECT_TRUE(first.IsRunning());
  utility().SlowDownTime();
  EXPECT_EQ(utility().c_DunkTimeCo, first);

  // The pause restores a fixed 1, not the scale it found, so the slowing is lost while the
  // slow-motion task itself runs on to its end.
  utility().HitPause();
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  game->RunFrames(4);  // the pause is over: back to 1, not to 0.8
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_TRUE(utility().c_DunkTimeCo.IsRunning());
  game->RunFrames(60);  // one real second after the start
  EXPECT_FALSE(utility().c_DunkTimeCo.IsRunning());
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  // A new window can start now.
  utility().SlowDownTime();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.8f);
}

// A candidate replaces the best so far only when it is strictly closer, so list order settles
// ties. From the origin, a and b are both 2 away, c is 1 and far is 10.
TEST_F(UtilityTest, GetNearestKeepsTheFirstStrictlyNearer) {
  game->RunFrames(1);
  auto make = [&](const char* name, Vec3 at) {
    SceneObject* o = game->GetWorld().CreateObject(name);
    o->GetTransform().SetPosition(at);
    return o;
  };
  SceneObject* a = make("a", {2, 0, 0});
  SceneObject* b = make("b", {-2, 0, 0});  // same distance as a
  SceneObject* c = make("c", {0, 1, 0});
  SceneObject* far = make("far", {0, 0, 10});
  struct Case {
    const char* name;
    std::vector<SceneObject*> list;
    Vec3 from;
    SceneObject* expected;
  };
  const Case cases[] = {
      {"empty", {}, {}, nullptr},
      {"one", {far}, {}, far},
      {"tie goes to the earlier", {a, b}, {}, a},
      {"tie the other way", {b, a}, {}, b},
      {"nearest in the middle", {far, c, a}, {}, c},
      {"holes are skipped", {nullptr, far, nullptr}, {}, far},
  };
  for (const auto& k : cases) EXPECT_EQ(utility().GetNearest(k.list, k.from), k.expected) << k.name;
}

TEST_F(UtilityTest, DebugSphereOnlyWhenTrackingIsOn) {
  game->RunFrames(1);
  size_t before = game->GetWorld().Objects().size();
  utility().DebugSphere({1, 2, 3}, Color{1, 0, 0, 1});
  EXPECT_EQ(game->GetWorld().Objects().size(), before);

  utility().debug_sphereTracking = true;
  struct Case {
    Color color;
    bool targetName;
  };
  // Of these, only opaque red gets the target name. Red at half alpha misses it, so alpha takes
  // part in the comparison.
  const Case cases[] = {{Color{1, 0, 0, 1}, true}, {Color{0, 0, 1, 1}, false}, {Color{1, 0, 0, 0.5f}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.color));
    size_t count = game->GetWorld().Objects().size();
    utility().DebugSphere({1, 2, 3}, c.color);
    ASSERT_EQ(game->GetWorld().Objects().size(), count + 1);
    SceneObject* sphere = game->GetWorld().Objects().back();
    EXPECT_EQ(sphere->GetTransform().Position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(sphere->Name() == "TARGET SPHERE", c.targetName);
    auto* collider = sphere->GetComponent<Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->Enabled());
    auto* renderer = sphere->GetComponent<Renderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->GetMaterial(), nullptr);
    EXPECT_EQ(renderer->GetMaterial()->GetColor("_Color"), c.color);
  }
}

TEST_F(UtilityTest, ResetSaveDataErasesTheStoreAtEveryLevelLoad) {
  game->RunFrames(1);
  KeyValueStore::SetInt("levelKey", 4);
  utility().OnLoadLevel();
  EXPECT_TRUE(KeyValueStore::HasKey("levelKey"));
  utility().resetSaveData = true;
  utility().OnLoadLevel();
  EXPECT_FALSE(KeyValueStore::HasKey("levelKey"));
  KeyValueStore::SetInt("highScoreKey", 9);
  // This key was written after the first erase, so its loss shows that the flag acts again on a
  // later load.
  utility().OnLoadLevel();
  EXPECT_FALSE(KeyValueStore::HasKey("highScoreKey"));
}

// The developer level jump, through a real boot: the chosen level is in the
// store before the boot reads it.
class SetLevelTest : public FlowTest {
 protected:
  // Stored progress must be written before this call, because the single frame it runs already
  // picks the scene.
  void Boot(int setLevelTo) {
    RegisterLevelScenes();
    RootOptions o;
    o.utility = json{{"type", "Utility"}, {"setLevel", true}, {"setLevelTo", setLevelTo}};
    LoadRoot(o);
    game->RunFrames(1);
  }
};

TEST_F(SetLevelTest, RunStartsAtTheChosenLevelWhateverWasStored) {
  struct Case {
    const char* name;
    int stored;  // 0: a clean store
  };
  const Case cases[] = {{"clean store", 0}, {"stored below", 2}, {"stored above", 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarts the fixture by hand to give each case a fresh game. Tearing down first keeps the
    // calls paired with the ones gtest makes around the test.
    TearDown();
    SetUp();
    if (c.stored) KeyValueStore::SetInt("levelKey", c.stored);
    Boot(7);
    EXPECT_EQ(ActiveSceneName(), "Scene7");
    EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 7);
    ASSERT_FALSE(game->AnalyticsEvents().empty());
    EXPECT_EQ(game->AnalyticsEvents().back().name, "Level 7");
  }
}

// Level numbers run past the scenes and wrap: 14 plays Scene2 and 15 plays Scene3, each 12 lower,
// while the store keeps the unwrapped number.
TEST_F(SetLevelTest, PlayAdvancesFromTheChosenLevel) {
  Boot(14);
  EXPECT_EQ(ActiveSceneName(), "Scene2");
  RootComponent<Save>().InitNextLevel(0);
  game->RunFrames(1);
  // Later level loads leave the progress alone.
  EXPECT_EQ(ActiveSceneName(), "Scene3");
  // Applying setLevelTo again on this second load would have put 14 back here.
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 15);
  EXPECT_EQ(RootComponent<Save>().levelNum, 15);
}

}  // namespace
}  // namespace pf::test
