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

// The game's own milliseconds per frame on the page, averaged over the last
// 120 frames (0 elsewhere).
double PageFrameMilliseconds();

// Starts the game on the page: the session (held for the page's life), the
// start scene, the frame callback. Returns the program's exit code (0: the
// page now runs the game).
int RunOnPage(const AppOptions& options, const std::string& assetsDir, std::shared_ptr<ScriptedInput> script);

}  // namespace pf
