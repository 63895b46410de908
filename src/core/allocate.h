#pragma once
// Raw memory for allocators of the game's own (free lists of timed tasks, the
// physics libraries' pools, the program's counting operator new), taken the
// way operator new takes it: when the system refuses, the installed
// new-handler runs (the program's hands back its memory reserve, or ends the
// run) and the request is tried again; without one, std::bad_alloc.

#include <cstddef>

namespace pf {

void* AllocateRaw(std::size_t bytes);

}  // namespace pf
