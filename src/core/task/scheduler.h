#pragma once
// Runs timed tasks. One scheduler per world; the frame loop calls the Resume*
// functions at the documented points of the frame.
//
// Invariants: a slot is either free or holds exactly one live coroutine; a
// task is in at most one wait list; a task being resumed is never destroyed
// until control comes back to the scheduler (a task that stops itself, or
// deactivates its own object, is destroyed right after it suspends).

#include <cstdint>
#include <vector>

#include "core/task/coroutine.h"
#include "core/task/task.h"

namespace pf {

class Component;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  TaskHandle Start(Component* owner, Task task);
  bool IsRunning(uint32_t slot, uint32_t generation) const;
  void Stop(uint32_t slot, uint32_t generation);
  void StopAllOwnedBy(const Component* owner);
  void StopAll();
  size_t RunningCount() const { return m_Running; }

  // Frame points.
  void BeginFrame(int64_t frame, double scaledTime, double realTime);
  void ResumeFrameWaits();                    // next frame, scaled and real seconds
  void ResumeEndOfFrame();                    // end of frame
  void ResumePhysicsStep(int64_t stepIndex);  // after each physics step
  void SetPhysicsStepIndex(int64_t stepIndex) { m_PhysicsStep = stepIndex; }

  // Called from a task's co_await.
  void Suspend(Task::Handle h, WaitKind kind, double seconds);
  void OnUnhandledException(Task::promise_type& p);

 private:
  struct Slot {
    Task::Handle handle{};
    Component* owner = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
    WaitKind kind = WaitKind::NextFrame;
    bool live = false;
    bool stopRequested = false;
    bool running = false;  // inside resume() right now
    bool waiting = false;  // listed in one wait list (asserted: never two)
    bool beganInEnd = false;
    int64_t beganFrame = 0;
    int64_t beganStep = 0;
    double resumeAt = 0;  // in the clock of its kind
  };
  void Resume(uint32_t slot);
  void Destroy(uint32_t slot);
  void ResumeList(std::vector<uint64_t>& list);
  bool Due(const Slot& s) const;

  std::vector<Slot> m_Slots;
  uint32_t m_FreeHead = 0;
  size_t m_Running = 0;
  // Entries pack (generation << 32 | slot) so stale entries are skipped.
  std::vector<uint64_t> m_FrameList, m_EndOfFrameList, m_PhysicsList;
  std::vector<uint64_t> m_Scratch;
  int64_t m_Frame = 0;
  int64_t m_PhysicsStep = 0;
  double m_ScaledTime = 0;
  double m_RealTime = 0;
  bool m_InEndOfFrame = false;
};

}  // namespace pf
