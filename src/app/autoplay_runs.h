#pragma once
// --autoplay: every level of the range, K runs each, played by a bot from a
// fresh boot with the store set to that level, then (with "storm" in
// --levels) the pearl storm the same way. Prints one table row per run and
// records the rows in the run report.

#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/run_report.h"

namespace pf {

class AssetDatabase;

// The pearl storm's scene: the bonus board after the twelve levels.
inline constexpr const char* kStormScene = "Storm";

// What a run plays: a level of the cycle (the store set to it, the game
// boots into it) or a bonus board, booted as --scene boots a scene (the
// game root first, then the board in place of the stored level, which is
// left at 1). A bonus board's rows carry level 0.
struct AutoplayBoard {
  int level = 1;
  std::string bonusScene;  // empty for a level
  // "7" for a level, the scene's name ("Storm") for a bonus board.
  std::string Label() const;
};
// The boards of --levels in the order played: the range, then the storm.
std::vector<AutoplayBoard> AutoplayBoards(const AppOptions& options);

// The table's header and one row, as printed.
std::string AutoplayTableHeader();
std::string AutoplayTableRow(const AutoplayRow& row);
// The row of one run, for the table and the report.
AutoplayRow AutoplayRowOf(int level, BotKind kind, const BotResult& result);

// One run: a fresh boot into `board`, played by a bot of `kind` with seed
// S + run. False when the start scene did not load.
// `stopped` (when given) says whether the window closed or a stop signal
// came during the run: the caller plays no more runs.
bool PlayAutoplayRun(const AppOptions& options, AssetDatabase& assets, RunReport& report,
                     const AutoplayBoard& board, BotKind kind, int run, BotResult& result, long long& frames,
                     bool* stopped = nullptr);

// Plays the runs; returns the exit code: 0 when every run ended with a
// press of an end-panel button (won or lost), 1 otherwise. A closed window
// or a stop signal ends the whole range (exit 0; the run it cut short is
// not counted).
int RunAutoplay(const AppOptions& options, AssetDatabase& assets, RunReport& report, std::FILE* out);

}  // namespace pf
