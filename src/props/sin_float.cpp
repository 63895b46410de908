/*
 * Each frame shifts the current y by a sine offset; no rest height is stored, so outside moves are
 * kept.
 */
#include "props/sin_float.h"

#include <cmath>

#include "core/fields/type_builder.h"
#include "core/time.h"

namespace pf {

PF_REGISTER_COMPONENT(SinFloat, Component) {}

void SinFloat::Update() {
  Vec3 p = GetTransform().Position();
  float offset = static_cast<float>(std::sin(Time::GameTime() * speed)) * height;
  GetTransform().SetPosition({p.x, p.y + offset, p.z});
}

}  // namespace pf
