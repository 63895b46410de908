/*
 * Retries malloc around the installed new-handler; a zero-byte request takes one byte, since
 * malloc(0) may return null.
 */
#include "core/allocate.h"

#include <cstdlib>
#include <new>

namespace pf {

void* AllocateRaw(std::size_t bytes) {
  for (;;) {
    if (void* p = std::malloc(bytes ? bytes : 1)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace pf
