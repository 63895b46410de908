#pragma once
// What the 2D and 3D physics systems share as engine systems: each serves the
// game world of the engine that starts it, and components reach it through
// For(world) (WorldSystems). Shutdown, also run by the destructor of the
// system, lets the world go and releases every native record and the
// library's world (ReleaseWorld).

#include "engine/physics/world_systems.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/engine_system.h"

namespace pf {

template <class System>
class PhysicsSystemBase : public EngineSystem {
 public:
  void Init(Engine& engine) override { WorldSystems<System>::Serve(Self(), engine.GetWorld()); }
  void Shutdown() override {
    WorldSystems<System>::Leave(Self());
    ReleaseWorld();
  }

  // The system serving a game world (null when it has none).
  static System* For(const World& world) { return WorldSystems<System>::For(world); }
  static System* ForCurrentWorld() { return WorldSystems<System>::ForCurrentWorld(); }

 protected:
  virtual void ReleaseWorld() = 0;

 private:
  System& Self() { return static_cast<System&>(*this); }
};

}  // namespace pf
