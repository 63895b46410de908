#pragma once
// Timed tasks: C++20 coroutines owned by a component.
//
//   Task Flash() {
//     renderer->SetMaterial(c_FlashColor);
//     co_await WaitSeconds(0.01f);          // scaled seconds
//     renderer->SetMaterial(c_CupMat);
//     m_FlashCo = {};
//   }
//   m_FlashCo = StartTask(Flash());
//
// Waits: WaitNextFrame(), WaitEndOfFrame(), WaitPhysicsStep(),
// WaitSeconds(s) (scaled game time), WaitRealSeconds(s). When each resumes is
// documented in docs/engine.md. A handle reads empty once its task finished
// or was stopped; a stopped task never resumes and its locals are destroyed.
// Coroutine frames come from a recycling pool, so starting tasks in steady
// play does not touch the heap.

#include <cstddef>
#include <cstdint>

#include "core/task/coroutine.h"

namespace pf {

class Component;

// Fills the frame pool so that at least `perClass` frames of every size up to
// `maxFrameBytes` are ready before play: the first task of each kind started
// in a level then takes a recycled frame instead of the heap.
void ReserveTaskFrames(std::size_t perClass, std::size_t maxFrameBytes);

class Task {
 public:
  struct promise_type {
    uint32_t slot = 0;  // scheduler slot, set when the task is started
    Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : m_Handle(h) {}
  Task(Task&& o) noexcept : m_Handle(o.m_Handle) { o.m_Handle = {}; }
  Task& operator=(Task&& o) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();
  // Hands the coroutine over (to the scheduler).
  Handle Release() {
    Handle h = m_Handle;
    m_Handle = {};
    return h;
  }

 private:
  Handle m_Handle{};
};

// A reference to a started task.
class TaskHandle {
 public:
  TaskHandle() = default;
  TaskHandle(uint32_t slot, uint32_t generation) : m_Slot(slot), m_Gen(generation) {}
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  void Stop();  // no effect when already empty
  bool operator==(const TaskHandle&) const = default;

 private:
  uint32_t m_Slot = 0;
  uint32_t m_Gen = 0;
};

enum class WaitKind : uint8_t { NextFrame, EndOfFrame, PhysicsStep, ScaledSeconds, RealSeconds };

struct TaskWait {
  WaitKind kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

inline TaskWait WaitNextFrame() { return {WaitKind::NextFrame}; }
inline TaskWait WaitEndOfFrame() { return {WaitKind::EndOfFrame}; }
inline TaskWait WaitPhysicsStep() { return {WaitKind::PhysicsStep}; }
inline TaskWait WaitSeconds(float s) { return {WaitKind::ScaledSeconds, s}; }
inline TaskWait WaitRealSeconds(float s) { return {WaitKind::RealSeconds, s}; }

}  // namespace pf
