// Pickups and the pickup counter: collection once, the "+N" streak and its
// reset, counters coming and going, and pickups whose pool pieces are missing.

#include "hud/collectable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/physics/physics3d.h"
#include "core/render/particles.h"
#include "core/ui/ui.h"
#include "hud/counter_ui.h"
#include "runner/runner_fixture.h"
#include "services/object_pool.h"

namespace pf::test {
namespace {

// A trigger box at x 0 and the runner's height, so only z sets pickups apart. The name goes into
// the JSON unescaped: no quotes or backslashes.
std::string PickupJson(const std::string& name, float z) {
  return R"({"name": ")" + name + R"(", "position": [0, 1, )" + std::to_string(z) + R"(],
      "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Collectable"}]})";
}

// A body that can enter the pickups (placed out of their way).
const char* kRunner = R"({"name": "Runner", "position": [0, 1, -20],
    "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.3}]})";
const char* kCounter = R"({"name": "Counter", "components": [{"type": "CounterUI"}]})";

// A started level with the runner in it, plus the objects a test asks for. The member order
// matters: game is built from assets and is destroyed before it.
struct Course {
  RunnerAssets assets;
  TestGame game{assets.Options()};

  explicit Course(std::vector<std::string> objects, const std::string& pools = kRunnerPools) {
    objects.insert(objects.begin(), kRunner);
    // EXPECT, because an ASSERT returns from the function in a way that does not compile in a
    // constructor. A failed load is reported and the code goes on.
    EXPECT_TRUE(game.LoadSceneJson(RunnerLevel(objects, pools)))
        << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
  }
  Collider& Runner() { return *game.FindComponent<Collider>("Runner"); }
  Collectable& Pickup(const std::string& name) {
    // Found through the whole list: a collected pickup is inactive.
    for (SceneObject* o : game.GetWorld().Objects())
      if (o->Name() == name) return *o->GetComponent<Collectable>();
    ADD_FAILURE() << "no pickup " << name;
    throw std::runtime_error("no pickup");
  }
  // Calls the handler directly, without physics: the runner stays at z -20 and the effects can be
  // checked before a frame has run.
  void Collect(const std::string& name) { Pickup(name).OnTriggerEnter(Runner()); }
  // The texts of the pool's "+N" indicators that are showing, in pool order.
  std::vector<std::string> Indicators() {
    // Needs a pool tagged PlusOne whose showing pieces have a first child with a Text; tests with
    // other pools must not call it.
    std::vector<std::string> out;
    for (const Ref<SceneObject>& o : ObjectPool::Instance->poolDictionary.find("PlusOne")->second.objects)
      if (o->ActiveSelf())
        out.push_back(o->GetTransform().Children().front()->Owner().GetComponent<Text>()->text);
    return out;
  }
  std::string Indicator() {
    std::vector<std::string> shown = Indicators();
    return shown.empty() ? "" : shown.back();
  }
  int BurstsPlaying() {
    // Counts pieces that are both active and playing, so a burst that has ended no longer counts;
    // ask soon after the collection.
    int n = 0;
    for (const Ref<SceneObject>& o : ObjectPool::Instance->poolDictionary.find("Collect")->second.objects)
      n += o->ActiveSelf() && o->GetComponent<ParticleSystem>()->IsPlaying() ? 1 : 0;
    return n;
  }
};

TEST(CollectableTest, ACollectionAnnouncesBurstsHidesAndBuzzesOnce) {
  Course c({PickupJson("Pearl", 0)});
  ChannelRecorder<Vec3> grown(Collectable::OnGrow);
  c.Collect("Pearl");
  c.Collect("Pearl");  // a second collider of the runner in the same step
  Collectable& pearl = c.Pickup("Pearl");
  EXPECT_TRUE(pearl.m_IsCollected);
  ASSERT_EQ(grown.Calls().size(), 1u);
  // OnGrow carries the pickup's position, (0, 1, 0) from PickupJson with z 0, not the runner's at
  // z -20.
  EXPECT_EQ(std::get<0>(grown.Calls()[0]), Vec3(0, 1, 0));
  EXPECT_EQ(c.BurstsPlaying(), 1);
  EXPECT_FALSE(pearl.Owner().ActiveSelf());
  EXPECT_EQ(c.game.HapticRequests(), std::vector<HapticPattern>{HapticPattern::LightImpact});

  // Collected for its whole life, even when something shows it again.
  pearl.Owner().SetActive(true);
  // Showing the object again does not clear m_IsCollected, so this call sends nothing and the
  // count stays at 1.
  c.Collect("Pearl");
  EXPECT_EQ(grown.Calls().size(), 1u);
}

TEST(CollectableTest, TwoBodiesEnteringInOneStepCollectOnce) {
  const char* twin = R"({"name": "Twin", "position": [0.2, 1, -20],
      "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.3}]})";
  Course c({PickupJson("Pearl", 0), twin, kCounter});
  ChannelRecorder<Vec3> grown(Collectable::OnGrow);
  // Both bodies appear inside the area between two steps.
  c.game.Find("Runner")->GetTransform().SetPosition({0, 1, 0});
  c.game.Find("Twin")->GetTransform().SetPosition({0.2f, 1, 0});
  // Three frames let the physics step find both overlaps and call the handler itself, unlike tests
  // that use Collect.
  c.game.RunFrames(3);
  EXPECT_EQ(grown.Calls().size(), 1u);
  EXPECT_EQ(c.BurstsPlaying(), 1);
  // Weak on its own, since a second buzz would fall inside the haptic cool-down; the OnGrow count
  // and the single "+1" are what show one collection.
  EXPECT_EQ(c.game.HapticRequests().size(), 1u);
  EXPECT_EQ(c.Indicators(), std::vector<std::string>{"+1"});
}

TEST(CounterUITest, TheStreakCountsUpAndStartsAgainTwoSecondsAfterTheLastPickup) {
  Course c({PickupJson("A", 0), PickupJson("B", 2), PickupJson("C", 4), PickupJson("D", 6), kCounter});
  struct Step {
    const char* pickup;
    float secondsBefore;
    const char* shown;
  };
  // Pickups at 0, 0.5 and 1 s keep the gaps under 2 s and count 1, 2, 3. D comes 2.5 s after C,
  // past the reset, so it starts again at 1.
  const Step steps[] = {{"A", 0, "+1"}, {"B", 0.5f, "+2"}, {"C", 0.5f, "+3"}, {"D", 2.5f, "+1"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.pickup);
    c.game.RunSeconds(s.secondsBefore);
    c.Collect(s.pickup);
    EXPECT_EQ(c.Indicator(), s.shown);
  }
  CounterUI& counter = *c.game.FindComponent<CounterUI>("Counter");
  // 114 frames, just short of the 120 that make 2 s; the 12 frames below bring it to 126, past the
  // reset. m_CounterCo goes empty along with the count.
  c.game.RunSeconds(1.9f);
  EXPECT_EQ(counter.m_Counter, 1);
  EXPECT_TRUE(counter.m_CounterCo);
  c.game.RunSeconds(0.2f);
  EXPECT_EQ(counter.m_Counter, 0);
  EXPECT_FALSE(counter.m_CounterCo);
}

TEST(CounterUITest, WithoutACounterThePickupStillBurstsHidesAndBuzzes) {
  // In the scene but inactive, so it does not listen; burst, hiding and buzz must not depend on
  // it.
  const char* disabled = R"({"name": "Counter", "active": false, "components": [{"type": "CounterUI"}]})";
  Course c({PickupJson("Pearl", 0), disabled});
  c.Collect("Pearl");
  EXPECT_TRUE(c.Indicators().empty());
  EXPECT_EQ(c.BurstsPlaying(), 1);
  EXPECT_FALSE(c.Pickup("Pearl").Owner().ActiveSelf());
  EXPECT_EQ(c.game.HapticRequests().size(), 1u);
}

TEST(CounterUITest, TwoCountersKeepTheirOwnStreaksAndShowOneIndicatorEach) {
  // Two indicators for two counters: A uses both, so B has to take the same two again and no "+1"
  // stays showing.
  const std::string pools = R"([{"tag": "Collect", "templateObject": {"template": "Marker"}, "size": 4},
      {"tag": "PlusOne", "templateObject": {"template": "PlusOne"}, "size": 2}])";
  const char* second = R"({"name": "Counter2", "components": [{"type": "CounterUI"}]})";
  Course c({PickupJson("A", 0), PickupJson("B", 2), kCounter, second}, pools);
  c.Collect("A");
  CounterUI& late = *c.game.FindComponent<CounterUI>("Counter2");
  // Sets the streaks apart: Counter goes from 1 to 2 while this one goes from 5 to 6, which a
  // shared count could not give.
  late.m_Counter = 5;  // a streak of its own
  c.Collect("B");
  EXPECT_EQ(c.game.FindComponent<CounterUI>("Counter")->m_Counter, 2);
  EXPECT_EQ(late.m_Counter, 6);
  std::vector<std::string> shown = c.Indicators();
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"+2", "+6"}));
}

TEST(CounterUITest, ADisabledCounterStopsListening) {
  Course c({PickupJson("A", 0), PickupJson("B", 2), kCounter});
  c.Collect("A");
  CounterUI& counter = *c.game.FindComponent<CounterUI>("Counter");
  counter.Owner().SetActive(false);
  c.Collect("B");
  // Still 1 from A. No frames run in this test, so the streak's timed reset plays no part in the
  // result.
  EXPECT_EQ(counter.m_Counter, 1);
}

// A pool that serves no burst or no indicator, or an indicator without its
// text, costs only that piece: the pickup still hides and buzzes, the streak
// still counts, and its reset still runs.
TEST(CounterUITest, MissingPoolPiecesSkipOnlyThatPiece) {
  struct Case {
    const char* name;
    std::string pools;
  };
  const Case cases[] = {
      {"no pools at all", "[]"},
      {"indicator without text", R"([{"tag": "Collect", "templateObject": {"template": "Marker"}, "size": 1},
          {"tag": "PlusOne", "templateObject": {"template": "Blank"}, "size": 1}])"},
      {"empty indicator pool", R"([{"tag": "Collect", "templateObject": {"template": "Marker"}, "size": 1},
          {"tag": "PlusOne", "templateObject": {"template": "PlusOne"}, "size": 0}])"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Course c({PickupJson("A", 0), PickupJson("B", 2), kCounter}, k.pools);
    c.Collect("A");
    c.Collect("B");
    CounterUI& counter = *c.game.FindComponent<CounterUI>("Counter");
    EXPECT_EQ(counter.m_Counter, 2);
    EXPECT_FALSE(c.Pickup("A").Owner().ActiveSelf());
    EXPECT_FALSE(c.Pickup("B").Owner().ActiveSelf());
    EXPECT_EQ(c.game.HapticRequests().size(), 1u);  // the second is inside the haptic cool-down
    EXPECT_FALSE(c.game.Errors().empty());
    // 126 frames, past the 2 s reset, which has to run even when no indicator was shown.
    c.game.RunSeconds(2.1f);
    EXPECT_EQ(counter.m_Counter, 0);
  }
}

}  // namespace
}  // namespace pf::test
