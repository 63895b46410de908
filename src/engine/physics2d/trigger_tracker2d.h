#pragma once
// Trigger bookkeeping of the 2D world: which collider is inside which trigger
// area, and the enter / stay / exit reports of a step.
//
// Box2D tells us when a sensor contact begins and ends (during a step, and
// synchronously when a body or fixture leaves the world). We keep one pair
// per (trigger, other collider) with a touch count, because one collider may
// touch a trigger through several fixtures. Reports are queued and delivered
// after the step, in this order:
//   1. exits caused between steps (bodies deactivated or destroyed),
//   2. the step's own enters and exits, in Box2D's (deterministic) order,
//   3. a stay for every pair inside, in the order the pairs began,
//   4. exits caused by the handlers of 1-3 (a handler deactivating a body).
// A pair that ends before its enter was delivered reports neither enter nor
// exit; an exit is reported only after its enter.
//
// Zero allocation in steady play: the tables are reserved up front and
// freed slots are reused.

#include <cstdint>
#include <vector>

namespace pf {

struct NativeShape2D;
class SceneObject;
class Collider2D;

class TriggerTracker2D {
 public:
  TriggerTracker2D();

  // From the contact listener (either fixture a sensor).
  void Begin(NativeShape2D* x, NativeShape2D* y);
  void End(NativeShape2D* x, NativeShape2D* y);

  // Before a step: drops ended pairs from the stay order.
  void PrepareForStep();
  // After the step: delivers every queued report, then empties the queue.
  void Deliver();
  // A collider is about to be freed: deliver its pending reports now, while
  // both sides are still alive, and forget it. Its fixtures must already be
  // gone (so every pair it had has ended).
  void FlushShape(NativeShape2D* shape);
  // Forgets everything without delivering (the world is going away).
  void Clear();

  int LivePairCount() const { return m_LivePairs; }
  bool IsDelivering() const { return m_Delivering; }

 private:
  enum class Kind : uint8_t { Enter, Stay, Exit, Done };
  struct Pair {
    NativeShape2D* a = nullptr;  // the trigger side
    NativeShape2D* b = nullptr;  // the other side; the pair is listed in b->pairs
    int touching = 0;
    bool alive = false;    // overlapping now
    bool entered = false;  // its enter was delivered
    bool inUse = false;
  };
  struct Report {
    int pair;
    Kind kind;
  };

  int Find(const NativeShape2D* a, const NativeShape2D* b) const;
  int Allocate();
  void Release(int index);
  void Process(Report r);
  static void Send(NativeShape2D* a, NativeShape2D* b, Kind kind);
  static void SendTo(SceneObject& obj, Collider2D& other, Kind kind);

  std::vector<Pair> m_Pairs;
  std::vector<int> m_FreePairs;
  std::vector<int> m_StayOrder;  // pair indices in the order they began
  std::vector<Report> m_Reports;
  int m_LivePairs = 0;
  bool m_StayOrderDirty = false;
  bool m_Delivering = false;
};

}  // namespace pf
