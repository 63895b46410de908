// The command line, on CLI11 (kept in this one file: the library is heavy to
// compile). The values that need checking are parsed in option_values.cpp.
// Every usage error exits with 2.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <limits>

#include "app/option_values.h"
#include "app/options.h"

namespace pf {

// Returns true when the run should go on; on false, exitCode holds the program's exit code and o
// may be partly filled. CLI11 writes plain values straight into o, while window, levels, autoplay
// and seed land in local strings that are parsed after the library has accepted the whole line.
bool ParseOptions(int argc, char** argv, AppOptions& o, int& exitCode) {
  CLI::App app{"Pearlfall: shoot boba at cups, multiply the pearls, fill the collector."};
  std::string window, levels, autoplay, seed;
  // Refuses 0 and negatives, so main can read a frame count of 0 or less as no limit given.
  const CLI::Range kPositive(1, std::numeric_limits<int>::max());
  app.add_flag("--headless", o.headless, "Run the same loop without a window (fixed 1/60 s frames)");
  app.add_option("--frames", o.frames, "Stop after N frames")->check(kPositive);
  app.add_option("--data-dir", o.dataDir, "Folder for saves, analytics and screenshots");
  app.add_option("--seed", seed, "Seed of the game's random draws, 0 to 2^64 - 1");
  app.add_option("--input", o.inputFile, "Scripted pointer and key events by frame (see README)");
  app.add_option("--scene", o.scene, "Start in this scene instead of the boot scene");
  app.add_option("--assets", o.assetsDir, "Another assets folder");
  app.add_flag("--validate", o.validate, "Load every project, scene and template file, print every error");
  app.add_flag("--components", o.listComponents,
               "Print the reference of every component type scene files can place (Markdown)");
  app.add_flag(
      "--stats", o.stats,
      "Show an overlay with the frame rate, ms per frame phase, awake bodies, draw calls and allocations");
  app.add_flag(
      "--watch", o.watch,
      "Load the scene shown again when one of its scene, template, material or animation files is saved");
  app.add_flag("--debug-draw", o.debugDraw,
               "Outline colliders, trigger areas, joint anchors and sleeping bodies over the game (the key P "
               "toggles it)");
  app.add_option("--write-icon", o.iconFile, "Draw the program's icon (256 x 256 PNG) to FILE and stop");
  app.add_option("--report", o.reportFile, "Write a JSON report of the run to FILE at exit");
  app.add_option("--window", window, "Window size WxH, each side 64 to 8192 pixels (default 540x960)");
  app.add_option("--capture", o.captureFile, "Write the last frame as a PNG (with --frames N: frame N)");
  app.add_option("--audio-out", o.audioOutFile,
                 "Write the run's mixed sound (at the frame clock) to FILE as a WAV at exit");
  app.add_option(
      "--record-input", o.recordInputFile,
      "With --autoplay on the runner course: write the first run's pointer events as an --input script");
  // The value is optional: a bare --autoplay takes "aim".
  auto* ap = app.add_option("--autoplay", autoplay, "Play by itself: aim (default), human or sky")
                 ->expected(0, 1)
                 ->default_str("aim");
  auto* levelsOpt = app.add_option(
      "--levels", levels, "Levels the bot plays, A-B, with ,storm for the pearl storm (with --autoplay)");
  auto* runsOpt = app.add_option("--runs", o.runs, "Runs of each level (with --autoplay)")->check(kPositive);
  auto* balanceOpt = app.add_option(
      "--balance", o.balanceFile,
      "With --autoplay: play every bot and write a balance page (Markdown) and its chart here");
  // Only the bot plays level ranges, and it alone drives the pointer.
  balanceOpt->needs(ap);
  levelsOpt->needs(ap);
  runsOpt->needs(ap);
  // Exclusion by name looks the option up at once, so --input and --audio-out must be registered
  // before these calls.
  ap->excludes("--input");
  ap->excludes("--audio-out");  // a bot plays many runs; the sound is one run's
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help would
    // end with 2 instead of the 0 that exit returns here.
    exitCode = app.exit(e);
    return false;
  } catch (const CLI::ParseError& e) {
    // The library's own code differs by kind of error and is dropped in favour of 2.
    app.exit(e);  // prints what was wrong
    exitCode = 2;
    return false;
  }
  std::string error;
  // Returns false so that a check can print, set the code and leave in one return statement.
  auto refuse = [&](const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    exitCode = 2;
    return false;
  };
  // Goes by the option's presence, not its value, so an explicit --seed 0 still counts as given.
  o.seedGiven = app.count("--seed") > 0;
  if (o.seedGiven && !ParseSeed(seed, o.seed, error)) return refuse(error);
  // main takes an empty dataDir as not given and would quietly pick another folder, for example
  // when a shell variable in the command was unset.
  if (app.count("--data-dir") > 0 && o.dataDir.empty())
    return refuse("--data-dir: expected a folder, got an empty name");
  // Parsed when given; otherwise the window size already in o stands.
  if (app.count("--window") > 0 && !ParseWindowSize(window, o.windowWidth, o.windowHeight, error))
    return refuse(error);
  if (ap->count() > 0 && !ParseAutoplayMode(autoplay, o.autoplay, error)) return refuse(error);
  if (levelsOpt->count() > 0) {
    if (!ParseLevelRange(levels, o.levelFrom, o.levelTo, o.storm, error)) return refuse(error);
    // Set after the range has parsed, so it is not raised for a refused one.
    o.levelsGiven = true;
  }
  return true;
}

}  // namespace pf
