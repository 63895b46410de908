// UI tween: entry on activation, exit and deactivation, scale from nothing
// after an exit, the end task's wait, SelfDestruct, and the ease setting.

#include "hud/tween_ui.h"

#include <cmath>
#include <string>

#include "core/fields/type_info.h"
#include "core/ui/tween.h"
#include "core/ui/ui.h"
#include "flow/flow_fixture.h"

namespace pf::test {
namespace {

class TweenUITest : public FlowTest {
 protected:
  // A screen canvas holding one inactive element with the given TweenUI
  // settings (and optionally a SelfDestruct pointing at it).
  void Build(json tween, bool selfDestruct = false, json scale = {1, 1, 1}) {
    tween["type"] = "TweenUI";
    json components = {{{"type", "RectTransform"}, {"anchoredPosition", {10, 20, 5}}}, tween};
    if (selfDestruct) components.push_back({{"type", "SelfDestruct"}, {"c_TweenUI", {{"ref", "element"}}}});
    json element = {{"id", "element"},
                    {"name", "Element"},
                    {"active", false},
                    {"scale", scale},
                    {"components", components}};
    json canvas = {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {element}}};
    ASSERT_TRUE(game->LoadSceneJson(SceneText(json::array({canvas})), "TweenScene"))
        << (game->LoadErrors().empty() ? std::string("?") : game->LoadErrors().front());
    SceneObject* c = game->Find("Canvas");
    ASSERT_NE(c, nullptr);
    element_ = &c->GetTransform().GetChild(0)->Owner();
  }
  SceneObject& element() { return *element_; }
  TweenUI& tween() { return *element_->GetComponent<TweenUI>(); }
  Vec3 Anchored() { return element_->GetComponent<RectTransform>()->anchoredPosition; }
  float ScaleX() { return element_->GetTransform().LocalScale().x; }
  void Seconds(float s) { game->RunSeconds(s); }

  SceneObject* element_ = nullptr;
};

TEST_F(TweenUITest, MoveEntersFromTheStartPointAndExitsBackThenHides) {
  Build({{"ui_animation", "move"},
         {"from", {0, -300, 0}},
         {"to", {0, 0, 0}},
         {"duration", 0.4},
         {"delay", 0.1}});
  element().SetActive(true);
  // Jumps to the start point at once; the anchored depth stays.
  EXPECT_EQ(Anchored(), (Vec3{0, -300, 5}));
  Seconds(0.08f);  // inside the delay
  EXPECT_NEAR(Anchored().y, -300, 1e-3);
  Seconds(0.25f);  // moving
  EXPECT_GT(Anchored().y, -300);
  EXPECT_LT(Anchored().y, 0);
  Seconds(0.3f);
  EXPECT_NEAR(Anchored().y, 0, 1e-3);

  tween().ReverseAnimation();
  EXPECT_TRUE(element().ActiveSelf());
  Seconds(0.35f);
  EXPECT_TRUE(element().ActiveSelf());
  EXPECT_LT(Anchored().y, 0);
  Seconds(0.1f);  // 0.45 s after the call: the end task (0.4 s) has hidden it
  EXPECT_FALSE(element().ActiveSelf());
}

TEST_F(TweenUITest, ExitWithADelayHidesBeforeTheTweenHasFinished) {
  Build({{"ui_animation", "move"},
         {"from", {0, -300, 0}},
         {"to", {0, 0, 0}},
         {"duration", 0.4},
         {"delay", 0.3}});
  element().SetActive(true);
  Seconds(1.0f);
  tween().ReverseAnimation();
  game->RunUntil([&] { return !element().ActiveSelf(); }, 60);
  ASSERT_FALSE(element().ActiveSelf());
  EXPECT_GT(Anchored().y, -300 + 1);  // not yet back at the start point
}

TEST_F(TweenUITest, ScaleWithoutOffsetGrowsFromNothingAfterAnExit) {
  Build({{"ui_animation", "scale"}, {"to", {1, 1, 1}}, {"duration", 0.2}}, false, {0.5, 0.5, 0.5});
  element().SetActive(true);
  EXPECT_NEAR(ScaleX(), 0.5f, 1e-4);  // from the authored scale
  Seconds(0.1f);
  EXPECT_GT(ScaleX(), 0.5f);
  EXPECT_LT(ScaleX(), 1.0f);
  Seconds(0.2f);
  EXPECT_NEAR(ScaleX(), 1.0f, 1e-4);

  tween().ReverseAnimation();
  Seconds(0.3f);
  EXPECT_FALSE(element().ActiveSelf());
  EXPECT_NEAR(ScaleX(), 0.0f, 1e-4);

  element().SetActive(true);
  EXPECT_NEAR(ScaleX(), 0.0f, 1e-4);
  Seconds(0.1f);
  EXPECT_GT(ScaleX(), 0.0f);
  EXPECT_LT(ScaleX(), 1.0f);
}

TEST_F(TweenUITest, ScaleWithOffsetStartsFromTheStartScale) {
  Build({{"ui_animation", "scale"},
         {"startPositionOffset", true},
         {"from", {0.2, 0.2, 0.2}},
         {"to", {1, 1, 1}},
         {"duration", 0.2}});
  element().SetActive(true);
  EXPECT_NEAR(ScaleX(), 0.2f, 1e-4);
  EXPECT_EQ(Anchored(), (Vec3{10, 20, 5}));  // a scale tween does not move the element
}

TEST_F(TweenUITest, FirstOfSeveralExitsHidesAndTheOthersDieWithIt) {
  Build({{"ui_animation", "scale"}, {"to", {1, 1, 1}}, {"duration", 0.4}});
  element().SetActive(true);
  Seconds(0.5f);
  tween().ReverseAnimation();
  Seconds(0.2f);
  tween().ReverseAnimation();  // a second end task, due 0.4 s from now
  game->RunUntil([&] { return !element().ActiveSelf(); }, 60);
  ASSERT_FALSE(element().ActiveSelf());
  // Shown again at once: the second end task was stopped with the element
  // and must not hide the new showing.
  element().SetActive(true);
  Seconds(0.4f);
  EXPECT_TRUE(element().ActiveSelf());
}

TEST_F(TweenUITest, ExitOnAnInactiveElementTweensButStartsNoEndTask) {
  Build({{"ui_animation", "scale"}, {"to", {1, 1, 1}}, {"duration", 0.2}});
  size_t errors = game->Errors().size();
  tween().ReverseAnimation();
  EXPECT_TRUE(tween()._tweenObject.IsRunning());
  EXPECT_EQ(game->Errors().size(), errors);
  EXPECT_FALSE(element().ActiveSelf());
}

TEST_F(TweenUITest, ZeroDurationHidesOnALaterFrame) {
  Build({{"ui_animation", "move"}, {"duration", 0}});
  element().SetActive(true);
  tween().ReverseAnimation();
  EXPECT_TRUE(element().ActiveSelf());
  game->RunFrames(1);
  EXPECT_FALSE(element().ActiveSelf());
}

TEST_F(TweenUITest, SelfDestructShowsForHalfASecondPlusTheExit) {
  Build({{"ui_animation", "scale"}, {"to", {1, 1, 1}}, {"duration", 0.3}}, true);
  element().SetActive(true);
  Seconds(0.45f);
  EXPECT_TRUE(element().ActiveSelf());
  Seconds(0.3f);  // 0.75 s: exit under way
  EXPECT_TRUE(element().ActiveSelf());
  Seconds(0.1f);  // 0.85 s
  EXPECT_FALSE(element().ActiveSelf());
  // Every activation leads to the exit again.
  element().SetActive(true);
  Seconds(0.9f);
  EXPECT_FALSE(element().ActiveSelf());
}

TEST_F(TweenUITest, EaseComesFromTheSceneAndShapesTheTween) {
  auto halfway = [&](const char* ease) {
    Build({{"ui_animation", "move"},
           {"from", {0, 0, 0}},
           {"to", {100, 0, 0}},
           {"duration", 1.0},
           {"easeType", ease}});
    element().SetActive(true);
    Seconds(0.5f);
    return Anchored().x;
  };
  float linear = halfway("Linear");
  EXPECT_EQ(tween().easeType, Ease::Linear);
  float inQuad = halfway("InQuad");
  EXPECT_EQ(tween().easeType, Ease::InQuad);
  float notSet = halfway("NotSet");
  EXPECT_NEAR(linear, 50, 3);
  EXPECT_LT(inQuad, linear - 10);  // an ease-in lags behind at the midpoint
  EXPECT_NEAR(notSet, linear, 1e-3);
  halfway("OutBack");
  EXPECT_EQ(tween().easeType, Ease::OutBack);
}

TEST(TweenUIFields, EaseNamesMatchTheTweenLibrary) {
  const FieldInfo* f = TweenUI::StaticType().FindField("easeType");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->enumNames.size(), static_cast<size_t>(kEaseCount));
  for (int i = 0; i < kEaseCount; ++i) EXPECT_EQ(f->enumNames[i], kEaseNames[i]) << i;
  const FieldInfo* a = TweenUI::StaticType().FindField("ui_animation");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->enumNames, (std::vector<std::string>{"move", "scale"}));
}

TEST_F(TweenUITest, SwapDirectionExchangesTheEndPoints) {
  Build({{"from", {1, 2, 3}}, {"to", {4, 5, 6}}});
  tween().SwapDirection();
  EXPECT_EQ(tween().from, (Vec3{4, 5, 6}));
  EXPECT_EQ(tween().to, (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace pf::test
