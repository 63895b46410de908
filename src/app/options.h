#pragma once
// What the command line asks of a run of the game.

#include <cstdint>
#include <string>

namespace pf {

struct AppOptions {
  bool headless = false;
  int frames = -1;  // -1: run until the window closes (headless: a default demo length)
  std::string dataDir;
  uint64_t seed = 1;
  bool seedGiven = false;
  std::string inputFile;
  std::string scene;  // start scene; empty: the project's ("Scene0")
  std::string assetsDir;
  bool validate = false;
  bool listComponents = false;  // print the component reference and stop
  std::string iconFile;         // draw the program's icon to this PNG and stop
  bool stats = false;           // the figures overlay (frame rate, phases, bodies, draws, allocations)
  bool watch = false;           // load the scene shown again when one of its files is saved
  bool debugDraw = false;       // the physics overlay starts on (the developer key P toggles it)
  std::string reportFile;
  int windowWidth = 540;
  int windowHeight = 960;
  std::string captureFile;
  std::string audioOutFile;     // the run's mixed sound, written as a WAV file at exit
  std::string recordInputFile;  // the runner bot's pointer events, written as an --input script
  std::string autoplay;         // "", "aim", "human" or "sky"
  int levelFrom = 1, levelTo = 1;
  bool levelsGiven = false;
  bool storm = false;  // with autoplay: the pearl storm after the levels ("storm" in --levels)
  int runs = 1;
  std::string balanceFile;  // with autoplay: play every bot, write the balance page here
};

// Parses the command line; returns false (having printed why) when the run
// should stop with `exitCode` (help, bad options).
bool ParseOptions(int argc, char** argv, AppOptions& out, int& exitCode);

}  // namespace pf
