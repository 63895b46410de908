// The lose panel's entrance waits while pearls are still falling (a late
// win may still come), and comes in once they have settled, or at the latest
// after its longest wait.
#include "flow/lose_panel_patience.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/ui/ui.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

std::string Scene(bool pearlMoving) {
  return std::string(R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "active": false, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "TweenUI", "ui_animation": "move", "duration": 0.2, "delay": 0.5,
         "from": [0, -1920, 0], "to": [0, 0, 0]},
        {"type": "LosePanelPatience", "c_MaxWait": 3}]}]},
    {"name": "Pearl", "tag": "2D_Boba", "position": [0, 50, 0], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0, "initialVelocity": [0, )") +
         (pearlMoving ? "-5" : "0") + R"(]}, {"type": "CircleCollider2D", "radius": 0.1}]}]})";
}

float PanelY(TestGame& game) { return game.FindComponent<RectTransform>("Panel")->AnchoredPosition().y; }

TEST(LosePanelPatience, EntranceWaitsForFallingPearlsAndComesWhenTheySettle) {
  struct Case {
    const char* name;
    bool pearlMoving;
    float stopPearlAt;  // seconds after the panel shows; < 0: never
    float inBy;         // the panel is in place by then
    float stillOutAt;   // and was still out of sight then (< 0: no check)
  };
  const Case cases[] = {
      {"nothing falling: its own delay", false, -1, 0.9f, 0.45f},
      {"a pearl falling, then settled", true, 1.5f, 2.0f, 1.4f},
      {"a pearl that never settles: the longest wait", true, -1, 3.5f, 2.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    ASSERT_TRUE(game.LoadSceneJson(Scene(c.pearlMoving))) << ::testing::PrintToString(game.LoadErrors());
    game.RunFrames(2);
    SceneObject* panel = nullptr;
    for (SceneObject* o : game.GetWorld().Objects())
      if (o->Name() == "Panel") panel = o;
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);  // the hub shows the lose panel
    float t = 0;
    bool stopped = false;
    while (t < c.inBy) {
      game.RunFrames(1);
      t += 1.0f / 60;
      if (c.stopPearlAt >= 0 && !stopped && t >= c.stopPearlAt) {
        game.FindComponent<Rigidbody2D>("Pearl")->SetVelocity({0, 0});
        stopped = true;
      }
      if (c.stillOutAt >= 0 && std::abs(t - c.stillOutAt) < 0.5f / 60) {
        EXPECT_LT(PanelY(game), -1900) << "the panel came in at " << t << " s";
      }
    }
    EXPECT_NEAR(PanelY(game), 0, 1) << "not in place by " << c.inBy << " s";
  }
}

}  // namespace
}  // namespace pf::test
