/*
 * Gathers the paths named by the options into one list, then tests them in that order and stops at
 * the first trouble, so later outputs go untested.
 */
#include "app/output_paths.h"

#include "app/balance_report.h"
#include "engine/assets/regular_file.h"

namespace pf {

std::vector<OutputPath> OutputPaths(const AppOptions& o) {
  std::vector<OutputPath> out;
  auto add = [&](const char* option, const std::string& path) {
    if (!path.empty()) out.push_back({option, path});
  };
  add("--report", o.reportFile);
  add("--capture", o.captureFile);
  add("--audio-out", o.audioOutFile);
  add("--record-input", o.recordInputFile);
  add("--write-icon", o.iconFile);
  add("--balance", o.balanceFile);
  // The page path is tested here because add would see just the derived chart path, not whether
  // --balance was given.
  if (!o.balanceFile.empty()) add("--balance", BalanceChartPath(o.balanceFile));
  return out;
}

std::string OutputPathsTrouble(const AppOptions& options) {
  for (const OutputPath& output : OutputPaths(options)) {
    std::string why = OutputPathTrouble(output.path);
    if (!why.empty()) return output.option + " " + output.path + ": cannot be written: " + why;
  }
  return {};
}

}  // namespace pf
