/*
 * Turns a collision report into a pooled effect.
 */
#include "targets/collide_particles.h"

#include "core/fields/type_builder.h"
#include "core/physics/physics3d.h"
#include "services/object_pool.h"

namespace pf {

PF_REGISTER_COMPONENT(CollideParticles, Component) {}

void CollideParticles::OnCollisionEnter(const Collision& collision) {
  // GetContact(0) needs a contact to read, so an empty report spawns nothing.
  if (collision.contactCount < 1) return;
  ObjectPool::Instance->SpawnFromPool("Impact", collision.GetContact(0).point);
}

}  // namespace pf
