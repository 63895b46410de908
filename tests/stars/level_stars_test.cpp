// Stars for a won level: what they are earned from, the best kept in the
// store (never lowered), the win panel's reveal, the start panel's best, and
// the start panel's line and hand fitted to the level.

#include "stars/level_stars.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "board/collector.h"
#include "core/services/services.h"
#include "core/ui/ui.h"
#include "flow/level_intro.h"
#include "flow/start_panel_intro.h"
#include "flow/ui_manager.h"
#include "harness/test_game.h"
#include "stars/best_stars_display.h"
#include "stars/star_reveal.h"

namespace pf {
namespace {

using nlohmann::json;

// Drives the star score from the bare formula up to the panels that show it. The first two tests
// call the scoring and the best-star store directly; the rest build small scenes as JSON, run
// frames and mostly read which objects are active. In the win tests the collector's count and the
// static level-over flag are the inputs, the card turns them into a stored best, and the panel
// brings the stars in over time. The number in a scene name picks the store key, Scene4 giving
// starsKey4, so the two must agree within a test.
TEST(LevelStars, StarsComeFromThePearlsAndShotsToSpare) {
  struct Case {
    const char* what;
    int count;
    float target;
    int shotsLeft;
    int stars;
  };
  // Bars of 30 and 60 spare, a shot left worth 15 pearls.
  const Case cases[] = {
      {"one short of the target", 99, 100, 6, 0},
      {"exactly the target, no shot left", 100, 100, 0, 1},
      {"one pearl short of two stars", 129, 100, 0, 1},
      {"two stars from pearls alone", 130, 100, 0, 2},
      {"two stars from two shots left", 100, 100, 2, 2},
      {"pearls and a shot together", 145, 100, 1, 3},
      {"three stars from pearls alone", 160, 100, 0, 3},
      {"a fractional target needs the whole pearl", 100, 99.5f, 0, 1},
      {"a negative shot count adds nothing", 129, 100, -4, 1},
      {"a huge count cannot overflow", 2147483647, 100, 2147483647, 3},
  };
  // The cases fix the rule: the target is checked on pearls alone, and only then do shots add to
  // the spare. 145 pearls with one shot give 45 + 15 = 60, three stars; 99 pearls stay at 0
  // although six shots would be worth 90.
  for (const Case& c : cases)
    EXPECT_EQ(LevelStars::StarsFor(c.count, c.target, c.shotsLeft, 15, 30, 60), c.stars) << c.what;
}

class StarsGame : public ::testing::Test {
 protected:
  // An object by name, shown or hidden.
  SceneObject& Named(const std::string& name) {
    for (SceneObject* o : game.GetWorld().Objects())
      if (o && o->Name() == name) return *o;
    throw std::runtime_error("no object named " + name);
  }
  // The flag is static and outlives each fixture's game, so a win left set would carry over into
  // the next test.
  void SetUp() override { UIManager::s_IsLevelOver = false; }
  void TearDown() override { UIManager::s_IsLevelOver = false; }
  test::TestGame game;
};

TEST_F(StarsGame, TheBestOfALayoutIsRaisedNeverLoweredAndKeptApart) {
  KeyValueStore::SetInt("levelKey", 16);
  EXPECT_EQ(LevelStars::BestFor(4), 0) << "a layout never won";
  // RecordBest returns true only when the stored value rises, so an equal or lower result gives
  // false and leaves the store alone.
  EXPECT_TRUE(LevelStars::RecordBest(4, 2));
  EXPECT_FALSE(LevelStars::RecordBest(4, 1)) << "a worse win does not lower the best";
  EXPECT_EQ(LevelStars::BestFor(4), 2);
  EXPECT_FALSE(LevelStars::RecordBest(4, 2));
  EXPECT_TRUE(LevelStars::RecordBest(4, 7)) << "more than three is three";
  EXPECT_EQ(KeyValueStore::GetInt("starsKey4"), 3);
  EXPECT_EQ(LevelStars::BestFor(5), 0) << "each layout has its own key";
  EXPECT_FALSE(LevelStars::RecordBest(0, 3)) << "a scene without a number keeps nothing";
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 16) << "the level key stays as it was";

  // Written straight to the store, past the clamp in RecordBest, so that the reading side has to
  // bring 9 down to 3 and -3 up to 0.
  KeyValueStore::SetInt("starsKey6", 9);
  KeyValueStore::SetInt("starsKey7", -3);
  EXPECT_EQ(LevelStars::BestFor(6), 3) << "a damaged value reads within 0..3";
  EXPECT_EQ(LevelStars::BestFor(7), 0);
}

// A level scene: its collector (whose own start fails for want of a game
// root; the tests set its count), its level card, and a win panel's row of
// stars that is shown by hand.
json LevelScene() {
  json slots = json::array(), stars = json::array(), rings = json::array(), kids = json::array();
  // Stars and rings start inactive, so one found active later was switched on by the reveal. The
  // ids serve the refs below, the names serve the lookups in the tests.
  for (int i = 0; i < 3; ++i) {
    std::string n = std::to_string(i);
    kids.push_back({{"id", "slot" + n}, {"name", "Slot" + n}, {"components", {{{"type", "RectTransform"}}}}});
    kids.push_back({{"id", "star" + n},
                    {"name", "Star" + n},
                    {"active", false},
                    {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}});
    kids.push_back({{"id", "ring" + n},
                    {"name", "Ring" + n},
                    {"active", false},
                    {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}});
    slots.push_back({{"ref", "slot" + n}});
    stars.push_back({{"ref", "star" + n}});
    rings.push_back({{"ref", "ring" + n}});
  }
  kids.push_back({{"id", "newBest"}, {"name", "NewBest"}, {"active", false}});
  // Starts active, unlike the new-best label, so a test that finds it hidden has seen the reveal
  // hide it.
  kids.push_back({{"id", "bigStar"}, {"name", "BigStar"}});
  // The order matters: the card must stay at index 1, where the test of a scene without stars
  // erases it. The panel starts inactive so that the reveal's delays count from the moment a test
  // shows it.
  return json{{"objects",
               {{{"name", "Collector"}, {"tag", "Collector"}, {"components", {{{"type", "Collector"}}}}},
                {{"name", "Card"},
                 {"components", {{{"type", "LevelStars"}, {"c_TwoStars", 30}, {"c_ThreeStars", 60}}}}},
                {{"name", "WinPanel"},
                 {"active", false},
                 {"components",
                  {{{"type", "RectTransform"}},
                   {{"type", "StarReveal"},
                    {"c_Slots", slots},
                    {"c_Stars", stars},
                    {"c_Rings", rings},
                    {"c_NoStars", {{"ref", "bigStar"}}},
                    {"c_NewBest", {{"ref", "newBest"}}},
                    {"c_FirstDelay", 0.3},
                    {"c_Interval", 0.3}}}},
                 {"children", kids}}}}};
}

class WinStarsTest : public StarsGame {
 protected:
  // Not called from SetUp, so a test can put an old best in the store before the level loads.
  void Load(const std::string& scene = "Scene4") {
    ASSERT_TRUE(game.LoadSceneJson(LevelScene().dump(), scene));
    game.RunFrames(2);
    collector = game.FindComponent<Collector>("Collector");
    ASSERT_NE(collector, nullptr);
  }
  int ShownStars() {
    int shown = 0;
    for (int i = 0; i < 3; ++i) shown += Named("Star" + std::to_string(i)).ActiveSelf() ? 1 : 0;
    return shown;
  }
  // No frame runs between the two writes, so the card and the panel first see the win together
  // with its count.
  void Win(int count) {
    collector->m_Counter = count;
    UIManager::s_IsLevelOver = true;
  }
  Collector* collector = nullptr;
};

// The win panel stays hidden throughout, so the best is kept without it, and it is scored again
// after the first frame of the win.
TEST_F(WinStarsTest, AWonLevelKeepsItsStarsAsTheLastPearlsLand) {
  Load();
  Win(135);  // two stars
  game.RunFrames(1);
  EXPECT_EQ(LevelStars::BestFor(4), 2);
  collector->m_Counter = 170;  // the last pearls land
  game.RunFrames(1);
  EXPECT_EQ(LevelStars::BestFor(4), 3);
}

TEST_F(WinStarsTest, StarsPopInOneByOneAndALateStarFollows) {
  Load();
  Win(135);
  Named("WinPanel").SetActive(true);
  StarReveal* reveal = Named("WinPanel").GetComponent<StarReveal>();
  ASSERT_NE(reveal, nullptr);
  EXPECT_EQ(ShownStars(), 0) << "no star before the first delay";
  EXPECT_FALSE(Named("BigStar").ActiveSelf()) << "a level with stars hides the single star";
  // With a first delay and an interval of 0.3 s, the stars are due at 0.3, 0.6 and 0.9 s. The
  // checks fall at 0.34 and 0.64 s, just past a star, and then at 1.64 s, when a third would long
  // have shown.
  game.RunSeconds(0.34f);
  EXPECT_EQ(ShownStars(), 1);
  game.RunSeconds(0.3f);
  EXPECT_EQ(ShownStars(), 2);
  game.RunSeconds(1);
  EXPECT_EQ(ShownStars(), 2) << "the third is not earned";
  EXPECT_FALSE(Named("NewBest").ActiveSelf()) << "no best to beat";
  RectTransform* star = game.FindComponent<RectTransform>("Star1");
  EXPECT_FLOAT_EQ(star->GetTransform().LocalScale().x, 1) << "a star settles at its size";

  collector->m_Counter = 175;
  // Shorter than the 0.3 s interval: a star earned after its turn has passed comes in without a
  // fresh wait.
  game.RunSeconds(0.1f);
  EXPECT_EQ(ShownStars(), 3);
}

TEST_F(WinStarsTest, BeatingAStoredBestSaysSo) {
  KeyValueStore::SetInt("starsKey4", 1);
  Load();
  Win(180);
  Named("WinPanel").SetActive(true);
  game.RunSeconds(0.5f);
  EXPECT_FALSE(Named("NewBest").ActiveSelf()) << "one star is not more than the best of one";
  // At 0.8 s the second star is in, and 2 beats the old 1. The card raises the stored best within
  // a frame of the win, so the reveal has to compare with the best from before it; against the new
  // 3 the label would never show.
  game.RunSeconds(0.3f);
  EXPECT_TRUE(Named("NewBest").ActiveSelf());
  game.RunSeconds(1);
  EXPECT_EQ(ShownStars(), 3);
  EXPECT_EQ(LevelStars::BestFor(4), 3);
}

TEST_F(WinStarsTest, TheSwellGoesPastTheSizeAndSettles) {
  Load();
  StarReveal& reveal = *Named("WinPanel").GetComponent<StarReveal>();
  EXPECT_EQ(reveal.PopScaleAt(0), 0);
  float peak = 0;
  // The swell depends on the time passed in alone, so it is sampled with the panel hidden. Steps
  // of 0.01 s can miss the exact top, hence the tolerance on the peak.
  for (float t = 0; t < reveal.c_PopSeconds; t += 0.01f) peak = std::max(peak, reveal.PopScaleAt(t));
  EXPECT_NEAR(peak, reveal.c_PopScale, 0.05f);
  EXPECT_EQ(reveal.PopScaleAt(reveal.c_PopSeconds), 1);
  EXPECT_EQ(reveal.PopScaleAt(10), 1);
}

TEST_F(StarsGame, AWinPanelInASceneWithoutStarsShowsTheSingleStar) {
  json scene = LevelScene();
  scene["objects"].erase(1);  // no level card
  ASSERT_TRUE(game.LoadSceneJson(scene.dump(), "Runner"));
  Named("WinPanel").SetActive(true);
  // Longer than the 0.9 s at which a third star would be due, so a hidden star here is not merely
  // one still waiting.
  game.RunSeconds(1.5f);
  EXPECT_TRUE(Named("BigStar").ActiveSelf());
  EXPECT_FALSE(Named("Slot0").ActiveSelf()) << "the row is hidden";
  EXPECT_FALSE(Named("Star0").ActiveSelf());
}

// The start panel: its best stars, its line and its hand.
json StartPanelScene(bool withCard) {
  json stars = json::array(), kids = json::array();
  for (int i = 0; i < 3; ++i) {
    std::string n = std::to_string(i);
    kids.push_back({{"id", "best" + n},
                    {"name", "Best" + n},
                    {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}});
    stars.push_back({{"ref", "best" + n}});
  }
  kids.push_back({{"id", "caption"}, {"name", "BestCaption"}});
  kids.push_back(
      {{"id", "hint"},
       {"name", "Hint"},
       {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}, {"text", "Each tap fires"}}}}});
  kids.push_back({{"id", "hand"}, {"name", "Hand"}});
  json objects = {
      {{"name", "StartPanel"},
       {"components",
        {{{"type", "RectTransform"}},
         {{"type", "BestStarsDisplay"},
          {"c_Stars", stars},
          {"c_Caption", {{"ref", "caption"}}},
          {"c_EarnedColor", "#ffd34f"},
          {"c_EmptyColor", "#808080"}},
         {{"type", "StartPanelIntro"}, {"c_HintText", {{"ref", "hint"}}}, {"c_Hand", {{"ref", "hand"}}}}}},
       {"children", kids}}};
  // The card is the only difference between the two scenes; without it nothing supplies a best, a
  // line or a choice about the hand.
  if (withCard)
    objects.push_back(
        {{"name", "Card"},
         {"components",
          {{{"type", "LevelStars"}},
           {{"type", "LevelIntro"}, {"c_Hint", "NEW: this shelf slides!"}, {"c_TutorialHand", false}}}}});
  return json{{"objects", objects}};
}

TEST_F(StarsGame, TheStartPanelShowsTheLevelsBestItsLineAndNoHand) {
  KeyValueStore::SetInt("starsKey4", 2);
  ASSERT_TRUE(game.LoadSceneJson(StartPanelScene(true).dump(), "Scene4"));
  game.RunFrames(1);
  EXPECT_EQ(game.FindComponent<BestStarsDisplay>("StartPanel")->ShownBest(), 2);
  Color gold, grey;
  ASSERT_TRUE(Color::FromHex("#ffd34f", gold) && Color::FromHex("#808080", grey));
  for (int i = 0; i < 3; ++i) {
    const Color shown = game.FindComponent<Image>("Best" + std::to_string(i))->color;
    // Blue alone tells the two colours apart: 4f for earned, 80 for empty.
    EXPECT_FLOAT_EQ(shown.b, (i < 2 ? gold : grey).b) << "star " << i;
  }
  EXPECT_EQ(game.FindComponent<Text>("Hint")->text, "NEW: this shelf slides!");
  EXPECT_FALSE(Named("Hand").ActiveSelf());
}

TEST_F(StarsGame, ASceneWithoutACardGetsThePanelAsBuilt) {
  ASSERT_TRUE(game.LoadSceneJson(StartPanelScene(false).dump(), "Runner"));
  game.RunFrames(1);
  // -1 means there is no best to show, as distinct from 0, a layout never won.
  EXPECT_EQ(game.FindComponent<BestStarsDisplay>("StartPanel")->ShownBest(), -1);
  EXPECT_FALSE(Named("Best0").ActiveSelf()) << "no stars to show";
  EXPECT_FALSE(Named("BestCaption").ActiveSelf());
  EXPECT_EQ(game.FindComponent<Text>("Hint")->text, "Each tap fires");
  EXPECT_TRUE(Named("Hand").ActiveSelf());
}

}  // namespace
}  // namespace pf
