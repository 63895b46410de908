// The balance page: per-level summaries of the bots' runs, the goals checked
// against them, and the chart of the win rates.
#include "app/balance_report.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/autoplay_runs.h"
#include "app/bar_chart_png.h"

namespace pf {
namespace {

// Builds a finished run against a target of 100 pearls. Scene names repeat every twelve levels:
// level 12 gives Scene12 and level 13 gives Scene1 again.
BalanceRun MakeRun(int level, BotKind bot, bool won, int count, int shots = 6, long long playFrames = 300) {
  BalanceRun r;
  r.level = level;
  r.bot = bot;
  r.result.finished = true;
  r.result.won = won;
  r.result.count = count;
  r.result.shots = shots;
  r.result.target = 100;
  r.result.playFrames = playFrames;
  r.result.scene = "Scene" + std::to_string((level - 1) % 12 + 1);
  return r;
}

// A run of the pearl storm, the bonus board after the levels (level 0).
BalanceRun MakeStormRun(BotKind bot, bool won, int count) {
  // Starts as a level 1 run, then replaces whatever depends on the level: the number, the scene
  // and the target, 2000 instead of 100.
  BalanceRun r = MakeRun(1, bot, won, count);
  r.level = 0;
  r.bonusScene = kStormScene;
  r.result.scene = kStormScene;
  r.result.target = 2000;
  return r;
}

// Level 2 is listed before level 1, so the sorted result cannot come from the input order. The
// four aim runs make each median the mean of the two middle values.
TEST(BalanceSummary, MediansRatesAndSumsPerLevelAndBot) {
  std::vector<BalanceRun> runs = {
      MakeRun(2, BotKind::Aim, true, 150, 4, 240), MakeRun(2, BotKind::Aim, true, 130, 5, 360),
      MakeRun(2, BotKind::Aim, false, 90, 6, 300), MakeRun(2, BotKind::Aim, true, 170, 3, 120),
      MakeRun(1, BotKind::Human, true, 120),       MakeRun(1, BotKind::Human, false, 60),
      MakeRun(1, BotKind::Sky, false, 0),
  };
  runs[0].result.lostPearls = 2;
  runs[1].result.falseLossFrames = 7;
  runs[2].errors = 1;
  // The unfinished run keeps its win, so the rate below is 3 of 4, and it is counted as unfinished
  // as well.
  runs[3].result.finished = false;
  runs[0].result.stars = 3;
  runs[1].result.stars = 2;
  runs[2].result.stars = 2;  // lost: counts as none
  runs[3].result.stars = 3;
  std::vector<LevelBalance> levels = SummariseBalance(runs);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].level, 1) << "sorted by level";
  EXPECT_EQ(levels[1].scene, "Scene2");
  const BotBalance& aim = levels[1].Of(BotKind::Aim);
  EXPECT_EQ(aim.runs, 4);
  EXPECT_EQ(aim.wins, 3);
  EXPECT_DOUBLE_EQ(aim.winPercent, 75);
  EXPECT_DOUBLE_EQ(aim.medianCount, 140);  // of 90, 130, 150, 170
  // The lost run takes part: -10, 30, 50 and 70 over the target give 40, while the wins alone
  // would give 50.
  EXPECT_DOUBLE_EQ(aim.medianSpare, 40);
  EXPECT_DOUBLE_EQ(aim.medianShots, 4.5);
  // Sixty play frames make a second, so 240, 360, 300 and 120 frames are 4, 6, 5 and 2 seconds.
  EXPECT_DOUBLE_EQ(aim.medianSeconds, 4.5);  // of 2, 4, 5, 6 seconds
  EXPECT_EQ(aim.lostPearls, 2);
  EXPECT_EQ(aim.falseLossFrames, 7);
  EXPECT_EQ(aim.errors, 1);
  EXPECT_EQ(aim.unfinished, 1);
  EXPECT_DOUBLE_EQ(aim.medianStars, 2.5);  // of 0, 2, 3, 3
  // The index is the number of stars, and the lost run lands in slot 0 in spite of the 2 stars set
  // on it.
  EXPECT_EQ(aim.starRuns[0], 1);
  EXPECT_EQ(aim.starRuns[2], 1);
  EXPECT_EQ(aim.starRuns[3], 2);
  EXPECT_DOUBLE_EQ(levels[0].Of(BotKind::Human).winPercent, 50);
  EXPECT_EQ(levels[1].Of(BotKind::Sky).runs, 0) << "a bot that did not play a level has no runs there";
}

// The storm carries level 0, so a plain sort by number would put it first. The runs come
// interleaved, with level 12 before level 1, so the input order does not give the expected rows
// either.
TEST(BalanceSummary, TheStormIsARowOfItsOwnAfterTheLevels) {
  std::vector<BalanceRun> runs = {
      MakeStormRun(BotKind::Aim, true, 2100), MakeRun(12, BotKind::Aim, true, 130),
      MakeStormRun(BotKind::Aim, true, 2300), MakeRun(1, BotKind::Aim, true, 180),
      MakeStormRun(BotKind::Sky, false, 0),
  };
  std::vector<LevelBalance> levels = SummariseBalance(runs);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].Label(), "1");
  EXPECT_EQ(levels[1].Label(), "12");
  EXPECT_FALSE(levels[1].IsBonus());
  ASSERT_TRUE(levels[2].IsBonus()) << "the bonus board comes after the levels";
  EXPECT_EQ(levels[2].Label(), "Storm");
  EXPECT_EQ(levels[2].scene, "Storm");
  EXPECT_EQ(levels[2].Of(BotKind::Aim).runs, 2) << "the storm's runs are not a level's";
  EXPECT_DOUBLE_EQ(levels[2].Of(BotKind::Aim).medianCount, 2200);
  // 2200 less the storm's 2000; measured against a level's target of 100 it would be 2100.
  EXPECT_DOUBLE_EQ(levels[2].Of(BotKind::Aim).medianSpare, 200) << "over the storm's own target";
  EXPECT_EQ(levels[1].Of(BotKind::Aim).runs, 1);
}

// What each form of --levels plays, in order, and how the page's command
// line gives it back.
TEST(AutoplayBoards, TheRangeThenTheStorm) {
  struct Case {
    int from, to;
    bool storm;
    std::vector<std::string> labels;
    const char* levels;  // the page's --levels
  };
  // A range that ends before it starts is empty, so 1 to 0 with the storm leaves "storm" alone,
  // with no range text in front. A single level keeps the range form, "7-7".
  const Case cases[] = {
      {1, 12, false, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, "1-12"},
      {11, 12, true, {"11", "12", "Storm"}, "11-12,storm"},
      {1, 0, true, {"Storm"}, "storm"},
      {7, 7, false, {"7"}, "7-7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    AppOptions opt;
    opt.levelFrom = c.from;
    opt.levelTo = c.to;
    opt.storm = c.storm;
    opt.runs = 20;
    opt.balanceFile = "docs/balance.md";
    std::vector<std::string> labels;
    for (const AutoplayBoard& b : AutoplayBoards(opt)) labels.push_back(b.Label());
    EXPECT_EQ(labels, c.labels);
    // No seed is set above, so the 1 in the command comes from the defaults.
    EXPECT_EQ(BalanceCommand(opt), "pearlfall --autoplay --levels " + std::string(c.levels) +
                                       " --runs 20 --seed 1 --balance docs/balance.md");
  }
}

// Twelve levels where every goal holds, then one change per case that
// breaks exactly one goal.
std::vector<BalanceRun> GoodSet() {
  std::vector<BalanceRun> runs;
  for (int level = 1; level <= 12; ++level) {
    for (int k = 0; k < 20; ++k) {
      // The aiming bot's pearls to spare shrink by 8 a level, from 192 - 100 = 92 on level 1 to
      // 104 - 100 = 4 on level 12.
      runs.push_back(MakeRun(level, BotKind::Aim, true, 200 - 8 * level));
      runs.back().result.stars = 3;
      // Human wins: 20 of 20 on level 1 down to 11 of 20 on level 12, with
      // one, two and three stars in turn.
      bool humanWins = k < 20 - (9 * (level - 1)) / 11;
      // Integer division makes the rate fall in steps: level 7 loses 54 / 11 = 4 runs and wins 80
      // %, level 8 loses 63 / 11 = 5 and wins 75 %. The wins are always the lowest k, which the
      // cases below build on when they turn single runs into losses.
      runs.push_back(MakeRun(level, BotKind::Human, humanWins, humanWins ? 110 : 80));
      runs.back().result.stars = humanWins ? 1 + k % 3 : 0;
      runs.push_back(MakeRun(level, BotKind::Sky, false, 0));
    }
  }
  // The storm after them: the human-like bot wins 15 of 20, all with three
  // stars; neither its rate after level 12's nor its stars touch the
  // levels' goals.
  for (int k = 0; k < 20; ++k) {
    runs.push_back(MakeStormRun(BotKind::Aim, true, 2200));
    runs.back().result.stars = 3;
    runs.push_back(MakeStormRun(BotKind::Human, k < 15, k < 15 ? 2100 : 1500));
    runs.back().result.stars = k < 15 ? 3 : 0;
    runs.push_back(MakeStormRun(BotKind::Sky, false, 0));
  }
  return runs;
}

// The k-th run of a bot on a level.
BalanceRun& RunOf(std::vector<BalanceRun>& runs, int level, BotKind bot, int k) {
  // The count moves only on a run that matches both level and bot, because && stops before seen++
  // on the others; k starts at 0. Storm runs are found under level 0. The reference points into
  // the vector, so it holds only until the vector grows.
  int seen = 0;
  for (BalanceRun& r : runs)
    if (r.level == level && r.bot == bot && seen++ == k) return r;
  // A case that asks for a run outside the set stops here instead of spoiling some other run.
  throw std::out_of_range("no such run");
}

// Searching backwards from position 0 can match only at the very start of the text. The first
// match is returned, so order matters for overlapping starts: "Human-like bot wins level 1" also
// begins the level 12 goal, and the level 1 goal has to come earlier in the list. The pointer
// leads into the given vector.
const BalanceGoal* Goal(const std::vector<BalanceGoal>& goals, const std::string& start) {
  for (const BalanceGoal& g : goals)
    if (g.text.rfind(start, 0) == 0) return &g;
  return nullptr;
}

// A case passes only if its own goal misses and the others still hold, so each fault has to be
// picked with the neighbouring levels and the other goals in mind. The numbers beside the cases
// depend on those in GoodSet; change them together.
TEST(BalanceGoals, EachGoalFailsOnlyOnItsOwnFault) {
  struct Case {
    const char* goal;  // the start of the goal's text that must miss
    void (*spoil)(std::vector<BalanceRun>&);
  };
  const Case cases[] = {
      {"Aiming bot wins",
       [](std::vector<BalanceRun>& r) {
         RunOf(r, 5, BotKind::Aim, 0).result.won = false;
         RunOf(r, 5, BotKind::Aim, 1).result.won = false;  // 18 of 20
       }},
      {"Sky bot", [](std::vector<BalanceRun>& r) { RunOf(r, 3, BotKind::Sky, 4).result.won = true; }},
      // The storm (level 0 here) is judged as a level is.
      {"Aiming bot wins",
       [](std::vector<BalanceRun>& r) {
         RunOf(r, 0, BotKind::Aim, 0).result.won = false;
         RunOf(r, 0, BotKind::Aim, 1).result.won = false;
       }},
      {"Sky bot", [](std::vector<BalanceRun>& r) { RunOf(r, 0, BotKind::Sky, 0).result.won = true; }},
      {"Human-like bot wins every bonus board",
       [](std::vector<BalanceRun>& r) {
         // Sets all twenty results, wins and losses alike, so the rate is 9 of 20 whatever GoodSet
         // gave.
         for (int k = 0; k < 20; ++k) RunOf(r, 0, BotKind::Human, k).result.won = k < 9;  // 45 %
       }},
      {"Every win panel shows",
       [](std::vector<BalanceRun>& r) { RunOf(r, 0, BotKind::Aim, 3).result.countAtWinPanel = 1900; }},
      {"Every lose panel shows",
       [](std::vector<BalanceRun>& r) { RunOf(r, 0, BotKind::Sky, 2).result.losePanelAfterSettle = 2.0; }},
      {"Nothing on the engine's error channel",
       [](std::vector<BalanceRun>& r) { RunOf(r, 0, BotKind::Human, 5).errors = 2; }},
      {"No pearl lost",
       [](std::vector<BalanceRun>& r) { RunOf(r, 0, BotKind::Aim, 7).result.lostPearls = 4; }},
      {"Human-like bot wins level 1",
       [](std::vector<BalanceRun>& r) {
         // Level 1 drops to 17 of 20 while level 2 stays at 20 of 20. This rise of 15 points must
         // still pass the goal about rising win rates, whereas the rise of 25 points in its own
         // case further down must miss it.
         for (int k = 0; k < 3; ++k) RunOf(r, 1, BotKind::Human, k).result.won = false;  // 85 %
       }},
      {"Human-like bot wins level 12",
       [](std::vector<BalanceRun>& r) {
         // Level 11 stays at 60 %, so the rate only falls here, and the storm's 75 % after it must
         // not be taken for a rise.
         for (int k = 0; k < 20; ++k) RunOf(r, 12, BotKind::Human, k).result.won = k < 6;  // 30 %
       }},
      {"Human-like bot's win rate never rises",
       [](std::vector<BalanceRun>& r) {
         // The fall from level 6's 80 % is fine; the step back up to level 8 is what has to miss.
         for (int k = 0; k < 20; ++k) RunOf(r, 7, BotKind::Human, k).result.won = k < 10;  // 50 %, then 75 %
       }},
      {"Aiming bot's pearls to spare",
       [](std::vector<BalanceRun>& r) {
         // Leaves 200 to spare on the last level, where the levels before it go down from 92 to
         // 12. The runs stay won, so the win goals are not touched.
         for (int k = 0; k < 20; ++k) RunOf(r, 12, BotKind::Aim, k).result.count = 300;
       }},
      {"Aiming bot earns three stars",
       [](std::vector<BalanceRun>& r) {
         for (int level = 1; level <= 6; ++level)
           for (int k = 0; k < 20; ++k) RunOf(r, level, BotKind::Aim, k).result.stars = 2;  // 6 of 12 levels
       }},
      {"Human-like bot earns one, two and three stars",
       [](std::vector<BalanceRun>& r) {
         for (int level = 1; level <= 12; ++level)
           for (int k = 0; k < 20; ++k) {
             BotResult& h = RunOf(r, level, BotKind::Human, k).result;
             // Changes the stars of won runs only: results with one and two stars vanish while the
             // win rates stay as they were.
             if (h.won) h.stars = 3;
           }
       }},
      {"No pearl lost",
       [](std::vector<BalanceRun>& r) { RunOf(r, 9, BotKind::Human, 2).result.lostPearls = 1; }},
      {"No false-loss",
       [](std::vector<BalanceRun>& r) { RunOf(r, 2, BotKind::Aim, 0).result.falseLossFrames = 3; }},
      {"Nothing on the engine's error channel",
       [](std::vector<BalanceRun>& r) { RunOf(r, 4, BotKind::Sky, 0).errors = 1; }},
      {"Every run ends",
       [](std::vector<BalanceRun>& r) { RunOf(r, 6, BotKind::Aim, 0).result.finished = false; }},
  };
  // The baseline comes first: if the unspoiled set already missed a goal, a miss in a case would
  // say nothing about that case's fault.
  std::vector<BalanceGoal> good = CheckBalanceGoals(SummariseBalance(GoodSet()));
  for (const BalanceGoal& g : good) EXPECT_TRUE(g.met) << g.text << ": " << g.detail;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal);
    // Built anew for each case, so that no fault carries over into the next.
    std::vector<BalanceRun> runs = GoodSet();
    c.spoil(runs);
    std::vector<BalanceGoal> goals = CheckBalanceGoals(SummariseBalance(runs));
    // A goal must be reported as missed, not dropped from the list, when its data is bad.
    ASSERT_EQ(goals.size(), good.size());
    const BalanceGoal* target = Goal(goals, c.goal);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->met);
    EXPECT_FALSE(target->detail.empty()) << "a missed goal says where";
    // The target is told apart by address, since the start of a text may fit more than one goal.
    for (const BalanceGoal& g : goals)
      if (&g != target) {
        EXPECT_TRUE(g.met) << g.text << ": " << g.detail;
      }
  }
}

TEST(BalancePage, TheTableHasARowPerLevelAndTheChartAndGoalsAreLinked) {
  std::vector<LevelBalance> levels = SummariseBalance(GoodSet());
  std::vector<BalanceGoal> goals = CheckBalanceGoals(levels);
  // The good set meets all goals, so one is marked as missed by hand; the page has to print the
  // flags it is given.
  goals[0].met = false;
  std::string md = BalanceMarkdown(levels, goals, "balance.png", "pearlfall --autoplay", 20);
  EXPECT_NE(md.find("](balance.png)"), std::string::npos);
  EXPECT_NE(md.find("`pearlfall --autoplay`"), std::string::npos);
  // The three counts are the medians of the aiming, human-like and sky bots, and 92 is the aiming
  // bot's spare over 100.
  EXPECT_NE(md.find("| 1 | 100 % | 100 % | 0 % | 192 / 110 / 0 | 92 |"), std::string::npos) << md;
  EXPECT_NE(md.find("| 12 | 100 % | 55 % | 0 % |"), std::string::npos) << md;
  EXPECT_NE(md.find("| 11 |"), std::string::npos) << md;
  // Fifteen of the twenty human-like storm runs hold 2100 pearls, so the five with 1500 do not
  // move the median.
  EXPECT_LT(md.find("| 12 |"), md.find("| Storm | 100 % | 75 % | 0 % | 2200 / 2100 / 0 | 200 |"))
      << "the storm's row after level 12\n"
      << md;
  EXPECT_NE(md.find("Row Storm: the bonus board"), std::string::npos) << "the page says how it is judged\n"
                                                                      << md;
  // On level 1 the human-like bot has seven runs with one star, seven with two and six with three,
  // so the middle pair are twos.
  EXPECT_NE(md.find("| 3 / 2 / 0 |"), std::string::npos) << "a column of median stars per bot\n" << md;
  // Twelve levels of 20 runs make 240; with the storm's 20 three-star wins counted in, it would be
  // 260.
  EXPECT_NE(md.find("| aim | 240 | 0 | 0 | 0 |"), std::string::npos) << "the spread of stars per bot\n" << md;
  EXPECT_NE(md.find("- **missed**: " + goals[0].text), std::string::npos);
  EXPECT_NE(md.find("- met: " + goals[1].text), std::string::npos);
  EXPECT_EQ(BalanceChartPath("docs/balance.md"), "docs/balance.png");
  // A path without an extension gets the ending appended.
  EXPECT_EQ(BalanceChartPath("out"), "out.png");
}

TEST(BarChart, BarsRiseToTheirPercentInTheirSeriesColour) {
  BarChart chart;
  chart.width = 400;
  chart.height = 300;
  chart.groupLabels = {"1", "2"};
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  chart.series = {{"a", red, {100, 0}}, {"b", blue, {50, 25}}};
  ChartImage image = DrawBarChart(chart);
  ASSERT_EQ(image.width, 400);
  ASSERT_EQ(image.height, 300);
  // The plot runs from y = 20 (100 %) to y = 244 (0 %), x from 80 to 380;
  // group 1 spans x 80 … 230 with its bars in the middle 80 %.
  auto column = [&](int x, Color c) {
    // Scans down from the top row, so the first pixel of exactly this colour is the top of the
    // bar; -1 means that the column has none.
    int top = -1;
    for (int y = 0; y < image.height; ++y)
      if (image.At(x, y) == c) {
        top = y;
        break;
      }
    return top;
  };
  // The bars of group 1 fill x 95 to 155 and 155 to 215, those of group 2 lie 150 further right,
  // so each probed x is well inside its bar. The plot is 224 rows high: 50 % is 244 - 112 = 132
  // and 25 % is 244 - 56 = 188.
  EXPECT_EQ(column(130, red), 20) << "100 % reaches the top of the plot";
  EXPECT_EQ(column(190, blue), 132) << "50 % reaches half way";
  EXPECT_EQ(column(340, blue), 188) << "25 %";
  EXPECT_EQ(column(280, red), 242) << "0 % shows as a thin line";
  EXPECT_EQ(image.At(5, 5), Color(1, 1, 1, 1)) << "white outside the plot";
  std::vector<uint8_t> png = BarChartPng(chart);
  // Ends the test on a shorter result, before the bytes below are read. A PNG signature holds its
  // letters in bytes 1 to 3, after a first byte that is not text.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(png[2], 'N');
  EXPECT_EQ(png[3], 'G');
}

}  // namespace
}  // namespace pf
