#pragma once
// --balance FILE: every level of the range (and the pearl storm, with
// "storm" in --levels) played K times by each bot (aiming, human-like, sky),
// summed up per level in a Markdown table with a bar chart of the win rates
// (FILE with .png for .md, drawn by the program) and the balance goals
// checked against it. A progress line on the terminal while it runs.

#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/run_report.h"

namespace pf {

class AssetDatabase;

// The bots of the report, in column order.
inline constexpr BotKind kBalanceBots[] = {BotKind::Aim, BotKind::Human, BotKind::Sky};
inline constexpr int kBalanceBotCount = 3;

struct BalanceRun {
  int level = 0;
  std::string bonusScene;  // the bonus board played (the storm), empty for a level
  BotKind bot = BotKind::Aim;
  BotResult result;
  int errors = 0;  // lines on the engine's error channel during the run
};

// One bot on one level, over its runs.
struct BotBalance {
  int runs = 0;
  int wins = 0;
  int unfinished = 0;
  double winPercent = 0;
  double medianCount = 0;
  double medianSpare = 0;  // pearls counted over the target
  double medianSeconds = 0;
  double medianShots = 0;
  double medianStars = 0;    // over every run, a lost one counting 0
  int starRuns[4] = {};      // runs that earned 0, 1, 2 and 3 stars
  long long lostPearls = 0;  // summed over the runs
  long long falseLossFrames = 0;
  long long errors = 0;
  // When the outcome showed. Won runs: the median count at the win panel,
  // and the win panels that came below the target on a board still moving.
  // Lost runs: the shortest and longest wait from the settled board to the
  // lose panel, in seconds (0 and 0 without a lost run).
  int winPanels = 0;
  double medianCountAtWinPanel = 0;
  int earlyWinPanels = 0;
  int losePanels = 0;
  double minLosePanelAfterSettle = 0;
  double maxLosePanelAfterSettle = 0;
};

// A level's row, or a bonus board's: it is played and judged as a level
// is, but it stands outside the levels' climb (the goals about level 1,
// level 12, the rise from level to level and the stars of the levels leave
// it out) and its stars are earned by its own bars.
struct LevelBalance {
  int level = 0;
  std::string bonusScene;  // empty for a level
  std::string scene;
  BotBalance bots[kBalanceBotCount];
  const BotBalance& Of(BotKind kind) const;
  bool IsBonus() const { return !bonusScene.empty(); }
  std::string Label() const;  // "7", or the bonus board's scene ("Storm")
};

struct BalanceGoal {
  std::string text;
  bool met = false;
  std::string detail;  // what the table shows, where it misses
};

std::vector<LevelBalance> SummariseBalance(const std::vector<BalanceRun>& runs);
std::vector<BalanceGoal> CheckBalanceGoals(const std::vector<LevelBalance>& levels);
// The Markdown page; `chartFile` is the chart's name beside it, `command`
// the command line that wrote it.
std::string BalanceMarkdown(const std::vector<LevelBalance>& levels, const std::vector<BalanceGoal>& goals,
                            const std::string& chartFile, const std::string& command, int runsPerBot);
// The command line that writes the page, as the page quotes it.
std::string BalanceCommand(const AppOptions& options);
// The chart's file for a page: docs/balance.md -> docs/balance.png.
std::string BalanceChartPath(const std::string& markdownPath);

// Plays the runs and writes the page and the chart; returns the exit code
// (1 when a run got stuck or a file could not be written).
int RunBalance(const AppOptions& options, AssetDatabase& assets, RunReport& report, std::FILE* out,
               std::FILE* progress);

}  // namespace pf
