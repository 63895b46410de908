#pragma once
// Raw Box2D bodies the pearl benchmarks build their control boards from, as
// the engine would: a static box (a wall, or a gate or bin area as a
// sensor) and a pearl's mass.

#include <box2d/box2d.h>

#include "common/container_walls.h"

namespace pf::bench {

inline b2Body* AddRawBox(b2World& world, const Box& b, bool sensor) {
  b2BodyDef def;
  def.position.Set(b.x, b.y);
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape shape;
  shape.SetAsBox(b.w / 2, b.h / 2);
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.isSensor = sensor;
  fd.friction = 0.4f;
  body->CreateFixture(&fd);
  return body;
}

// The engine gives every pearl its body's mass of 1; the density only
// shares out the inertia.
inline void GiveUnitMass(b2Body& body) {
  b2MassData md;
  body.GetMassData(&md);
  md.I *= 1.0f / md.mass;
  md.mass = 1;
  body.SetMassData(&md);
}

}  // namespace pf::bench
