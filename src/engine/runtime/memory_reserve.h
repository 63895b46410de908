#pragma once
// What the program does when memory runs out, at whatever point: a failed
// allocation must not unwind through a physics library (Box2D's tree would
// be left half-changed and assert later) nor through a destructor in the
// teardown (std::terminate). So no allocation fails with an exception:
//
//  - at start the program sets a reserve aside and installs a new-handler;
//  - the first allocation the system refuses hands the reserve back and is
//    tried again; the run is then marked out of memory, and it stops at the
//    end of the frame as if its window had closed (Engine::QuitRequested),
//    with the reserve's room for the teardown, the saves' close and the run
//    report; the program ends with "stopped by an error: out of memory";
//  - a refusal with the reserve already spent (or a request larger than it)
//    ends the process at once with "stopped by an error: out of memory (at
//    once: ...)"; the saves are transactions, so what was stored stays.

#include <cstddef>

namespace pf {

// Enough for the teardown of a big scene and the run report.
inline constexpr std::size_t kMemoryReserveBytes = 8u << 20;

// Sets `bytes` aside and installs the new-handler; once, at the start.
void InstallMemoryReserve(std::size_t bytes = kMemoryReserveBytes);
// True once the reserve was handed back: the run is ending.
bool MemoryRanOut();

}  // namespace pf
