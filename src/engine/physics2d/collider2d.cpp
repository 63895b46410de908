// The 2D collider components: their fields, and entering and leaving the world.
#include "core/fields/type_builder.h"
#include "core/physics/physics2d.h"
#include "engine/physics/body_search.h"
#include "engine/physics2d/physics2d_system.h"

namespace pf {

PF_REGISTER_ABSTRACT_COMPONENT(Collider2D, Component) {
  PF_FIELD(offset);
  PF_FIELD(friction);
  PF_FIELD(bounciness);
  PF_FIELD(density);
  PF_FIELD(isTrigger);
}

PF_REGISTER_COMPONENT(CircleCollider2D, Collider2D) { PF_FIELD(radius); }
PF_REGISTER_COMPONENT(BoxCollider2D, Collider2D) { PF_FIELD(size); }
PF_REGISTER_COMPONENT(PolygonCollider2D, Collider2D) { PF_FIELD(points); }
PF_REGISTER_COMPONENT(EdgeCollider2D, Collider2D) { PF_FIELD(points); }

Rigidbody2D* Collider2D::AttachedBody() const {
  // For a collider in the world the recorded body is the answer, and null means it sits on its own
  // static holder. The search up the hierarchy serves only colliders outside the world, which have
  // no current attachment to report.
  if (native && native->inWorld) return native->body ? native->body->component : nullptr;
  return NearestEnabledBody<Rigidbody2D>(Owner());
}

// This hook and the two below only forward to the 2D system of the owner's world, and do nothing
// when that world has none.
void Collider2D::OnEnable() {
  if (auto* sys = Physics2DSystem::For(Owner().GetWorld())) sys->ColliderEnabled(*this);
}

void Collider2D::OnDisable() {
  if (auto* sys = Physics2DSystem::For(Owner().GetWorld())) sys->ColliderDisabled(*this);
}

void Collider2D::OnDestroy() {
  if (auto* sys = Physics2DSystem::For(Owner().GetWorld())) sys->ColliderDestroyed(*this);
}

}  // namespace pf
