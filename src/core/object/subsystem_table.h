#pragma once
// The subsystems one world runs with (its physics worlds, renderer, asset
// database, the engine itself), looked up by type. Code that lives in a world
// reaches a subsystem through that world: `world.Find<T>()` is null when the
// world runs without one (a test without physics), `world.Get<T>()` throws
// when it must be there. Each world has its own table, so two worlds (two
// tests, a tool beside the game) never see each other's subsystems.
//
// An entry is either borrowed (registered by its owner, who removes it before
// it dies) or owned by the table (made on first use, freed with the world).
// A type has at most one entry; the table holds a handful, so a look-up is a
// short scan.

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace pf {

class SubsystemTable {
 public:
  SubsystemTable() = default;
  SubsystemTable(const SubsystemTable&) = delete;
  SubsystemTable& operator=(const SubsystemTable&) = delete;

  template <class T>
  T* Find() const {
    return static_cast<T*>(Lookup(typeid(T)));
  }
  template <class T>
  T& Get() const {
    if (T* found = Find<T>()) return *found;
    ThrowMissing(typeid(T));
  }

  // Borrowed entries. Registering a second object of a type replaces the
  // first; removing checks the object, so a late removal by an old owner
  // never drops its successor.
  template <class T>
  void Register(T& subsystem) {
    Set(typeid(T), &subsystem, nullptr);
  }
  template <class T>
  void Unregister(const T& subsystem) {
    Remove(typeid(T), &subsystem);
  }
  // Under a type known only at run time: `object` must point at the whole
  // object of dynamic type `type` (what dynamic_cast<void*> gives).
  void RegisterAs(std::type_index type, void* object) { Set(type, object, nullptr); }
  void UnregisterAs(std::type_index type, const void* object) { Remove(type, object); }

  // Owned entries: the world's own instance of T, made on first use.
  template <class T>
  T& FindOrCreate() {
    if (T* found = Find<T>()) return *found;
    auto made = std::make_shared<T>();
    T* raw = made.get();
    Set(typeid(T), raw, std::move(made));
    return *raw;
  }

  size_t Count() const { return m_Entries.size(); }

 private:
  struct Entry {
    std::type_index type;
    void* object;
    std::shared_ptr<void> owned;  // null for borrowed entries
  };
  void* Lookup(std::type_index type) const;
  void Set(std::type_index type, void* object, std::shared_ptr<void> owned);
  void Remove(std::type_index type, const void* object);
  [[noreturn]] static void ThrowMissing(const std::type_info& type);

  std::vector<Entry> m_Entries;
};

// A readable name of a C++ type for messages ("pf::RenderSystem").
std::string ReadableTypeName(const std::type_info& type);

}  // namespace pf
