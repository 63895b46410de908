// CPU particle simulation. Particles live in one vector reserved for
// maxParticles when the system first plays, so steady play never allocates;
// a dead particle is replaced by the last one (drawing order is not kept).

#include <algorithm>
#include <cmath>

#include "core/fields/type_builder.h"
#include "core/math/mathf.h"
#include "core/object/scene_object.h"
#include "core/random.h"
#include "core/render/particles.h"
#include "core/time.h"

namespace pf {

PF_REGISTER_COMPONENT(ParticleSystem, Component) {
  PF_FIELD(playOnAwake);
  PF_FIELD(looping);
  PF_FIELD(duration);
  PF_FIELD(startLifetimeMin);
  PF_FIELD(startLifetimeMax);
  PF_FIELD(startSpeedMin);
  PF_FIELD(startSpeedMax);
  PF_FIELD(startSizeMin);
  PF_FIELD(startSizeMax);
  PF_FIELD(endSizeFactor);
  PF_FIELD(startColor);
  PF_FIELD(endColor);
  PF_FIELD(gravity);
  PF_FIELD(drag);
  PF_FIELD(rateOverTime);
  PF_FIELD(burstCount);
  PF_FIELD(maxParticles);
  PF_ENUM(shapeKind, "Point", "Sphere", "Cone", "Box");
  PF_FIELD(shapeRadius);
  PF_FIELD(coneAngle);
  PF_FIELD(worldSpace);
  PF_FIELD(useRealTime);
  PF_FIELD(attractor);
  PF_FIELD(attractorStrength);
  PF_FIELD(attractorRange);
  PF_FIELD(attractorDamping);
  PF_METHOD(Play);
  PF_METHOD(Stop);
  PF_METHOD(Clear);
}

namespace {

// A guard against absurd values from a data file.
constexpr int kParticleCap = 100000;

// Never negative, so the cast to size_t in ReserveForMaxParticles cannot wrap to a huge value.
int Capacity(int maxParticles) { return std::clamp(maxParticles, 0, kParticleCap); }

float Draw(float a, float b) { return a <= b ? Random::Range(a, b) : Random::Range(b, a); }

// A uniform height z plus a uniform angle covers the unit sphere evenly. The max keeps rounding in
// 1 - z * z from handing sqrt a negative number.
Vec3 RandomDirection() {
  float z = Random::Range(-1.0f, 1.0f);
  float phi = Random::Range(0.0f, 2 * kPi);
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// Start position and direction in the system's own space.
void SampleShape(const ParticleSystem& ps, Vec3& pos, Vec3& dir) {
  float radius = std::max(0.0f, ps.shapeRadius);
  switch (ps.shapeKind) {
    case ParticleShape::Point:
      pos = {};
      dir = RandomDirection();
      break;
    case ParticleShape::Sphere:
      dir = RandomDirection();
      // Volume grows with the cube of the distance, so the cube root spreads points evenly: a draw
      // of 0.125 lands at half the radius.
      pos = dir * (radius * std::cbrt(Random::Value()));
      break;
    case ParticleShape::Cone: {
      // coneAngle is measured from the +Y axis to the side, so 30 opens a cone 60 degrees wide.
      float theta = Random::Range(0.0f, std::clamp(ps.coneAngle, 0.0f, 180.0f)) * kDeg2Rad;
      float phi = Random::Range(0.0f, 2 * kPi);
      dir = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      // The square root does the same for the flat base disc: a draw of 0.25 lands at half the
      // radius.
      float rr = radius * std::sqrt(Random::Value());
      float a = Random::Range(0.0f, 2 * kPi);
      pos = {rr * std::cos(a), 0, rr * std::sin(a)};
      break;
    }
    case ParticleShape::Box:
      pos = {Random::Range(-radius, radius), Random::Range(-radius, radius), Random::Range(-radius, radius)};
      dir = Vec3::Up();
      break;
  }
}

}  // namespace

void ParticleSystem::ReserveForMaxParticles() {
  size_t cap = static_cast<size_t>(Capacity(maxParticles));
  if (m_Particles.capacity() < cap) m_Particles.reserve(cap);
}

// Restarts the clock and the carry but keeps living particles, so the burst gets only the room
// they leave.
void ParticleSystem::Play() {
  if (!Owner().ActiveInHierarchy()) return;
  ReserveForMaxParticles();
  m_Playing = true;
  m_Emitting = true;
  m_EmitTime = 0;
  m_RateCarry = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop() {
  m_Emitting = false;
  m_Playing = false;
}

void ParticleSystem::Clear() { m_Particles.clear(); }

bool ParticleSystem::IsPlaying() const { return m_Playing; }

// Returns how many particles were really made: with a capacity of 100 and 95 alive, asking for 10
// gives 5. A negative n, or maxParticles lowered below the live count, gives 0.
int ParticleSystem::Emit(int n) {
  int room = Capacity(maxParticles) - ParticleCount();
  n = std::min(n, room);
  if (n <= 0) return 0;
  ReserveForMaxParticles();
  const Transform& tf = GetTransform();
  for (int i = 0; i < n; ++i) {
    Vec3 pos, dir;
    SampleShape(*this, pos, dir);
    float speed = Draw(startSpeedMin, startSpeedMax);
    Particle p;
    if (worldSpace) {
      p.position = tf.TransformPoint(pos);
      p.velocity = tf.Rotation() * dir * speed;
    } else {
      p.position = pos;
      p.velocity = dir * speed;
    }
    p.lifetime = Draw(startLifetimeMin, startLifetimeMax);
    p.startSize = std::max(0.0f, Draw(startSizeMin, startSizeMax));
    p.size = p.startSize;
    p.color = startColor;
    m_Particles.push_back(p);
  }
  return n;
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0)) return;
  bool attract = attractorStrength != 0 && attractor;
  Vec3 target{};
  if (attract) {
    target = attractor->GetTransform().Position();
    if (!worldSpace) target = GetTransform().InverseTransformPoint(target);
  }
  // Clamped at zero so that strong drag stops a particle instead of reversing it: at dt 0.1, drag
  // 2 keeps 0.8 of the velocity and drag 20 keeps none.
  float keep = std::max(0.0f, 1 - drag * dt);
  float attractKeep = std::max(0.0f, 1 - attractorDamping * dt);
  // A range of zero or less ends up as 0, which the loop reads as no limit.
  float range = std::max(0.0f, attractorRange);
  float rangeSq = range * range;
  // Walks backwards so that the particle moved from the end into slot i has already been stepped;
  // walking forwards would have to visit the slot again.
  for (size_t i = m_Particles.size(); i-- > 0;) {
    Particle& p = m_Particles[i];
    p.age += dt;
    // Negated so that a NaN lifetime ends the particle too, instead of leaving it alive for good.
    if (!(p.age < p.lifetime)) {
      p = m_Particles.back();
      m_Particles.pop_back();
      continue;
    }
    p.velocity.y -= gravity * dt;
    if (attract) {
      Vec3 toTarget = target - p.position;
      if (range == 0 || toTarget.SqrLength() <= rangeSq) {
        p.velocity += toTarget.Normalized() * (attractorStrength * dt);
        p.velocity *= attractKeep;
      }
    }
    p.velocity *= keep;
    p.position += p.velocity * dt;
    float k = p.age / p.lifetime;
    p.size = p.startSize * (1 + (endSizeFactor - 1) * k);
    p.color = Lerp(startColor, endColor, k);
  }
  // Emission comes after ageing, so slots freed in this step can be refilled and new particles
  // start moving in the next one.
  if (m_Emitting) {
    m_EmitTime += dt;
    if (rateOverTime > 0) {
      // Carries the fraction between steps: rate 30 at dt 0.02 adds 0.6, so the first step emits
      // none and the second emits 1 and keeps 0.2. The cap bounds the conversion to int.
      m_RateCarry = std::min(m_RateCarry + rateOverTime * dt, static_cast<float>(kParticleCap));
      int n = static_cast<int>(m_RateCarry);
      m_RateCarry -= static_cast<float>(n);
      Emit(n);
    }
    if (!looping && m_EmitTime >= duration) m_Emitting = false;
  }
  // When emission ends by itself, the system counts as playing until its last particle has died.
  if (!m_Emitting && m_Particles.empty()) m_Playing = false;
}

// Effects are made when their scene or pool is built: the particle buffer is
// sized then, not at the first play in the middle of a level.
void ParticleSystem::OnCreate() { ReserveForMaxParticles(); }

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(useRealTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

void ParticleSystem::OnDisable() {
  // Pooled effects are switched off and on again: they come back empty.
  m_Particles.clear();
  m_Emitting = false;
  m_Playing = false;
}

void ParticleSystem::OnDestroy() { m_Particles.clear(); }

}  // namespace pf
