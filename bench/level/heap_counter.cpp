/*
 * Puts its own malloc family in front of glibc's: every entry point calls Note, then forwards the
 * request. Note bumps a counter and, while tracing is on, stores the call stack in a fixed array.
 * Call StartHeapTrace, run the phase, then StopHeapTrace before PrintHeapTrace, which itself
 * allocates while grouping the stacks. Frees are not counted, so the totals are requests and not
 * live memory.
 */
#include "heap_counter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "common/alloc_counter.h"

// glibc's own entry points, which the replacements below forward to.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

constexpr int kDepth = 14;
constexpr int kMaxTraces = 8192;

struct Trace {
  void* frames[kDepth];
  int depth;
  size_t size;
};

std::atomic<uint64_t> g_Count{0};
std::atomic<bool> g_Tracing{false};
Trace g_Traces[kMaxTraces];
std::atomic<int> g_TraceCount{0};
// Per thread, so one thread taking a backtrace does not stop others from recording theirs.
thread_local bool t_InTrace = false;

void Note(size_t size) {
  g_Count.fetch_add(1, std::memory_order_relaxed);
  if (!g_Tracing.load(std::memory_order_relaxed) || t_InTrace) return;
  // The atomic increment hands each caller its own slot. The number keeps rising past the array's
  // end, which is how the printout knows that traces were dropped.
  int i = g_TraceCount.fetch_add(1, std::memory_order_relaxed);
  if (i >= kMaxTraces) return;
  t_InTrace = true;  // backtrace may allocate on its first use
  g_Traces[i].depth = backtrace(g_Traces[i].frames, kDepth);
  g_Traces[i].size = size;
  t_InTrace = false;
}

std::string Symbol(void* address) {
  Dl_info info;
  if (!dladdr(address, &info) || !info.dli_sname) {
    // Not exported (a local function): module and offset, for addr2line.
    char buf[64];
    std::snprintf(
        buf, sizeof buf, "0x%lx",
        static_cast<unsigned long>(static_cast<char*>(address) - static_cast<char*>(info.dli_fbase)));
    return std::string(info.dli_fname ? info.dli_fname : "?") + " " + buf;
  }
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : info.dli_sname;
  // The demangled text is a malloc buffer owned by the caller, already copied into name; free
  // accepts the null of a failed demangle.
  std::free(demangled);
  if (name.size() > 160) name = name.substr(0, 157) + "...";
  return name;
}

}  // namespace

extern "C" {
void* malloc(size_t n) {
  Note(n);
  return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
  Note(count * n);
  return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) {
  Note(n);
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
  Note(n);
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
  Note(n);
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
  Note(n);
  void* p = __libc_memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

// operator new goes through malloc above and is counted there.

namespace pf::bench {

uint64_t HeapAllocationCount() { return g_Count.load(std::memory_order_relaxed); }
// Serves the common header from this counter; linking alloc_counter.cpp as well would define the
// function twice.
uint64_t AllocationCount() { return HeapAllocationCount(); }

void StartHeapTrace() {
  void* warm[2];
  backtrace(warm, 2);  // loads the unwinder before tracing starts
  // Reset before tracing goes on, so a new trace fills from slot 0 and replaces the previous one.
  g_TraceCount = 0;
  g_Tracing = true;
}

void StopHeapTrace() { g_Tracing = false; }

void PrintHeapTrace(std::FILE* out, int maxSites) {
  // With 9000 requests traced, n is 8192 and the heading reports a full buffer.
  int n = std::min<int>(g_TraceCount.load(), kMaxTraces);
  // Group by the stack below the allocator itself (frame 0 is Note, 1 the
  // allocator entry; operator new frames are skipped too).
  std::map<std::vector<void*>, std::pair<int, size_t>> sites;
  for (int i = 0; i < n; ++i) {
    const Trace& t = g_Traces[i];
    // A full stack of 14 frames gives a key of 12; the min keeps a stack shorter than two frames
    // from starting past its end.
    std::vector<void*> key(t.frames + std::min(2, t.depth), t.frames + t.depth);
    auto& s = sites[key];
    ++s.first;
    s.second += t.size;
  }
  std::vector<std::pair<std::vector<void*>, std::pair<int, size_t>>> sorted(sites.begin(), sites.end());
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second.first > b.second.first; });
  std::fprintf(out, "%d allocation(s) traced at %zu call site(s)%s\n", n, sorted.size(),
               g_TraceCount.load() > kMaxTraces ? " (trace buffer full)" : "");
  int shown = 0;
  for (auto& [stack, stat] : sorted) {
    if (shown++ >= maxSites) break;
    std::fprintf(out, "\n%d x (%zu bytes total):\n", stat.first, stat.second);
    for (void* frame : stack) {
      std::string s = Symbol(frame);
      // The prefix test works on demangled names and also matches operator new[].
      if (s.rfind("operator new", 0) == 0) continue;
      std::fprintf(out, "    %s\n", s.c_str());
    }
  }
}

}  // namespace pf::bench
