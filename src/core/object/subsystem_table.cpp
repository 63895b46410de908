/*
 * Keeps a world's subsystems in a flat list that each call scans by type. The header's templates
 * supply the type and cast the stored void pointer straight back to T, so a pointer must be filed
 * under its exact type.
 */
#include "core/object/subsystem_table.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

namespace pf {

void* SubsystemTable::Lookup(std::type_index type) const {
  for (const Entry& e : m_Entries)
    if (e.type == type) return e.object;
  return nullptr;
}

void SubsystemTable::Set(std::type_index type, void* object, std::shared_ptr<void> owned) {
  for (Entry& e : m_Entries)
    if (e.type == type) {
      // Replacing in place keeps one entry per type; assigning owned releases the table's share in
      // the previous object.
      e.object = object;
      e.owned = std::move(owned);
      return;
    }
  m_Entries.push_back({type, object, std::move(owned)});
}

void SubsystemTable::Remove(std::type_index type, const void* object) {
  for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    if (it->type == type && it->object == object) {
      m_Entries.erase(it);
      return;
    }
}

void SubsystemTable::ThrowMissing(const std::type_info& type) {
  throw std::logic_error("this world runs without a " + ReadableTypeName(type));
}

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  // The buffer comes from malloc, hence the free below, which accepts null.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

}  // namespace pf
