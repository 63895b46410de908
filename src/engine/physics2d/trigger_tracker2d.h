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
// A body that rests (taken out of the simulation, see Rigidbody2D::Rest)
// keeps the areas it is in: its pairs are held, Box2D's ends for them are
// ignored and they get no stays. When it wakes, its held pairs rejoin: the
// contacts Box2D makes again in the next step continue them without a new
// enter, and a pair that Box2D does not make again (the body was moved out
// while it rested) exits after that step.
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

  // Before a step: drops ended pairs from the stay order and starts the
  // watch on the pairs of bodies woken since the last step.
  void PrepareForStep();

  // The shape's body rests: its pairs (where it is the non-trigger side)
  // are held as they are.
  void Hold(NativeShape2D* shape);
  // Its body woke: held pairs wait for the next step to be made again.
  void Rejoin(NativeShape2D* shape);
  // Its body leaves the world while it rests: held pairs end now (exits).
  void EndHeld(NativeShape2D* shape);
  // The area `a` leaves the world: its held pair with `b` ends now (an exit).
  void EndHeldPair(NativeShape2D* a, NativeShape2D* b);
  // Whether `shape` is inside the area `a` (held pairs count as inside).
  bool IsInside(const NativeShape2D* a, const NativeShape2D* shape) const;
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
  enum class HoldState : uint8_t { None, Held, Rejoining };
  struct Pair {
    NativeShape2D* a = nullptr;  // the trigger side
    NativeShape2D* b = nullptr;  // the other side; the pair is listed in b->pairs
    int touching = 0;
    bool alive = false;    // overlapping now
    bool entered = false;  // its enter was delivered
    bool inUse = false;
    HoldState hold = HoldState::None;
  };
  struct Report {
    int pair;
    Kind kind;
  };

  int Find(const NativeShape2D* a, const NativeShape2D* b) const;
  int Allocate();
  void Release(int index);
  void Process(Report r);
  void EndPair(int index, NativeShape2D* b);
  void CompactStayOrder();
  static void Send(NativeShape2D* a, NativeShape2D* b, Kind kind);
  static void SendTo(SceneObject& obj, Collider2D& other, Kind kind);

  std::vector<Pair> m_Pairs;
  std::vector<int> m_FreePairs;
  std::vector<int> m_StayOrder;  // pair indices in the order they began
  std::vector<Report> m_Reports;
  std::vector<int> m_RejoinPending;   // woken since the last step began
  std::vector<int> m_RejoinChecking;  // to be made again by the step under way
  int m_LivePairs = 0;
  bool m_StayOrderDirty = false;
  bool m_Delivering = false;
};

}  // namespace pf
