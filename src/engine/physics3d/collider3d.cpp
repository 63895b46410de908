// The 3D collider components: their fields, and entering and leaving the world.
#include "core/fields/type_builder.h"
#include "core/physics/physics3d.h"
#include "engine/physics/body_search.h"
#include "engine/physics3d/physics3d_system.h"

namespace pf {

PF_REGISTER_ABSTRACT_COMPONENT(Collider, Component) {
  PF_FIELD(center);
  PF_FIELD(isTrigger);
  PF_FIELD(friction);
  PF_FIELD(bounciness);
}

PF_REGISTER_COMPONENT(BoxCollider, Collider) { PF_FIELD(size); }
PF_REGISTER_COMPONENT(SphereCollider, Collider) { PF_FIELD(radius); }
PF_REGISTER_COMPONENT(CapsuleCollider, Collider) {
  PF_FIELD(radius);
  PF_FIELD(height);
  PF_FIELD(direction);
}
PF_REGISTER_COMPONENT(CylinderCollider, Collider) {
  PF_FIELD(radius);
  PF_FIELD(height);
}

Rigidbody* Collider::AttachedBody() const {
  // In the world the record answers, so the result is the body the simulation really uses, or null
  // for a static collider, even if the hierarchy has changed since it was attached. Outside the
  // world that link is gone, and the search starts afresh from the owner.
  if (native && native->inWorld) return native->body ? native->body->component : nullptr;
  return NearestEnabledBody<Rigidbody>(Owner());
}

SceneObject* Collision::OtherObject() const { return collider ? &collider->Owner() : nullptr; }

void Collider::OnEnable() {
  if (auto* sys = Physics3DSystem::For(Owner().GetWorld())) sys->ColliderEnabled(*this);
}

void Collider::OnDisable() {
  if (auto* sys = Physics3DSystem::For(Owner().GetWorld())) sys->ColliderDisabled(*this);
}

// Unlike OnDisable, which detaches the collider but keeps its record for the next enable, this
// also frees the record.
void Collider::OnDestroy() {
  if (auto* sys = Physics3DSystem::For(Owner().GetWorld())) sys->ColliderDestroyed(*this);
}

}  // namespace pf
