// The level number shown on the HUD and the start panel: the stored level
// after every load, the next one after a win, the scene's own number when no
// level came through the store.

#include "flow/level_number_text.h"

#include "core/services/services.h"
#include "core/ui/ui.h"
#include "flow/flow_fixture.h"
#include "flow/save.h"

namespace pf::test {
namespace {

json LevelLabel(const std::string& name, const std::string& prefix) {
  return json{{"name", name},
              {"components",
               {{{"type", "RectTransform"}},
                {{"type", "Text"}},
                {{"type", "LevelNumberText"}, {"c_Prefix", prefix}}}}};
}

class LevelNumberTextTest : public FlowTest {
 protected:
  // The game root with a HUD label, and one on the (hidden) start panel.
  void BootAt(int level) {
    RegisterLevelScenes();
    KeyValueStore::SetInt("levelKey", level);
    json root = GameRoot();
    root["children"].push_back(LevelLabel("HudLevel", ""));
    for (json& child : root["children"])
      if (child["name"] == "StartPanel") child["children"].push_back(LevelLabel("StartLevel", "LEVEL "));
    ASSERT_TRUE(game->LoadSceneJson(SceneText(json::array({root})), "Scene0"));
    this->root = game->Find("GameRoot");
    RunFramesLogging(2);
  }
  std::string Shown(const char* label) {
    SceneObject* o = game->Find(label);
    if (!o) return "(hidden)";
    return o->GetComponent<Text>()->text;
  }
};

struct LevelCase {
  int stored;
  const char* scene;
  const char* hud;
  const char* start;
};

class LevelNumberBoot : public LevelNumberTextTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelNumberBoot, ShowsTheStoredLevelOnTheHudAndTheStartPanel) {
  const LevelCase& c = GetParam();
  BootAt(c.stored);
  ASSERT_EQ(game->GetWorld().ActiveScene().name, c.scene);
  EXPECT_EQ(Shown("HudLevel"), c.hud);
  EXPECT_EQ(Shown("StartLevel"), c.start);
}

// Level 15 plays the third scene: the player reads 15.
INSTANTIATE_TEST_SUITE_P(Levels, LevelNumberBoot,
                         ::testing::Values(LevelCase{1, "Scene1", "1", "LEVEL 1"},
                                           LevelCase{12, "Scene12", "12", "LEVEL 12"},
                                           LevelCase{15, "Scene3", "15", "LEVEL 15"}));

TEST_F(LevelNumberTextTest, AWinShowsTheNextLevelAndARetryTheSame) {
  BootAt(4);
  RootComponent<Save>().InitNextLevel(0);
  RunFramesLogging(2);
  EXPECT_EQ(Shown("HudLevel"), "5");
  EXPECT_EQ(Shown("StartLevel"), "LEVEL 5");
  game->GetWorld().LoadSceneNow("Scene5");  // a retry loads the same scene again
  RunFramesLogging(1);
  EXPECT_EQ(Shown("HudLevel"), "5");
}

TEST_F(LevelNumberTextTest, WithoutAStoredLevelTheSceneNumberShows) {
  RootOptions o;
  o.levelManager = false;
  json root = GameRoot(o);
  root["children"].push_back(LevelLabel("HudLevel", "L"));
  ASSERT_TRUE(game->LoadSceneJson(SceneText(json::array({root})), "Scene0"));
  RunFramesLogging(1);
  EXPECT_EQ(Shown("HudLevel"), "") << "the boot scene is no level";
  Compile("Scene7", LevelSceneText(7, false));
  game->GetWorld().LoadSceneNow("Scene7");
  RunFramesLogging(1);
  EXPECT_EQ(Shown("HudLevel"), "L7");
  Compile("Street", SceneText(json::array({json{{"name", "Lamp"}}})));
  game->GetWorld().LoadSceneNow("Street");
  RunFramesLogging(1);
  EXPECT_EQ(Shown("HudLevel"), "");
}

// A bonus board is no level: both labels show its title, whatever level is
// stored; a label made for a few characters draws a longer title smaller.
TEST_F(LevelNumberTextTest, ABonusBoardShowsItsTitleFittedToTheBadge) {
  BootAt(3);
  SceneObject& hud = *game->Find("HudLevel");
  hud.GetComponent<LevelNumberText>()->c_FitChars = 4;
  const float made = hud.GetComponent<Text>()->fontSize;
  Compile("Bonus",
          SceneText(json::array(
              {json{{"name", "Bonus"}, {"components", {{{"type", "BonusBoard"}, {"c_Title", "STORM"}}}}}})));
  game->GetWorld().LoadSceneNow("Bonus");
  RunFramesLogging(1);
  EXPECT_EQ(Shown("HudLevel"), "STORM");
  EXPECT_EQ(Shown("StartLevel"), "STORM") << "no \"LEVEL \" before a title";
  EXPECT_FLOAT_EQ(hud.GetComponent<Text>()->fontSize, made * 4 / 5);
  game->GetWorld().LoadSceneNow("Scene3");
  RunFramesLogging(1);
  EXPECT_EQ(Shown("HudLevel"), "3") << "back on a level, its number at the size it was made";
  EXPECT_FLOAT_EQ(hud.GetComponent<Text>()->fontSize, made);
}

}  // namespace
}  // namespace pf::test
