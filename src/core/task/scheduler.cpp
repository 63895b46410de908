/*
 * Runs coroutines cooperatively from a table of reusable slots. Start takes over a task's frame
 * and resumes it at once; when the task waits, Suspend queues its slot in the list for that kind
 * of wait. BeginFrame sets the clocks and must come before the frame's Resume calls, which
 * continue the entries that are due and queue the others again. Each slot's generation changes
 * when its task ends, so old handles and list entries no longer match.
 */
#include "core/task/scheduler.h"

#include <cassert>
#include <exception>
#include <string>

#include "core/log.h"
#include "core/object/component.h"

namespace pf {
namespace {
// Slot 5 in generation 2 packs to 0x200000005; the cast comes first because shifting a 32-bit
// value by 32 is undefined.
uint64_t Pack(uint32_t slot, uint32_t gen) { return (static_cast<uint64_t>(gen) << 32) | slot; }
}  // namespace

Scheduler::Scheduler() {
  m_Slots.resize(1);  // slot 0: the empty handle
  m_Slots.reserve(256);
  m_FrameList.reserve(256);
  m_EndOfFrameList.reserve(64);
  m_PhysicsList.reserve(64);
  m_Scratch.reserve(256);
}

Scheduler::~Scheduler() { StopAll(); }

TaskHandle Scheduler::Start(Component* owner, Task task) {
  Task::Handle h = task.Release();
  if (!h) return {};
  uint32_t idx;
  if (m_FreeHead) {
    idx = m_FreeHead;
    m_FreeHead = m_Slots[idx].nextFree;
  } else {
    idx = static_cast<uint32_t>(m_Slots.size());
    m_Slots.emplace_back();
  }
  Slot& s = m_Slots[idx];
  assert(!s.live && !s.handle && "a slot handed out is free");
  s.handle = h;
  s.owner = owner;
  s.live = true;
  s.stopRequested = false;
  s.running = false;
  s.waiting = false;
  // Read before Resume: a task that finishes in its first run has its slot's generation moved on,
  // and the handle returned must then be stale.
  uint32_t gen = s.generation;
  h.promise().slot = idx;
  if (owner) ++owner->m_TaskCount;
  ++m_Running;
  Resume(idx);
  return TaskHandle{idx, gen};
}

bool Scheduler::IsRunning(uint32_t slot, uint32_t generation) const {
  if (slot == 0 || slot >= m_Slots.size()) return false;
  const Slot& s = m_Slots[slot];
  return s.live && s.generation == generation && !s.stopRequested;
}

void Scheduler::Stop(uint32_t slot, uint32_t generation) {
  if (!IsRunning(slot, generation)) return;
  Slot& s = m_Slots[slot];
  // Destroying a coroutine that is not suspended is undefined, so a running task is only flagged
  // and Resume acts on the flag.
  if (s.running)
    s.stopRequested = true;  // destroyed as soon as it suspends
  else
    Destroy(slot);
}

void Scheduler::StopAllOwnedBy(const Component* owner) {
  for (uint32_t i = 1; i < m_Slots.size(); ++i) {
    Slot& s = m_Slots[i];
    if (s.live && s.owner == owner) Stop(i, s.generation);
  }
}

void Scheduler::StopAll() {
  for (uint32_t i = 1; i < m_Slots.size(); ++i)
    if (m_Slots[i].live) Stop(i, m_Slots[i].generation);
}

void Scheduler::Destroy(uint32_t idx) {
  Slot& s = m_Slots[idx];
  assert(s.live && s.handle && "a slot destroyed holds one live coroutine");
  assert(!s.running && "a task being resumed is destroyed only once it suspends");
  Task::Handle h = s.handle;
  Component* owner = s.owner;
  s.handle = {};
  s.live = false;
  s.waiting = false;  // its wait-list entry is stale now (the generation moves on)
  s.owner = nullptr;
  ++s.generation;
  // After wrapping, 0 is skipped, so no live slot has generation 0.
  if (s.generation == 0) s.generation = 1;
  s.nextFree = m_FreeHead;
  m_FreeHead = idx;
  --m_Running;
  if (owner) --owner->m_TaskCount;
  // Comes last because destructors of the locals may call back into the scheduler and must find
  // the slot already free.
  if (h) h.destroy();  // the task's locals go here
}

void Scheduler::Resume(uint32_t idx) {
  assert(m_Slots[idx].live && !m_Slots[idx].running && !m_Slots[idx].waiting && "resuming a suspended task");
  m_Slots[idx].running = true;
  Task::Handle h = m_Slots[idx].handle;
  h.resume();
  // The slot vector may have grown while the task ran: index again.
  Slot& s = m_Slots[idx];
  s.running = false;
  if (h.done() || s.stopRequested) Destroy(idx);
}

void Scheduler::Suspend(Task::Handle h, WaitKind kind, double seconds) {
  uint32_t idx = h.promise().slot;
  Slot& s = m_Slots[idx];
  assert(s.live && s.running && s.handle == h && "only the task being resumed suspends");
  assert(!s.waiting && "a task is in at most one wait list");
  s.waiting = true;
  s.kind = kind;
  s.beganFrame = m_Frame;
  s.beganStep = m_PhysicsStep;
  s.beganInEnd = m_InEndOfFrame;
  uint64_t entry = Pack(idx, s.generation);
  switch (kind) {
    case WaitKind::NextFrame:
      m_FrameList.push_back(entry);
      break;
    case WaitKind::ScaledSeconds:
      s.resumeAt = m_ScaledTime + seconds;
      m_FrameList.push_back(entry);
      break;
    case WaitKind::RealSeconds:
      s.resumeAt = m_RealTime + seconds;
      m_FrameList.push_back(entry);
      break;
    case WaitKind::EndOfFrame:
      m_EndOfFrameList.push_back(entry);
      break;
    case WaitKind::PhysicsStep:
      m_PhysicsList.push_back(entry);
      break;
  }
}

bool Scheduler::Due(const Slot& s) const {
  // Absorbs rounding in the clocks: a 0.5 second wait begun at 2.0 already counts as due at
  // 2.49999995.
  constexpr double kEpsilon = 1e-7;
  switch (s.kind) {
    case WaitKind::NextFrame:
      return m_Frame > s.beganFrame;
    case WaitKind::ScaledSeconds:
      // The frame test makes even a wait of 0 seconds last until a later frame.
      return m_Frame > s.beganFrame && m_ScaledTime + kEpsilon >= s.resumeAt;
    case WaitKind::RealSeconds:
      return m_Frame > s.beganFrame && m_RealTime + kEpsilon >= s.resumeAt;
    case WaitKind::EndOfFrame:
      // A wait begun in frame 10 before its end pass is due in that pass; one begun during the
      // pass is due in frame 11.
      return s.beganFrame < m_Frame || !s.beganInEnd;
    case WaitKind::PhysicsStep:
      return m_PhysicsStep > s.beganStep;
  }
  return false;
}

void Scheduler::ResumeList(std::vector<uint64_t>& list) {
  if (list.empty()) return;
  // Tasks that wait again during the loop append to the emptied list, not the one being walked.
  // The scratch list is shared, so a resumed task must not call a Resume function itself.
  m_Scratch.swap(list);
  list.clear();
  for (size_t i = 0; i < m_Scratch.size(); ++i) {
    uint32_t idx = static_cast<uint32_t>(m_Scratch[i] & 0xFFFFFFFFu);
    uint32_t gen = static_cast<uint32_t>(m_Scratch[i] >> 32);
    if (idx >= m_Slots.size()) continue;
    Slot& s = m_Slots[idx];
    if (!s.live || s.generation != gen) continue;  // stopped meanwhile
    if (Due(s)) {
      s.waiting = false;
      Resume(idx);
    } else {
      list.push_back(m_Scratch[i]);
    }
  }
  m_Scratch.clear();
}

void Scheduler::BeginFrame(int64_t frame, double scaledTime, double realTime) {
  m_Frame = frame;
  m_ScaledTime = scaledTime;
  m_RealTime = realTime;
}

void Scheduler::ResumeFrameWaits() { ResumeList(m_FrameList); }

void Scheduler::ResumeEndOfFrame() {
  m_InEndOfFrame = true;
  ResumeList(m_EndOfFrameList);
  m_InEndOfFrame = false;
}

void Scheduler::ResumePhysicsStep(int64_t stepIndex) {
  // Set first, so waits from step 6 are due in step 7, while waits begun during this pass record 7
  // and stay for step 8.
  m_PhysicsStep = stepIndex;
  ResumeList(m_PhysicsList);
}

void Scheduler::OnUnhandledException(Task::promise_type& p) {
  std::string what = "unknown error";
  try {
    // Rethrows the exception being handled to read its text, so this must be called while one is
    // being handled.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  const Slot& s = m_Slots[p.slot];
  std::string where = s.owner ? s.owner->GetType().name + " on '" + s.owner->Name() + "'" : "a task";
  ReportError("timed task of " + where + " stopped: " + what);
}

}  // namespace pf
