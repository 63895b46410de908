#pragma once
// Class-level multicast event channels.
//
//   static Event<> OnUnpause;
//   OnUnpause.Subscribe<&Listener::Handle>(this);
//   OnUnpause.Unsubscribe<&Listener::Handle>(this);
//   OnUnpause.Raise();
//
// Raising with no subscribers does nothing. Subscribing or unsubscribing
// during a raise is safe: the raise calls the subscribers present when it
// began that are still subscribed when their turn comes, so one removed by an
// earlier handler (and perhaps freed) is never called, and one added is first
// called by the next raise. A subscriber whose object has been destroyed is
// skipped (and dropped) instead of being called. Raising allocates nothing.
//
// A channel never re-enters itself: raising it from inside its own raise
// (a handler that raises the channel it hears, directly or through other
// channels) is refused with an error that stops that handler, so a scene's
// cue that answers a channel by raising it again cannot recurse until the
// stack runs out. The outer raise goes on with its other subscribers.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "core/object/handle.h"

namespace pf {

void ReportHandlerException(const char* what);
// Throws the error that refuses a raise of `channel` from inside its own
// raise (naming the channel when it is registered by name).
[[noreturn]] void RefuseNestedRaise(const void* channel);

template <class... Args>
class Event {
 public:
  using Thunk = void (*)(void* target, Args... args);

  template <auto Method, class C>
  void Subscribe(C* target) {
    Add(target, target, &CallMember<Method, C>);
  }
  template <auto Method, class C>
  void Unsubscribe(C* target) {
    Remove(target, &CallMember<Method, C>);
  }
  // A plain function with a context pointer (no lifetime tracking).
  void Subscribe(Thunk fn, void* context) { Add(nullptr, context, fn); }
  void Unsubscribe(Thunk fn, void* context) { Remove(context, fn); }

  bool HasSubscribers() const { return SubscriberCount() != 0; }
  size_t SubscriberCount() const {
    size_t n = 0;
    for (const Sub& s : m_Subs) n += s.removedAt == 0 ? 1 : 0;
    return n;
  }
  void Clear() {
    if (m_Depth == 0) {
      m_Subs.clear();
      return;
    }
    for (Sub& s : m_Subs)
      if (s.removedAt == 0) s.removedAt = ++m_Clock;
  }

  void Raise(Args... args) {
    if (m_Subs.empty()) return;
    if (m_Depth > 0) RefuseNestedRaise(this);
    const uint64_t began = ++m_Clock;
    RaiseDepth depth(m_Depth);
    // Indexing (not iterators): subscribing during the raise may grow the
    // list. The clock stamps decide who belongs to the list as it began.
    for (size_t i = 0; i < m_Subs.size(); ++i) {
      const Sub s = m_Subs[i];
      if (s.addedAt > began || s.removedAt != 0) continue;
      if (s.tracked.IsSet() && !s.tracked.GetObject()) {
        m_Subs[i].removedAt = ++m_Clock;
        continue;
      }
      try {
        s.fn(s.target, args...);
      } catch (const std::exception& e) {
        ReportHandlerException(e.what());
      }
    }
    depth.Leave();
    Compact();
  }

 private:
  // A subscription. While a raise runs, additions and removals are stamped
  // with the channel clock instead of changing the list, so that a raise
  // calls only subscribers present when it began (and not removed since) and
  // the list is never copied; the raise drops the removed ones when it ends.
  struct Sub {
    RefBase tracked;
    void* target = nullptr;
    Thunk fn = nullptr;
    uint64_t addedAt = 0;
    uint64_t removedAt = 0;
  };
  template <auto Method, class C>
  static void CallMember(void* target, Args... args) {
    (static_cast<C*>(target)->*Method)(args...);
  }
  void Add(const Object* tracked, void* target, Thunk fn) {
    Sub s;
    s.tracked = RefBase(tracked);
    s.target = target;
    s.fn = fn;
    if (m_Depth > 0) s.addedAt = ++m_Clock;
    m_Subs.push_back(s);
  }
  void Remove(void* target, Thunk fn) {
    for (size_t i = 0; i < m_Subs.size(); ++i) {
      Sub& s = m_Subs[i];
      if (s.target != target || s.fn != fn || s.removedAt != 0) continue;
      if (m_Depth > 0)
        s.removedAt = ++m_Clock;
      else
        m_Subs.erase(m_Subs.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
  // Marks the channel as raising for the scope of a raise, however the
  // raise ends: a handler's error that is not a std::exception still leaves
  // the channel raisable.
  struct RaiseDepth {
    explicit RaiseDepth(int& depth) : m_Depth(depth) { ++m_Depth; }
    ~RaiseDepth() { Leave(); }
    void Leave() {
      if (m_Inside) --m_Depth;
      m_Inside = false;
    }
    int& m_Depth;
    bool m_Inside = true;
  };
  void Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < m_Subs.size(); ++i) {
      if (m_Subs[i].removedAt != 0) continue;
      m_Subs[kept] = m_Subs[i];
      m_Subs[kept].addedAt = 0;
      ++kept;
    }
    m_Subs.resize(kept);
  }
  uint64_t m_Clock = 0;
  int m_Depth = 0;
  std::vector<Sub> m_Subs;
};

}  // namespace pf
