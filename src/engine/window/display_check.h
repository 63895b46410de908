#pragma once
// What the program asks of the windowing system before it opens a window.

#include <string>

namespace pf {

// Why no window could be seen, or empty when a display answers: with
// neither DISPLAY nor WAYLAND_DISPLAY set, or naming a display no server
// answers at, SDL would draw into its offscreen driver and the game would
// run unseen until killed. SDL_VIDEODRIVER, when set, is the developer's
// choice and is honoured as it stands.
std::string WindowDisplayTrouble();

// Keeps SDL from taking SIGINT and SIGTERM for itself (it would turn them
// into a quit event of whichever engine polls next): the program handles
// them. Call before anything starts SDL.
void LeaveStopSignalsToTheProgram();

}  // namespace pf
