/*
 * Turns sensor contacts into pairs and queued reports, and sends those to the components of both
 * objects. Begin and End count contacts, EndPair queues the exit, and Deliver adds the stays and
 * walks the queue through Process, which drops reports that no longer apply. The queue, the stay
 * order and b->pairs all refer to a pair by its index in m_Pairs, so a slot is freed only when its
 * exit is processed. Each step needs PrepareForStep before it and Deliver after it.
 */
#include "engine/physics2d/trigger_tracker2d.h"

#include <algorithm>

#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "engine/physics/report_delivery.h"
#include "engine/physics2d/native2d.h"

namespace pf {
namespace {
// Sized for a full board (thousands of pearls inside areas at once) so that
// steady play never grows them.
constexpr size_t kReservedPairs = 16384;
// Twice kReservedPairs, as one delivery can hold both an enter and a stay for a pair.
constexpr size_t kReservedReports = 32768;

bool IsTrigger(const NativeShape2D* s) { return s->component->isTrigger; }
}  // namespace

TriggerTracker2D::TriggerTracker2D() {
  m_Pairs.reserve(kReservedPairs);
  m_FreePairs.reserve(kReservedPairs);
  m_StayOrder.reserve(kReservedPairs);
  m_Reports.reserve(kReservedReports);
  m_RejoinPending.reserve(kReservedPairs);
  m_RejoinChecking.reserve(kReservedPairs);
}

// Searches only b's list, so the order of the arguments matters: a must be the side recorded as
// the trigger.
int TriggerTracker2D::Find(const NativeShape2D* a, const NativeShape2D* b) const {
  for (int index : b->pairs)
    if (m_Pairs[index].a == a) return index;
  return -1;
}

// May grow m_Pairs and move its elements, so a Pair reference must be taken after this call, as
// Begin does.
int TriggerTracker2D::Allocate() {
  if (!m_FreePairs.empty()) {
    int index = m_FreePairs.back();
    m_FreePairs.pop_back();
    return index;
  }
  m_Pairs.emplace_back();
  return static_cast<int>(m_Pairs.size()) - 1;
}

void TriggerTracker2D::Release(int index) {
  m_Pairs[index] = Pair{};
  m_FreePairs.push_back(index);
}

void TriggerTracker2D::Begin(NativeShape2D* x, NativeShape2D* y) {
  // The trigger is side a; of two triggers the earlier-made one.
  bool xt = IsTrigger(x), yt = IsTrigger(y);
  NativeShape2D* a = x;
  NativeShape2D* b = y;
  // Gives the same sides whichever way round the contact comes: of two triggers with serials 5 and
  // 9, 5 is always a, so a second contact finds the first one's pair.
  if ((!xt && yt) || (xt && yt && y->serial < x->serial)) std::swap(a, b);
  int index = Find(a, b);
  if (index >= 0) {
    Pair& p = m_Pairs[index];
    if (p.hold == HoldState::Held) return;  // a resting body makes no contacts
    if (p.hold == HoldState::Rejoining) {   // made again after a rest: it goes on
      p.hold = HoldState::None;
      p.touching = 0;
    }
    ++p.touching;
    return;
  }
  index = Allocate();
  Pair& p = m_Pairs[index];
  p.a = a;
  p.b = b;
  p.touching = 1;
  p.alive = true;
  p.entered = false;
  p.inUse = true;
  b->pairs.push_back(index);
  m_StayOrder.push_back(index);
  m_Reports.push_back({index, Kind::Enter});
  ++m_LivePairs;
}

// Tries both orders instead of reading isTrigger, so the pair is found the way Begin recorded it.
void TriggerTracker2D::End(NativeShape2D* x, NativeShape2D* y) {
  int index = Find(x, y);
  NativeShape2D* b = y;
  if (index < 0) {
    index = Find(y, x);
    b = x;
  }
  if (index < 0) return;
  Pair& p = m_Pairs[index];
  if (p.hold != HoldState::None) return;  // the rest, not the body, ended the contact
  // With two fixtures touching, the first end takes the count from 2 to 1 and stops here; the
  // second takes it to 0 and ends the pair.
  if (--p.touching > 0) return;
  EndPair(index, b);
}

// Unlists the pair at once but keeps its slot, because Process still needs both sides and the
// entered flag for the exit.
void TriggerTracker2D::EndPair(int index, NativeShape2D* b) {
  Pair& p = m_Pairs[index];
  p.alive = false;
  p.hold = HoldState::None;
  p.touching = 0;
  auto& list = b->pairs;
  auto it = std::find(list.begin(), list.end(), index);
  if (it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
  m_Reports.push_back({index, Kind::Exit});
  m_StayOrderDirty = true;
  --m_LivePairs;
}

// Has to run before Box2D drops the body's contacts: an End that came first would count down and
// could queue an exit.
void TriggerTracker2D::Hold(NativeShape2D* shape) {
  for (int index : shape->pairs) {
    Pair& p = m_Pairs[index];
    if (p.b == shape && p.alive) p.hold = HoldState::Held;
  }
}

void TriggerTracker2D::Rejoin(NativeShape2D* shape) {
  for (int index : shape->pairs) {
    Pair& p = m_Pairs[index];
    if (p.b != shape || p.hold != HoldState::Held) continue;
    p.hold = HoldState::Rejoining;
    // Ends were ignored during the hold, so the old count means nothing; Begin counts afresh.
    p.touching = 0;
    m_RejoinPending.push_back(index);
  }
}

void TriggerTracker2D::EndHeld(NativeShape2D* shape) {
  // EndPair takes the pair out of shape->pairs: walk from the back.
  for (size_t i = shape->pairs.size(); i-- > 0;) {
    // EndPair fills the gap with the last element, which this walk has already seen: in a list 4,
    // 7, 9, ending 7 moves 9 into its place.
    int index = shape->pairs[i];
    if (m_Pairs[index].b == shape && m_Pairs[index].hold != HoldState::None) EndPair(index, shape);
  }
}

void TriggerTracker2D::EndHeldPair(NativeShape2D* a, NativeShape2D* b) {
  int index = Find(a, b);
  if (index >= 0 && m_Pairs[index].hold != HoldState::None) EndPair(index, b);
}

// Follows the overlap, not the reports: true before the enter is delivered, false while the exit
// is still queued.
bool TriggerTracker2D::IsInside(const NativeShape2D* a, const NativeShape2D* shape) const {
  int index = Find(a, shape);
  return index >= 0 && m_Pairs[index].alive;
}

void TriggerTracker2D::PrepareForStep() {
  // The pairs of bodies woken since the last step are to be made again by
  // this one; Deliver ends those it did not make.
  m_RejoinChecking.swap(m_RejoinPending);
  m_RejoinPending.clear();
  // Exits from handlers free slots after Deliver's own compaction. If Begin reused such a slot
  // while its old index was still listed, the new pair would be listed twice and get two stays.
  CompactStayOrder();
}

void TriggerTracker2D::CompactStayOrder() {
  if (!m_StayOrderDirty) return;
  m_StayOrderDirty = false;
  // remove_if keeps the remaining indices in order, which the order of the stays relies on.
  m_StayOrder.erase(std::remove_if(m_StayOrder.begin(), m_StayOrder.end(),
                                   [this](int index) { return !m_Pairs[index].alive; }),
                    m_StayOrder.end());
}

void TriggerTracker2D::Deliver() {
  // Not made again by the step: the body was moved out while it rested.
  for (int index : m_RejoinChecking) {
    Pair& p = m_Pairs[index];
    // An index can be listed twice, or its body may have gone back to rest; the checks pass over
    // pairs that have ended, are held again or were continued by Begin.
    if (p.inUse && p.alive && p.hold == HoldState::Rejoining) EndPair(index, p.b);
  }
  m_RejoinChecking.clear();
  CompactStayOrder();
  // Queued behind the enters, so a pair that began in this step gets its enter and its first stay
  // in the same pass.
  for (int index : m_StayOrder) m_Reports.push_back({index, Kind::Stay});
  m_Delivering = true;
  // Handlers may append exits (they deactivate bodies); those are delivered
  // in this same pass. Entries are copied out: the queue may grow.
  for (size_t i = 0; i < m_Reports.size(); ++i) {
    Report r = m_Reports[i];
    // Marked before the handlers run, because one that leads to FlushShape scans this same queue
    // and would send the report again.
    m_Reports[i].kind = Kind::Done;
    Process(r);
  }
  m_Reports.clear();
  m_Delivering = false;
}

void TriggerTracker2D::Process(Report r) {
  if (r.kind == Kind::Done) return;
  Pair& p = m_Pairs[r.pair];
  NativeShape2D* a = p.a;
  NativeShape2D* b = p.b;
  switch (r.kind) {
    case Kind::Enter:
      if (!p.alive) return;
      p.entered = true;
      break;
    case Kind::Stay:
      // The stay may be out of date by now: an earlier handler can have ended the pair or put its
      // body to rest.
      if (!p.alive || !p.entered || p.hold != HoldState::None) return;
      break;
    case Kind::Exit: {
      bool entered = p.entered;
      // Release wipes the pair, so both sides and the entered flag are copied out first.
      Release(r.pair);
      if (!entered) return;
      break;
    }
    case Kind::Done:
      return;
  }
  Send(a, b, r.kind);
}

// Can run inside Deliver, whose loop then skips the entries marked Done here. Pairs already
// released have null sides and no longer match the shape.
void TriggerTracker2D::FlushShape(NativeShape2D* shape) {
  for (size_t i = 0; i < m_Reports.size(); ++i) {
    Report r = m_Reports[i];
    if (r.kind == Kind::Done) continue;
    const Pair& p = m_Pairs[r.pair];
    if (p.a != shape && p.b != shape) continue;
    m_Reports[i].kind = Kind::Done;
    Process(r);
  }
  shape->pairs.clear();
}

// Leaves the shapes' own pairs lists as they are, so their indices must not be used afterwards.
void TriggerTracker2D::Clear() {
  m_Pairs.clear();
  m_FreePairs.clear();
  m_StayOrder.clear();
  m_Reports.clear();
  m_RejoinPending.clear();
  m_RejoinChecking.clear();
  m_LivePairs = 0;
  m_StayOrderDirty = false;
}

// Takes all four references before the first handler runs; a and b are not read again after that.
void TriggerTracker2D::Send(NativeShape2D* a, NativeShape2D* b, Kind kind) {
  Collider2D& ca = *a->component;
  Collider2D& cb = *b->component;
  SceneObject& oa = *a->object;
  SceneObject& ob = *b->object;
  SendTo(oa, cb, kind);
  SendTo(ob, ca, kind);
}

void TriggerTracker2D::SendTo(SceneObject& obj, Collider2D& other, Kind kind) {
  switch (kind) {
    case Kind::Enter:
      DeliverToLiveComponents(obj, "OnTriggerEnter2D", [&](Component& c) { c.OnTriggerEnter2D(other); });
      break;
    case Kind::Stay:
      DeliverToLiveComponents(obj, "OnTriggerStay2D", [&](Component& c) { c.OnTriggerStay2D(other); });
      break;
    case Kind::Exit:
      DeliverToLiveComponents(obj, "OnTriggerExit2D", [&](Component& c) { c.OnTriggerExit2D(other); });
      break;
    case Kind::Done:
      break;
  }
}

}  // namespace pf
