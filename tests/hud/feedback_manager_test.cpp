// Praise feedback: one element for a second, the three-second cool-down, the
// random pick, an empty list, the 3D trigger that asks a passing body's
// manager to play, and the main mode's good-shot rule.

#include "hud/feedback_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "flow/flow_fixture.h"
#include "hud/good_shot_praise.h"
#include "hud/tween_ui.h"
#include "shooter/controller.h"
#include "targets/boba_cup.h"

namespace pf::test {
namespace {

// A praise element: inactive, popping in by scale when shown.
json Praise(const std::string& id) {
  return {{"id", id},
          {"name", id},
          {"active", false},
          {"scale", {0, 0, 0}},
          {"components",
           {{{"type", "RectTransform"}},
            {{"type", "Text"}, {"text", id}},
            {{"type", "TweenUI"}, {"ui_animation", "scale"}, {"to", {1, 1, 1}}, {"duration", 0.2}}}}};
}

class FeedbackTest : public FlowTest {
 protected:
  // A canvas with the praise elements `ids` and a manager listing them.
  void Build(const std::vector<std::string>& ids, json extra = json::array()) {
    json praises = json::array(), refs = json::array();
    for (const std::string& id : ids) {
      praises.push_back(Praise(id));
      refs.push_back({{"ref", id}});
    }
    json canvas = {
        {"name", "Hud"},
        {"tag", "Canvas"},
        {"components", {{{"type", "Canvas"}}, {{"type", "FeedbackManager"}, {"c_Feedbacks", refs}}}},
        {"children", praises}};
    json objects = json::array({canvas});
    for (auto& o : extra) objects.push_back(o);
    ASSERT_TRUE(game->LoadSceneJson(SceneText(objects), "PraiseScene")) << game->LoadErrors().front();
    manager = game->FindComponent<FeedbackManager>("Hud");
  }
  // Names of the praise elements showing now.
  std::set<std::string> Showing() {
    std::set<std::string> names;
    for (Transform* t : game->Find("Hud")->GetTransform().Children())
      if (t->Owner().ActiveSelf()) names.insert(t->Owner().Name());
    return names;
  }
  FeedbackManager* manager = nullptr;
};

TEST_F(FeedbackTest, APlayShowsOneElementForASecondThenCoolsDownForThree) {
  Build({"Great", "Sweet"});
  manager->TriggerFeedback();
  EXPECT_TRUE(manager->m_FeedbackPlayed);  // already set when the call returns
  EXPECT_EQ(Showing().size(), 1u);
  const std::string first = *Showing().begin();
  game->RunSeconds(0.9f);
  EXPECT_EQ(Showing(), std::set<std::string>{first});
  game->RunSeconds(0.2f);
  EXPECT_TRUE(Showing().empty());  // gone at once, no exit animation

  manager->TriggerFeedback();  // 1.1 s after the first: ignored
  EXPECT_TRUE(Showing().empty());
  game->RunSeconds(1.0f);
  EXPECT_TRUE(manager->m_FeedbackPlayed);
  game->RunSeconds(1.0f);  // 3.1 s
  EXPECT_FALSE(manager->m_FeedbackPlayed);
  game->RunSeconds(0.4f);
  manager->TriggerFeedback();  // 3.5 s after the first: plays
  EXPECT_EQ(Showing().size(), 1u);
}

TEST_F(FeedbackTest, PicksAreRandomAndASingleElementAlwaysComes) {
  struct Case {
    std::vector<std::string> ids;
    size_t distinctAtLeast;
  };
  for (const Case& c : {Case{{"Only"}, 1}, Case{{"Great", "Sweet", "Yum"}, 2}}) {
    Build(c.ids);
    std::set<std::string> seen;
    for (int play = 0; play < 10; ++play) {
      manager->TriggerFeedback();
      ASSERT_EQ(Showing().size(), 1u);
      seen.insert(*Showing().begin());
      game->RunSeconds(3.1f);
    }
    EXPECT_GE(seen.size(), c.distinctAtLeast);
    for (const std::string& name : seen) EXPECT_NE(std::find(c.ids.begin(), c.ids.end(), name), c.ids.end());
  }
}

TEST_F(FeedbackTest, AnEmptyListShowsNothingAndIsReported) {
  Build({});
  manager->TriggerFeedback();
  game->RunFrames(2);
  EXPECT_TRUE(manager->m_FeedbackPlayed);
  EXPECT_TRUE(Showing().empty());
  // The report names the component and its object.
  ASSERT_EQ(game->Errors().size(), 1u) << ::testing::PrintToString(game->Errors());
  EXPECT_NE(game->Errors()[0].find("FeedbackManager"), std::string::npos) << game->Errors()[0];
  EXPECT_NE(game->Errors()[0].find("Hud"), std::string::npos) << game->Errors()[0];
}

TEST_F(FeedbackTest, ABodyEnteringATriggerPlaysOnlyItsOwnManager) {
  // Ball A carries a manager of its own; ball B carries none.
  auto ball = [](const std::string& name, float x, bool withManager) {
    json components = {{{"type", "Rigidbody"}}, {{"type", "SphereCollider"}, {"radius", 0.3}}};
    if (withManager)
      components.push_back({{"type", "FeedbackManager"}, {"c_Feedbacks", {{{"ref", "ballPraise"}}}}});
    return json{{"name", name}, {"position", {x, 2, 0}}, {"components", components}};
  };
  json zone = {{"name", "Zone"},
               {"components",
                {{{"type", "BoxCollider"}, {"size", {10, 1, 4}}, {"isTrigger", true}},
                 {{"type", "FeedbackTrigger"}}}}};
  json ballHud = {
      {"name", "BallHud"}, {"components", {{{"type", "Canvas"}}}}, {"children", {Praise("ballPraise")}}};
  Build({"Great"}, json::array({zone, ballHud, ball("A", -2, true), ball("B", 2, false)}));
  FeedbackManager* own = game->FindComponent<FeedbackManager>("A");
  ASSERT_TRUE(game->RunUntil([&] { return own->m_FeedbackPlayed; }, 90));
  EXPECT_TRUE(game->Find("BallHud")->GetTransform().GetChild(0)->Owner().ActiveSelf());
  EXPECT_FALSE(manager->m_FeedbackPlayed);  // the manager on the canvas is not a body's
  EXPECT_FALSE(game->FindComponent<FeedbackTrigger>("Zone")->c_Controller);
}

// The main mode: a shot that knocks a cup asks the root's manager to play.
TEST_F(FeedbackTest, AShotThatKnocksACupIsPraised) {
  json cups = json::array();
  for (const char* name : {"CupA", "CupB"})
    cups.push_back({{"name", name}, {"tag", "Cup"}, {"components", {{{"type", "BobaCup"}}}}});
  json watcher = {{"name", "Watcher"}, {"components", {{{"type", "GoodShotPraise"}}}}};
  cups.push_back(watcher);
  Build({"Great"}, cups);
  game->RunFrames(2);
  EXPECT_TRUE(Showing().empty());
  game->FindComponent<BobaCup>("CupA")->DirectHit();
  game->RunFrames(1);
  EXPECT_EQ(Showing().size(), 1u);
  game->RunSeconds(3.2f);
  EXPECT_TRUE(Showing().empty());
  // The same cup again is not a new shot; the other one is.
  game->RunSeconds(0.5f);
  EXPECT_FALSE(manager->m_FeedbackPlayed);
  game->FindComponent<BobaCup>("CupB")->DirectHit();
  game->RunFrames(1);
  EXPECT_TRUE(manager->m_FeedbackPlayed);
}

}  // namespace
}  // namespace pf::test
