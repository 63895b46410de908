#pragma once
// What the 2D and 3D physics systems share as engine systems. The engine
// lists each system in its world's subsystem table, so components reach the
// system of their own world through For(world) (null in a world that runs
// without it). Shutdown, also run by the destructor of the system, releases
// every native record and the library's world (ReleaseWorld); the
// components, which may outlive it, then find nothing to do.

#include "core/object/world.h"
#include "engine/runtime/engine_system.h"

namespace pf {

template <class System>
class PhysicsSystemBase : public EngineSystem {
 public:
  void Shutdown() override { ReleaseWorld(); }

  static System* For(const World& world) { return world.Find<System>(); }
  static System* ForCurrentWorld() {
    World* world = World::Current();
    return world ? For(*world) : nullptr;
  }

 protected:
  virtual void ReleaseWorld() = 0;
};

}  // namespace pf
