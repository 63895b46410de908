// Rigidbody2D: the component side of a Box2D body.
#include <cmath>

#include "core/fields/type_builder.h"
#include "core/physics/physics2d.h"
#include "engine/physics/native_records.h"
#include "engine/physics2d/physics2d_system.h"
#include "engine/physics2d/planar_pose2d.h"

namespace pf {
namespace {
// A resting body stays in the world and is returned too; callers that push it must wake it first.
b2Body* Simulated(NativeBody2D* nb) { return nb && nb->inWorld ? nb->body : nullptr; }

// A push or a new velocity brings a resting body back into the simulation.
void WakeForChange(const Component& c, NativeBody2D* nb) {
  // Callers need no checks of their own: a missing record or a body that is not resting is left
  // alone.
  if (!nb || !nb->resting) return;
  if (auto* sys = Physics2DSystem::For(c.Owner().GetWorld())) sys->WakeBody(*nb);
}
}  // namespace

PF_REGISTER_COMPONENT(Rigidbody2D, Component) {
  PF_ENUM(bodyType, "Dynamic", "Kinematic", "Static");
  PF_FIELD(mass);
  PF_FIELD(gravityScale);
  PF_FIELD(linearDrag);
  PF_FIELD(angularDrag);
  PF_FIELD(fixedRotation);
  PF_FIELD(bullet);
  PF_ENUM(interpolation, "None", "Interpolate", "Extrapolate");
  PF_FIELD(initialVelocity);
}

// The body keeps its velocity while its object is inactive, so these read
// and write the Box2D body whenever one exists.
Vec2 Rigidbody2D::Velocity() const {
  if (!native) return {};
  b2Vec2 v = native->body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!native) return;
  // Waking comes first because a resting body is static, and Box2D ignores a velocity set on a
  // static body. Setting zero does not wake it, since it already stands still.
  if (v.x != 0 || v.y != 0) WakeForChange(*this, native);
  native->body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::AngularVelocity() const {
  return native ? native->body->GetAngularVelocity() * kRadToDeg : 0;
}

// Takes degrees, Box2D radians: 180 becomes about 3.14. As with SetVelocity, only a value other
// than zero ends a rest.
void Rigidbody2D::SetAngularVelocity(float degPerSec) {
  if (!native) return;
  if (degPerSec != 0) WakeForChange(*this, native);
  native->body->SetAngularVelocity(degPerSec * kDegToRad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  // Any call ends a rest, even with a zero force, unlike SetVelocity.
  WakeForChange(*this, native);
  b2Body* body = Simulated(native);
  if (!body) return;  // a body out of the world takes no pushes
  // An impulse changes the velocity at once by impulse / mass: 6 on a mass of 2 adds 3. A force is
  // gathered and acts over the next step. The true also wakes a body that Box2D has put to sleep.
  if (mode == ForceMode2D::Impulse)
    body->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
  else
    body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::SetInterpolation(Interpolation2D mode) { interpolation = mode; }

// The Box2D body answers whenever there is one, even out of the world; a transform moved since the
// last SyncToPhysics may not show here yet.
Vec2 Rigidbody2D::Position() const {
  if (native) {
    b2Vec2 p = native->body->GetPosition();
    return {p.x, p.y};
  }
  Vec3 p = GetTransform().Position();
  return {p.x, p.y};
}

// Box2D does not wrap its angle, so a body that has turned twice can read 720.
float Rigidbody2D::Rotation() const {
  if (native) return native->body->GetAngle() * kRadToDeg;
  return GetTransform().EulerAngles().z;
}

bool Rigidbody2D::IsAwake() const {
  b2Body* body = Simulated(native);
  return body && body->IsAwake();
}

// RestBody does nothing for a body that is out of the world, not dynamic or already resting. Call
// it between steps only, as changing the body's type needs an unlocked world.
void Rigidbody2D::Rest() {
  if (!native) return;
  if (auto* sys = Physics2DSystem::For(Owner().GetWorld())) sys->RestBody(*native);
}

// Ends a rest only; a body that merely sleeps in Box2D is not woken by this.
void Rigidbody2D::Wake() { WakeForChange(*this, native); }

bool Rigidbody2D::IsResting() const { return native && native->resting; }

// Asks the trigger tracker about each of the body's shapes; one inside is enough.
bool Rigidbody2D::IsInsideArea(const Collider2D& area) const {
  if (!native || !native->inWorld || !NativeOf(area)) return false;
  auto* sys = Physics2DSystem::For(Owner().GetWorld());
  return sys && sys->IsInsideArea(*native, *NativeOf(area));
}

bool Rigidbody2D::IsHeldUp() const {
  if (!native || !native->inWorld) return false;
  auto* sys = Physics2DSystem::For(Owner().GetWorld());
  return sys && sys->IsHeldUp(*native);
}

float Rigidbody2D::DeepestOverlap() const {
  if (!native || !native->inWorld) return 0;
  auto* sys = Physics2DSystem::For(Owner().GetWorld());
  return sys ? sys->DeepestOverlap(*native) : 0;
}

// The limit is strict: with 0.05, a resting body overlapped by exactly 0.05 stays at rest and one
// at 0.06 wakes.
void Rigidbody2D::WakeRestingItOverlaps(float deeperThan) {
  if (!native || !native->inWorld) return;
  if (auto* sys = Physics2DSystem::For(Owner().GetWorld())) sys->WakeRestingOverlappedBy(*native, deeperThan);
}

// On false, pos and angleDeg are left untouched, so the caller must have another pose to draw.
bool Rigidbody2D::DrawPose(float alpha, Vec2& pos, float& angleDeg) const {
  b2Body* body = Simulated(native);
  if (!body || interpolation == Interpolation2D::None) return false;
  b2Vec2 p = body->GetPosition();
  float a = body->GetAngle();
  if (interpolation == Interpolation2D::Interpolate) {
    // Blends from the previous pose to the present one: from x = 1 to x = 2, an alpha of 0.25
    // draws 1.25. RestBody makes both poses equal, so a body just put to rest is drawn still.
    float t = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    p = native->prevPos + t * (p - native->prevPos);
    a = native->prevAngle + t * (a - native->prevAngle);
  } else {
    float dt = alpha;
    // Here alpha is a share of the last step, turned into seconds: 0.5 of a 0.02 step at speed 10
    // draws the body 0.1 ahead.
    if (auto* sys = Physics2DSystem::For(Owner().GetWorld())) dt *= sys->LastStep();
    p += dt * body->GetLinearVelocity();
    a += dt * body->GetAngularVelocity();
  }
  pos = {p.x, p.y};
  angleDeg = a * kRadToDeg;
  return true;
}

void Rigidbody2D::OnEnable() {
  if (auto* sys = Physics2DSystem::For(Owner().GetWorld())) sys->BodyEnabled(*this);
}

// Disabling keeps the Box2D body and its velocity for the next enable; BodyDestroyed is the
// separate hook for the component's end.
void Rigidbody2D::OnDisable() {
  if (auto* sys = Physics2DSystem::For(Owner().GetWorld())) sys->BodyDisabled(*this);
}

void Rigidbody2D::OnDestroy() {
  if (auto* sys = Physics2DSystem::For(Owner().GetWorld())) sys->BodyDestroyed(*this);
}

}  // namespace pf
