#pragma once
// The game's main loop in the browser. A page cannot block: it draws when
// the browser calls its frame callback, once per display frame. So there
// the windowed game is handed to that callback and the program's own work
// ends (the page lives on, and with it the session); everywhere else —
// the desktop, and the browser build under node (bots, --validate,
// --frames) — the program runs its frames itself, as it always has.

#include <memory>

#include "app/options.h"

namespace pf {

struct ScriptedInput;

// Whether this run is the page's game: the browser build, windowed, with
// no frame limit.
bool PageRunsTheLoop(const AppOptions& options);

// The game's own time on the page since the last call, in milliseconds
// summed over `frames` (all 0 elsewhere): the whole of each frame, its
// drawing (the GL calls as the page makes them), its updates and tweens,
// and its physics as it would be at 60 frames a second.
struct PageFrameTimes {
  long long frames = 0;
  double frameMs = 0, drawMs = 0, logicMs = 0, physicsMsAt60 = 0;
};
PageFrameTimes TakePageFrameTimes();

// Starts the game on the page: the session (held for the page's life), the
// start scene, the frame callback. Returns the program's exit code (0: the
// page now runs the game).
int RunOnPage(const AppOptions& options, const std::string& assetsDir, std::shared_ptr<ScriptedInput> script);

}  // namespace pf
