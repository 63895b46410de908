#pragma once
// How components find the physics system serving their world: a system
// registers with the world it serves when the engine starts it and leaves
// when the engine shuts it down. Several engines (and so several worlds)
// may live in one process (tests, tools); each kind of system has its own
// list, and a look-up walks the few systems there are.

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "core/object/world.h"

namespace pf {

template <class System>
class WorldSystems {
 public:
  static void Serve(System& system, const World& world) {
    Leave(system);
    List().push_back({&system, &world});
  }
  static void Leave(const System& system) {
    auto& list = List();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.first == &system; }),
               list.end());
  }
  static System* For(const World& world) {
    for (const Entry& e : List())
      if (e.second == &world) return e.first;
    return nullptr;
  }
  static System* ForCurrentWorld() {
    World* world = World::Current();
    return world ? For(*world) : nullptr;
  }

 private:
  using Entry = std::pair<System*, const World*>;
  static std::vector<Entry>& List() {
    static std::vector<Entry> list;
    return list;
  }
};

}  // namespace pf
