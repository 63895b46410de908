#pragma once
// --autoplay: every level of the range, K runs each, played by a bot from a
// fresh boot with the store set to that level. Prints one table row per run
// and records the rows in the run report.

#include <cstdio>
#include <string>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/run_report.h"

namespace pf {

class AssetDatabase;

// The table's header and one row, as printed.
std::string AutoplayTableHeader();
std::string AutoplayTableRow(const AutoplayRow& row);
// The row of one run, for the table and the report.
AutoplayRow AutoplayRowOf(int level, BotKind kind, const BotResult& result);

// One run: a fresh boot with the store at `level`, played by a bot of
// `kind` with seed S + run. False when the start scene did not load.
// `stopped` (when given) says whether the window closed or a stop signal
// came during the run: the caller plays no more runs.
bool PlayAutoplayRun(const AppOptions& options, AssetDatabase& assets, RunReport& report, int level,
                     BotKind kind, int run, BotResult& result, long long& frames, bool* stopped = nullptr);

// Plays the runs; returns the exit code: 0 when every run ended with a
// press of an end-panel button (won or lost), 1 otherwise. A closed window
// or a stop signal ends the whole range (exit 0; the run it cut short is
// not counted).
int RunAutoplay(const AppOptions& options, AssetDatabase& assets, RunReport& report, std::FILE* out);

}  // namespace pf
