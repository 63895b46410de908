// The dress-up bar: the set-up, losses softened and sharpened by the fill,
// truncation and saturation of score changes, stage switches with their
// clothes, labels and particles, colours, and game-over below zero.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/render/particles.h"
#include "core/ui/ui.h"
#include "flow/ui_manager.h"
#include "runner/fill_bar.h"
#include "runner/runner_fixture.h"
#include "runner/status_manager.h"

namespace pf::test {
namespace {

// One bar with its labels, the four stages' clothes (shared pieces as on the
// course) and the three particle effects.
std::string BarJson(int labels = 4) {
  // The references are joined with commas between them, while each label object starts with a
  // comma because it is appended after the crown in the children list. With two labels the
  // references name label0 and label1, and only those two objects exist.
  std::string labelRefs, labelObjects;
  for (int i = 0; i < labels; ++i) {
    labelRefs += std::string(i ? ", " : "") + R"({"ref": "label)" + std::to_string(i) + R"("})";
    labelObjects +=
        R"(, {"id": "label)" + std::to_string(i) + R"(", "name": "Label)" + std::to_string(i) + R"("})";
  }
  // The bar refers to itself by id for its image. Neighbouring stages share pieces: the skirt
  // belongs to stages two, three and four, so a switch has to leave it on although the old stage's
  // clothes come off. The effects are looked up below as "Up", "Hit" and "Down", the names of
  // their child objects.
  return R"({"name": "Bar", "components": [
      {"type": "Image", "fillMethod": "Horizontal", "fillAmount": 0},
      {"type": "FillBar", "c_FillBar": {"ref": "bar"}, "c_red": "#ff0000", "c_orange": "#ff8000",
       "c_blue": "#0000ff", "c_green": "#00ff00", "c_StatusLabels": [)" +
         labelRefs + R"(]},
      {"type": "StatusManager", "c_ClothesParticles": {"ref": "up"}, "c_HitParticles": {"ref": "hit"},
       "c_FireParticles": {"ref": "down"},
       "c_ClothesLevel1": [{"ref": "tee"}], "c_ClothesLevel2": [{"ref": "tee"}, {"ref": "skirt"}],
       "c_ClothesLevel3": [{"ref": "jacket"}, {"ref": "skirt"}],
       "c_ClothesLevel4": [{"ref": "jacket"}, {"ref": "skirt"}, {"ref": "crown"}]}],
    "id": "bar", "children": [
      {"id": "up", "name": "Up", "components": [{"type": "ParticleSystem"}]},
      {"id": "hit", "name": "Hit", "components": [{"type": "ParticleSystem"}]},
      {"id": "down", "name": "Down", "components": [{"type": "ParticleSystem"}]},
      {"id": "tee", "name": "Tee"}, {"id": "skirt", "name": "Skirt"}, {"id": "jacket", "name": "Jacket"},
      {"id": "crown", "name": "Crown"})" +
         labelObjects + "]}";
}

// The assets must come before the game, which is built from their options. The two pointers are
// borrowed from the loaded scene and are set only after the level has started.
struct Bar {
  RunnerAssets assets;
  TestGame game{assets.Options()};
  FillBar* bar = nullptr;
  StatusManager* status = nullptr;

  explicit Bar(int labels = 4) {
    EXPECT_TRUE(game.LoadSceneJson(RunnerLevel({BarJson(labels)})))
        << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
    bar = game.FindComponent<FillBar>("Bar");
    status = game.FindComponent<StatusManager>("Bar");
  }
  void SetUp() { bar->OnLoadLevel(); }
  // Moves the score to `score` through the hub, then lets the bar catch up.
  void ScoreTo(int score) {
    // The score is set directly to keep the loss scaling out of it, since a drop sent through
    // UpdateScore could be changed by the fill. The zero change then makes the bar read the new
    // score without altering it.
    Hub(game).ResetScore(score);
    bar->UpdateScore(0);
  }
  int Score() { return Hub(game).Score(); }
  float Fill() { return bar->GetFillAmount(); }
  bool Shown(const char* name) {
    // A name that is not in the scene gives false, the same as a hidden object, so a bar built
    // with fewer labels can still be asked about all four.
    for (SceneObject* o : game.GetWorld().Objects())
      if (o->Name() == name) return o->ActiveSelf();
    return false;
  }
  // The names come out in this fixed order, whatever the order in the stage's list: stage three
  // lists the jacket first but reads "Skirt Jacket".
  std::string Worn() {
    std::string out;
    for (const char* n : {"Tee", "Skirt", "Jacket", "Crown"})
      if (Shown(n)) out += std::string(out.empty() ? "" : " ") + n;
    return out;
  }
  int LabelShown() {
    int shown = -1;
    // The result is -1 when no label shows and 99 when more than one does, so a comparison with a
    // stage's index also proves that the other labels are off.
    for (int i = 0; i < 4; ++i)
      if (Shown(("Label" + std::to_string(i)).c_str())) shown = shown == -1 ? i : 99;
    return shown;
  }
  bool Playing(const char* name) { return game.FindComponent<ParticleSystem>(name)->IsPlaying(); }
};

TEST(FillBarTest, SetUpStartsAtFiftyThousandInTheFirstStage) {
  Bar b;
  b.SetUp();
  EXPECT_EQ(b.Score(), 50000);
  EXPECT_NEAR(b.Fill(), 50000.0f / 1500000.0f, 1e-6f);
  EXPECT_EQ(b.game.FindComponent<Image>("Bar")->color, Color(1, 0, 0, 1));
  EXPECT_EQ(b.status->m_CurrentStatus, Status::Level1);
  EXPECT_EQ(b.Worn(), "Tee");
  EXPECT_EQ(b.LabelShown(), 0);

  // A set-up from a higher stage moves down with the fire particles.
  b.ScoreTo(1300000);
  EXPECT_EQ(b.status->m_CurrentStatus, Status::Level4);
  b.game.RunSeconds(2);  // the stage-up sparkle has run out
  b.SetUp();
  EXPECT_EQ(b.status->m_CurrentStatus, Status::Level1);
  EXPECT_EQ(b.Worn(), "Tee");
  EXPECT_EQ(b.LabelShown(), 0);
  EXPECT_TRUE(b.Playing("Down"));
}

TEST(FillBarTest, TheStageFollowsTheFillAcrossItsThresholds) {
  struct Case {
    int score;
    Status stage;
    const char* worn;
    Color color;
  };
  // The thresholds are fills of 0.2, 0.5 and 0.8 of 1,500,000, and a score exactly on one belongs
  // to the higher stage. The first row is one point short of 300,000 and stays in the first stage;
  // the last row overfills the bar, which stops at 1.
  const Case cases[] = {
      {299999, Status::Level1, "Tee", {1, 0, 0, 1}},
      {300000, Status::Level2, "Tee Skirt", {1, 128.0f / 255, 0, 1}},
      {750000, Status::Level3, "Skirt Jacket", {0, 0, 1, 1}},
      {1200000, Status::Level4, "Skirt Jacket Crown", {0, 1, 0, 1}},
      {2000000, Status::Level4, "Skirt Jacket Crown", {0, 1, 0, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.score);
    Bar b;
    b.SetUp();
    b.ScoreTo(k.score);
    EXPECT_FLOAT_EQ(b.Fill(), std::min(k.score / 1500000.0f, 1.0f));
    EXPECT_EQ(b.status->m_CurrentStatus, k.stage);
    EXPECT_EQ(b.Worn(), k.worn);
    EXPECT_EQ(b.LabelShown(), static_cast<int>(k.stage));
    EXPECT_EQ(b.game.FindComponent<Image>("Bar")->color, k.color);
    // The first row never leaves the stage set up at the start, so no stage-up effect may play for
    // it.
    EXPECT_EQ(b.Playing("Up"), k.stage != Status::Level1);
    EXPECT_FALSE(b.Playing("Down"));
  }
}

TEST(FillBarTest, AFallFromTheThirdStageUnderTheSecondThresholdGoesStraightToTheFirst) {
  Bar b;
  b.SetUp();
  b.ScoreTo(800000);
  // The stage-up effect has to run out first, or the final check on "Up" would see the one started
  // by the climb.
  b.game.RunSeconds(2);
  // The fill drops from about 0.53 to 0.07, passing over the whole second stage in one change.
  b.ScoreTo(100000);
  EXPECT_EQ(b.status->m_CurrentStatus, Status::Level1);
  EXPECT_EQ(b.Worn(), "Tee");
  EXPECT_TRUE(b.Playing("Down"));
  EXPECT_FALSE(b.Playing("Up"));
}

TEST(FillBarTest, LossesAreSoftenedOnANearlyEmptyBarAndSharpenedPastHalf) {
  struct Case {
    int start;
    float amount;
    int change;
  };
  // The fill before the change picks the factor. Both limits are exclusive: at exactly 0.1 and
  // exactly 0.5 a loss counts in full. At 900,000 the fill is 0.6, so -1000 becomes -1330.
  const Case cases[] = {
      {50000, -1000, -100},                          // fill 0.033: a tenth
      {900000, -1000, -1330},                        // fill 0.6: a third more
      {300000, -1000, -1000},                        // fill 0.2
      {150000, -1000, -1000},                        // fill exactly 0.1
      {750000, -1000, -1000},                        // fill exactly 0.5
      {300000, -5.9f, -5},                           // truncated toward zero
      {300000, 0.9f, 0},      {300000, 2000, 2000},  // gains are never changed
      {900000, 2000, 2000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.start << " " << k.amount);
    Bar b;
    b.SetUp();
    b.ScoreTo(k.start);
    b.bar->UpdateScore(k.amount);
    EXPECT_EQ(b.Score() - k.start, k.change);
  }
}

TEST(FillBarTest, ChangesOutOfRangeSaturateAndNotANumberIsNothing) {
  struct Case {
    float amount;
    int expected;
  };
  // Converting a float that does not fit an int is undefined in C++, so the limits have to be
  // checked before the cast. 2147483520 is the largest float below 2^31 and must pass unchanged,
  // while 3e9 is cut to INT_MAX.
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {{std::nanf(""), 0}, {inf, INT_MAX},   {-inf, INT_MIN},
                        {3e9f, INT_MAX},    {-3e9f, INT_MIN}, {2147483520.0f, 2147483520},
                        {-12.7f, -12}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.amount);
    EXPECT_EQ(FillBar::ToScoreChange(k.amount), k.expected);
  }
  Bar b;
  b.SetUp();
  b.bar->UpdateScore(std::nanf(""));
  EXPECT_EQ(b.Score(), 50000);
  // The score is already 50,000 here, so adding the saturated change would overflow a plain int;
  // the sum has to stop at INT_MAX too.
  b.bar->UpdateScore(inf);
  EXPECT_EQ(b.Score(), INT_MAX);
  EXPECT_FLOAT_EQ(b.Fill(), 1);
}

TEST(FillBarTest, ABelowZeroScoreEndsTheGameOnEveryChangeAndEmptiesTheBar) {
  Bar b;
  b.SetUp();
  // 160,000 is a fill of about 0.107, just above the range where losses shrink to a tenth. The
  // next loss therefore counts in full and lands exactly on -1.
  b.ScoreTo(160000);
  UIManager& hub = Hub(b.game);
  // Whether this change ended the game: the pause and the panel, put back
  // after each look so that the next change has to end it anew.
  auto endedTheGame = [&] {
    const bool ended = UIManager::s_IsPaused && hub.c_GameOver->ActiveSelf();
    UIManager::s_IsPaused = false;
    hub.c_GameOver->SetActive(false);
    return ended;
  };
  ASSERT_FALSE(endedTheGame());
  b.bar->UpdateScore(-160001);
  EXPECT_EQ(b.Score(), -1);
  EXPECT_EQ(b.Fill(), 0);
  EXPECT_TRUE(endedTheGame());
  // Still below zero: game-over again, and on an empty bar a loss costs a tenth.
  b.bar->UpdateScore(-1000);
  EXPECT_EQ(b.Score(), -101);
  EXPECT_TRUE(endedTheGame());
  // Even a change of nothing ends the game again, because the check looks at the resulting score
  // and not at the size of the change.
  b.bar->UpdateScore(0);
  EXPECT_TRUE(endedTheGame());
}

TEST(FillBarTest, RepeatingAZeroChangeOnlyRefreshesTheBar) {
  Bar b;
  b.SetUp();
  b.ScoreTo(400000);
  // Black is none of the stage colours, so finding orange afterwards proves that a zero change
  // repaints the bar even when the stage stays the same.
  b.game.FindComponent<Image>("Bar")->color = Color(0, 0, 0, 1);
  b.bar->UpdateScore(0);
  b.bar->UpdateScore(0);
  EXPECT_EQ(b.Score(), 400000);
  EXPECT_EQ(b.status->m_CurrentStatus, Status::Level2);
  EXPECT_EQ(b.game.FindComponent<Image>("Bar")->color, Color(1, 128.0f / 255, 0, 1));
  EXPECT_EQ(Hub(b.game).c_ScoreText->CurrentText(), "400,000");
}

TEST(FillBarTest, AShortLabelListIsReportedAtTheStageThatNeedsIt) {
  Bar b(/*labels=*/2);
  // The scene itself loads with the short list; the error appears only when a missing label is
  // reached.
  EXPECT_THROW(b.SetUp(), std::out_of_range);  // turning the labels off stops at the third
  EXPECT_THROW(b.bar->SetStatusLabel(Status::Level3, true), std::out_of_range);
  EXPECT_THROW(b.bar->SetStatusLabel(static_cast<Status>(-1), true), std::out_of_range);
  // A label that does exist can still be turned on after the failed calls.
  b.bar->SetStatusLabel(Status::Level2, true);
  EXPECT_TRUE(b.Shown("Label1"));
}

TEST(StatusManagerTest, EffectsAndStagesOutsideTheFourDoNothingToTheClothes) {
  Bar b;
  b.SetUp();
  b.status->PlayHitParticles();
  EXPECT_TRUE(b.Playing("Hit"));
  // The money effect plays the same particle system as a stage-up. Set-up in the first stage
  // leaves that system idle, so seeing it play here comes from this call.
  b.status->PlayMoneyParticles();
  EXPECT_TRUE(b.Playing("Up"));
  b.status->TurnOffAllClothes();
  EXPECT_EQ(b.Worn(), "");
  // StatusForFill only maps a fill to a stage. Asking it leaves the worn clothes alone, and 0.8
  // itself already counts as the fourth stage.
  EXPECT_EQ(b.status->StatusForFill(0.79f), Status::Level3);
  EXPECT_EQ(b.status->StatusForFill(0.8f), Status::Level4);
}

}  // namespace
}  // namespace pf::test
