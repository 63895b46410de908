#pragma once
// Window-level SDL events every input back end must answer, even one that
// takes its pointer from a script: quitting and resizing.

#include <SDL.h>

namespace pf {

class Engine;

// Applies SDL_QUIT (asks `engine`, the one polling, to quit; none: ignored)
// and window size changes (Screen::SetSize). Returns true when the event was
// one of them.
bool ApplyWindowEvent(const SDL_Event& event, Engine* engine);

}  // namespace pf
