// The course's own pieces: trigger areas that fire the scene's calls for the
// runner, and the routing of a passed gate to its basket.

#include <gtest/gtest.h>

#include <string>

#include "core/physics/physics3d.h"
#include "runner/clear_object.h"
#include "runner/course_trigger.h"
#include "runner/fail_trigger.h"
#include "runner/player_state.h"
#include "runner/runner_course.h"
#include "runner/runner_fixture.h"

namespace pf::test {
namespace {

// The body starts 5 units before the pad at the pad's height, so it touches nothing until a test
// moves it or calls the trigger itself.
std::string Body(const std::string& name, const std::string& tag) {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [0, 1, -5],
      "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.3}]})";
}

// Entering the pad makes two calls on the object with id "state", so every scene that uses it must
// also load kState. An empty tag lets any body through. The second call passes an argument and the
// first does not, which covers both forms.
std::string Pad(bool once, const std::string& tag = "Player") {
  return R"({"name": "Pad", "position": [0, 1, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 1]},
      {"type": "CourseTrigger", "c_Once": )" +
         std::string(once ? "true" : "false") + R"(, "c_Tag": ")" + tag + R"(", "onEnter": [
        {"target": {"ref": "state"}, "component": "PlayerState", "operation": "KnockbackTimer"},
        {"target": {"ref": "state"}, "component": "PlayerState", "operation": "SetDunking", "arg": true}]}]})";
}
// The state sits on an object of its own, so the calls have to travel through the scene's
// references and not through the body that enters.
const char* kState = R"({"id": "state", "name": "State", "components": [{"type": "PlayerState"}]})";

TEST(CourseTriggerTest, FiresTheScenesCallsForTheTaggedRunner) {
  struct Case {
    const char* name;
    bool once;
    std::string tag;      // the area's tag filter
    std::string bodyTag;  // the tag of the body that passes
    int passes;
    int fired;
  };
  // The first two rows differ only in the once flag: two entries fire once or twice. The last two
  // send an untagged body, which the "Player" filter stops and the empty filter lets in.
  const Case cases[] = {
      {"runner, once", true, "Player", "Player", 2, 1},
      {"runner, every time", false, "Player", "Player", 2, 2},
      {"another body", true, "Player", "Untagged", 1, 0},
      {"any body when no tag is set", true, "", "Untagged", 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RunnerAssets assets;
    // Each case gets its own game, so a pad already spent in one row cannot affect the next.
    TestGame game(assets.Options());
    ASSERT_TRUE(game.LoadSceneJson(RunnerLevel({kState, Pad(k.once, k.tag), Body("Runner", k.bodyTag)})))
        << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
    Collider& runner = *game.FindComponent<Collider>("Runner");
    PlayerState& state = *game.FindComponent<PlayerState>("State");
    int fired = 0;
    for (int i = 0; i < k.passes; ++i) {
      // The flag is cleared before each entry; otherwise the true left by the first would be
      // counted again for an entry that fired nothing.
      state.m_IsDunking = false;
      game.FindComponent<CourseTrigger>("Pad")->OnTriggerEnter(runner);
      // The bool adds 0 or 1, so the sum is the number of entries that fired.
      fired += state.m_IsDunking;
      EXPECT_EQ(state.IsKnockbackCoolDown(), state.m_IsDunking) << "the scene's two calls go together";
      game.RunSeconds(0.6f);  // past the knockback cool-down, so each call shows
    }
    EXPECT_EQ(fired, k.fired);
  }
}

TEST(CourseTriggerTest, TheRunnerRunningThroughFiresIt) {
  RunnerAssets assets;
  TestGame game(assets.Options());
  ASSERT_TRUE(game.LoadSceneJson(RunnerLevel({kState, Pad(true), Body("Runner", "Player")})));
  StartLevel(game);
  game.Find("Runner")->GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
  // The runner's front edge reaches the pad when its centre is at z -0.8, after about 0.42
  // seconds, and it is well past the pad when the second ends.
  game.RunSeconds(1);
  EXPECT_TRUE(game.FindComponent<PlayerState>("State")->m_IsDunking);
}

// The id doubles as the object's name, so the same string works for the course's references and
// for finding the component afterwards.
std::string Basket(const std::string& id, int number) {
  return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "position": [0, 0, 10],
      "components": [{"type": "ClearObject", "m_BasketNumber": )" +
         std::to_string(number) + "}]}";
}

TEST(RunnerCourseTest, APassedGateSlidesOnlyTheBasketsWithItsNumber) {
  RunnerAssets assets;
  TestGame game(assets.Options());
  // The null stands between two real baskets, so an empty slot must be skipped without ending the
  // walk: "b2again" comes after it and still has to slide.
  const char* course = R"({"name": "Course", "components": [{"type": "RunnerCourse",
      "c_Baskets": [{"ref": "b1"}, {"ref": "b2"}, null, {"ref": "b2again"}]}]})";
  ASSERT_TRUE(
      game.LoadSceneJson(RunnerLevel({Basket("b1", 1), Basket("b2", 2), Basket("b2again", 2), course})))
      << ::testing::PrintToString(game.LoadErrors());
  StartLevel(game);
  // The channel is raised by hand, which tests the routing without a gate or a runner in the
  // scene.
  FailTrigger::OnPassBasket.Raise(2);
  // A basket waits half a second before it moves, so a full second is needed before a counter
  // above zero can tell which baskets were started.
  game.RunSeconds(1);
  EXPECT_EQ(game.FindComponent<ClearObject>("b1")->elapsedFrames, 0);
  EXPECT_GT(game.FindComponent<ClearObject>("b2")->elapsedFrames, 0);
  EXPECT_GT(game.FindComponent<ClearObject>("b2again")->elapsedFrames, 0);
  // The count goes up once per announced gate, not per basket moved: two baskets slid here but it
  // reads 1.
  EXPECT_EQ(game.FindComponent<RunnerCourse>("Course")->m_BasketsPassed, 1);
}

}  // namespace
}  // namespace pf::test
