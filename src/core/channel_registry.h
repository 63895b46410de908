#pragma once
// Class-level event channels by name ("FailTrigger.OnPassBasket"), so that
// scene content (the Sequencer) can listen to a channel that a game folder
// declares, without the engine knowing the channel. A channel registers
// itself next to its definition:
//
//   Event<int> FailTrigger::OnPassBasket;
//   PF_REGISTER_CHANNEL(FailTrigger, OnPassBasket);
//
// A listener by name hears that the channel was raised; the raised values
// are not passed on.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/event.h"

namespace pf {

// Called on every raise of the channels it listens to by name.
class ChannelListener {
 public:
  virtual void OnChannelRaised() = 0;

 protected:
  ~ChannelListener() = default;
};

struct NamedChannel {
  std::string name;
  const void* event = nullptr;  // the Event<...> itself
  void (*subscribe)(ChannelListener* listener) = nullptr;
  void (*unsubscribe)(ChannelListener* listener) = nullptr;
};

class ChannelRegistry {
 public:
  static ChannelRegistry& Get();
  bool Add(NamedChannel channel);  // false when the name is taken (the first stays)
  const NamedChannel* Find(std::string_view name) const;
  const NamedChannel* FindEvent(const void* event) const;
  const std::vector<NamedChannel>& All() const { return m_Channels; }

 private:
  std::vector<NamedChannel> m_Channels;
};

namespace detail {
template <class EventType>
struct ChannelAdapter;
template <class... Args>
struct ChannelAdapter<Event<Args...>> {
  static void Thunk(void* listener, Args...) { static_cast<ChannelListener*>(listener)->OnChannelRaised(); }
};
}  // namespace detail

// Registers the channel `*Channel` under `name`.
template <auto* Channel>
bool RegisterChannel(const char* name) {
  using Adapter = detail::ChannelAdapter<std::remove_pointer_t<decltype(Channel)>>;
  NamedChannel c;
  c.name = name;
  c.event = Channel;
  c.subscribe = [](ChannelListener* l) { Channel->Subscribe(&Adapter::Thunk, l); };
  c.unsubscribe = [](ChannelListener* l) { Channel->Unsubscribe(&Adapter::Thunk, l); };
  return ChannelRegistry::Get().Add(std::move(c));
}

// Whether a channel of that name is registered; for the loader's check of a
// channel name written in a scene.
bool IsKnownChannel(const std::string& name, std::string& why);

}  // namespace pf

#define PF_REGISTER_CHANNEL(Type, Channel)                       \
  namespace {                                                    \
  [[maybe_unused]] const bool pf_channel_##Type##_##Channel =    \
      ::pf::RegisterChannel<&Type::Channel>(#Type "." #Channel); \
  }
