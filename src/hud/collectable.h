#pragma once
// A pickup: a 3D trigger area in the course. The first body that enters it
// collects it, once in its life: the pickup announces itself on OnGrow with
// its world position (the counter shows its "+N" there), leaves a "Collect"
// burst from the pool, disappears and gives a light haptic.

#include "core/event.h"
#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class ObjectPool;
class Utility;

class Collectable : public Component {
  PF_COMPONENT(Collectable)
 public:
  // Handlers take the pickup's world position.
  using GrowAction = void(Vec3 position);
  static Event<Vec3> OnGrow;
  // Puts the class-level state back as a fresh run finds it (core/class_state.h).
  static void ResetClassState();

  Ref<ObjectPool> c_ObjectPoolInstance;  // unused: spawning goes through ObjectPool::Instance
  Ref<Utility> c_Utility;                // the root's services, found at start

  bool m_IsCollected = false;

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace pf
