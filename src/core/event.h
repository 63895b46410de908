#pragma once
// Class-level multicast event channels.
//
//   static Event<> OnUnpause;
//   OnUnpause.Subscribe<&Listener::Handle>(this);
//   OnUnpause.Unsubscribe<&Listener::Handle>(this);
//   OnUnpause.Raise();
//
// Raising with no subscribers does nothing. Subscribing or unsubscribing
// during a raise is safe: the raise calls the subscribers as they were when it
// began. A subscriber whose object has been destroyed is skipped (and dropped)
// instead of being called. Raising allocates nothing for up to 16 subscribers.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "core/object/handle.h"

namespace pf {

void ReportHandlerException(const char* what);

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

  bool HasSubscribers() const { return !m_Subs.empty(); }
  size_t SubscriberCount() const { return m_Subs.size(); }
  void Clear() { m_Subs.clear(); }

  void Raise(Args... args) {
    if (m_Subs.empty()) return;
    constexpr size_t kInline = 16;
    Sub inlineCopy[kInline];
    std::vector<Sub> heapCopy;
    Sub* copy = inlineCopy;
    size_t n = m_Subs.size();
    if (n > kInline) {
      heapCopy.assign(m_Subs.begin(), m_Subs.end());
      copy = heapCopy.data();
    } else {
      for (size_t i = 0; i < n; ++i) inlineCopy[i] = m_Subs[i];
    }
    for (size_t i = 0; i < n; ++i) {
      const Sub& s = copy[i];
      if (s.tracked.IsSet() && !s.tracked.GetObject()) {
        Remove(s.target, s.fn);
        continue;
      }
      try {
        s.fn(s.target, args...);
      } catch (const std::exception& e) {
        ReportHandlerException(e.what());
      }
    }
  }

 private:
  struct Sub {
    RefBase tracked;
    void* target = nullptr;
    Thunk fn = nullptr;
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
    m_Subs.push_back(s);
  }
  void Remove(void* target, Thunk fn) {
    for (size_t i = 0; i < m_Subs.size(); ++i)
      if (m_Subs[i].target == target && m_Subs[i].fn == fn) {
        m_Subs.erase(m_Subs.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  std::vector<Sub> m_Subs;
};

}  // namespace pf
