#include "engine/runtime/memory_reserve.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pf {
namespace {

std::atomic<void*> g_Reserve{nullptr};
std::atomic<bool> g_RanOut{false};

// Nothing here may allocate: the line goes straight to the file descriptor.
void Say(const char* line) {
  size_t left = std::strlen(line);
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, line, left);
    if (n <= 0) return;
    line += n;
    left -= static_cast<size_t>(n);
  }
}

void OnAllocationRefused() {
  if (void* reserve = g_Reserve.exchange(nullptr)) {
    std::free(reserve);
    if (!g_RanOut.exchange(true)) Say("pearlfall: out of memory; the run stops at the end of this frame\n");
    return;  // the allocation is tried again with the reserve's room
  }
  Say("pearlfall: stopped by an error: out of memory (at once: no room was left to finish the frame)\n");
  ::_exit(1);
}

}  // namespace

void InstallMemoryReserve(std::size_t bytes) {
  if (void* old = g_Reserve.exchange(std::malloc(bytes))) std::free(old);
  std::set_new_handler(&OnAllocationRefused);
}

bool MemoryRanOut() { return g_RanOut.load(std::memory_order_relaxed); }

}  // namespace pf
