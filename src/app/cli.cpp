// The command line, on CLI11 (kept in this one file: the library is heavy to
// compile).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <limits>
#include <regex>

#include "app/options.h"

namespace pf {

bool ParseOptions(int argc, char** argv, AppOptions& o, int& exitCode) {
  CLI::App app{"Pearlfall: shoot boba at cups, multiply the pearls, fill the collector."};
  std::string window, levels, autoplay;
  const CLI::Range kPositive(1, std::numeric_limits<int>::max());
  app.add_flag("--headless", o.headless, "Run the same loop without a window (fixed 1/60 s frames)");
  app.add_option("--frames", o.frames, "Stop after N frames")->check(kPositive);
  app.add_option("--data-dir", o.dataDir, "Folder for saves, analytics and screenshots");
  app.add_option("--seed", o.seed, "Seed of the game's random draws");
  app.add_option("--input", o.inputFile, "Scripted pointer and key events by frame (see README)");
  app.add_option("--scene", o.scene, "Start in this scene instead of the boot scene");
  app.add_option("--assets", o.assetsDir, "Another assets folder");
  app.add_flag("--validate", o.validate, "Load every project, scene and template file, print every error");
  app.add_flag("--components", o.listComponents,
               "Print the reference of every component type scene files can place (Markdown)");
  app.add_flag(
      "--stats", o.stats,
      "Show an overlay with the frame rate, ms per frame phase, awake bodies, draw calls and allocations");
  app.add_option("--write-icon", o.iconFile, "Draw the program's icon (256 x 256 PNG) to FILE and stop");
  app.add_option("--report", o.reportFile, "Write a JSON report of the run to FILE at exit");
  app.add_option("--window", window, "Window size WxH (default 540x960)");
  app.add_option("--capture", o.captureFile, "Write the last frame as a PNG (with --frames N: frame N)");
  app.add_option(
      "--record-input", o.recordInputFile,
      "With --autoplay on the runner course: write the first run's pointer events as an --input script");
  auto* ap = app.add_option("--autoplay", autoplay, "Play by itself: aim (default), human or sky")
                 ->expected(0, 1)
                 ->default_str("aim");
  auto* levelsOpt = app.add_option("--levels", levels, "Levels the bot plays, A-B (with --autoplay)");
  auto* runsOpt = app.add_option("--runs", o.runs, "Runs of each level (with --autoplay)")->check(kPositive);
  auto* balanceOpt = app.add_option(
      "--balance", o.balanceFile,
      "With --autoplay: play every bot and write a balance page (Markdown) and its chart here");
  // Only the bot plays level ranges, and it alone drives the pointer.
  balanceOpt->needs(ap);
  levelsOpt->needs(ap);
  runsOpt->needs(ap);
  ap->excludes("--input");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    exitCode = app.exit(e);
    return false;
  }
  o.seedGiven = app.count("--seed") > 0;
  if (!window.empty()) {
    std::smatch m;
    std::regex re("^([0-9]{2,5})x([0-9]{2,5})$");
    if (!std::regex_match(window, m, re)) {
      std::fprintf(stderr, "--window: expected WxH such as 540x960, got '%s'\n", window.c_str());
      exitCode = 2;
      return false;
    }
    o.windowWidth = std::stoi(m[1]);
    o.windowHeight = std::stoi(m[2]);
  }
  if (ap->count() > 0) {
    o.autoplay = autoplay.empty() ? "aim" : autoplay;
    if (o.autoplay != "aim" && o.autoplay != "human" && o.autoplay != "sky") {
      std::fprintf(stderr, "--autoplay: expected aim, human or sky, got '%s'\n", o.autoplay.c_str());
      exitCode = 2;
      return false;
    }
  }
  if (!levels.empty()) {
    std::smatch m;
    std::regex re("^([0-9]{1,4})(?:-([0-9]{1,4}))?$");
    if (!std::regex_match(levels, m, re)) {
      std::fprintf(stderr, "--levels: expected A-B such as 1-12, got '%s'\n", levels.c_str());
      exitCode = 2;
      return false;
    }
    o.levelFrom = std::stoi(m[1]);
    o.levelTo = m[2].matched ? std::stoi(m[2]) : o.levelFrom;
    if (o.levelFrom < 1 || o.levelTo < o.levelFrom) {
      std::fprintf(stderr, "--levels: A must be 1 or more and B at least A\n");
      exitCode = 2;
      return false;
    }
    o.levelsGiven = true;
  }
  return true;
}

}  // namespace pf
