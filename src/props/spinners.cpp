/*
 * Both updates scale their rate by the frame's delta time: at -250, a 0.02-second frame turns the
 * prop -5 degrees.
 */
#include "props/spinners.h"

#include "core/fields/type_builder.h"
#include "core/time.h"

namespace pf {

PF_REGISTER_COMPONENT(Rotate, Component) { PF_FIELD(speed); }

PF_REGISTER_COMPONENT(Propeller, Component) {}

void Rotate::Update() { GetTransform().RotateAroundOwnZ(speed * Time::DeltaTime()); }

void Propeller::Update() { GetTransform().RotateAroundOwnZ(speed * Time::DeltaTime()); }

}  // namespace pf
