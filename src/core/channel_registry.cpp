/*
 * Holds the named channels in registration order and finds them by name or by the event's address.
 * RefuseNestedRaise uses the address to name the channel in its error; IsKnownChannel lists the
 * sorted names when one is not found.
 */
#include "core/channel_registry.h"

#include <algorithm>
#include <stdexcept>

namespace pf {

ChannelRegistry& ChannelRegistry::Get() {
  // Built on first use, so registrations in other files' static initialisers find it ready
  // whatever their order.
  static ChannelRegistry r;
  return r;
}

bool ChannelRegistry::Add(NamedChannel channel) {
  if (Find(channel.name)) return false;
  // Growth may move the entries, so pointers from Find and FindEvent hold only until the next Add.
  m_Channels.push_back(std::move(channel));
  return true;
}

const NamedChannel* ChannelRegistry::Find(std::string_view name) const {
  for (const NamedChannel& c : m_Channels)
    if (c.name == name) return &c;
  return nullptr;
}

const NamedChannel* ChannelRegistry::FindEvent(const void* event) const {
  for (const NamedChannel& c : m_Channels)
    if (c.event == event) return &c;
  return nullptr;
}

void RefuseNestedRaise(const void* channel) {
  // An unregistered channel is refused too, only without its name in the message.
  const NamedChannel* named = ChannelRegistry::Get().FindEvent(channel);
  std::string which = named ? "the event channel \"" + named->name + "\"" : "an event channel";
  throw std::logic_error(which + " was raised inside its own raise; the inner raise is refused");
}

bool IsKnownChannel(const std::string& name, std::string& why) {
  if (ChannelRegistry::Get().Find(name)) return true;
  std::vector<std::string> names;
  for (const NamedChannel& c : ChannelRegistry::Get().All()) names.push_back(c.name);
  std::sort(names.begin(), names.end());
  why = "unknown event channel \"" + name + "\" (one of: ";
  for (size_t i = 0; i < names.size(); ++i) why += (i ? ", " : "") + names[i];
  why += ")";
  return false;
}

}  // namespace pf
