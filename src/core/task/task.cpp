#include "core/task/task.h"

#include <cstdlib>
#include <new>

#include "core/allocate.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/task/scheduler.h"

namespace pf {
namespace {
// Coroutine frames are recycled by size class (64-byte steps up to 4 KiB),
// so tasks started during play reuse memory instead of asking the heap.
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 64;
struct FreeNode {
  FreeNode* next;
};
FreeNode* g_Free[kClasses + 1] = {};

std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep; }
}  // namespace

void ReserveTaskFrames(std::size_t perClass, std::size_t maxFrameBytes) {
  for (std::size_t c = 1; c <= ClassOf(maxFrameBytes) && c <= kClasses; ++c) {
    std::size_t have = 0;
    for (FreeNode* n = g_Free[c]; n; n = n->next) ++have;
    for (; have < perClass; ++have) {
      auto* n = static_cast<FreeNode*>(std::malloc(c * kStep));
      if (!n) return;  // no harm: frames then come from the heap when asked
      n->next = g_Free[c];
      g_Free[c] = n;
    }
  }
}

void* Task::promise_type::operator new(std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c <= kClasses) {
    if (FreeNode* n = g_Free[c]) {
      g_Free[c] = n->next;
      return n;
    }
    return AllocateRaw(c * kStep);
  }
  return AllocateRaw(size);
}

void Task::promise_type::operator delete(void* p, std::size_t size) noexcept {
  std::size_t c = ClassOf(size);
  if (c <= kClasses) {
    auto* n = static_cast<FreeNode*>(p);
    n->next = g_Free[c];
    g_Free[c] = n;
    return;
  }
  std::free(p);
}

namespace {
// Tasks run in the current world's scheduler (the frame loop makes its world
// current before it resumes any).
Scheduler* CurrentScheduler() {
  World* world = World::Current();
  return world ? &world->Tasks() : nullptr;
}
}  // namespace

void Task::promise_type::unhandled_exception() noexcept {
  if (Scheduler* s = CurrentScheduler())
    s->OnUnhandledException(*this);
  else
    ReportError("timed task stopped by an error outside any scheduler");
}

Task& Task::operator=(Task&& o) noexcept {
  if (this != &o) {
    if (m_Handle) m_Handle.destroy();
    m_Handle = o.m_Handle;
    o.m_Handle = {};
  }
  return *this;
}

Task::~Task() {
  if (m_Handle) m_Handle.destroy();  // never started
}

bool TaskHandle::IsRunning() const {
  Scheduler* s = CurrentScheduler();
  return s && s->IsRunning(m_Slot, m_Gen);
}

void TaskHandle::Stop() {
  if (Scheduler* s = CurrentScheduler()) s->Stop(m_Slot, m_Gen);
}

void TaskWait::await_suspend(Task::Handle h) const {
  if (Scheduler* s = CurrentScheduler()) s->Suspend(h, kind, seconds);
}

}  // namespace pf
