#pragma once
// Particle systems: CPU simulation, instanced drawing.

#include <vector>

#include "core/math/color.h"
#include "core/math/vector.h"
#include "core/object/component.h"

namespace pf {

struct NativeParticles;  // engine-private

enum class ParticleShape : int32_t { Point, Sphere, Cone, Box };

class ParticleSystem : public Component {
  PF_COMPONENT(ParticleSystem)
 public:
  bool playOnAwake = false;
  bool looping = false;
  float duration = 1;
  float startLifetimeMin = 0.5f, startLifetimeMax = 1;
  float startSpeedMin = 1, startSpeedMax = 3;
  float startSizeMin = 0.1f, startSizeMax = 0.2f;
  float endSizeFactor = 0;  // size multiplier at the end of life
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float gravity = 0;        // world units per second squared, downwards
  float rateOverTime = 0;   // particles per second while playing
  int burstCount = 10;      // emitted at Play
  int maxParticles = 200;
  ParticleShape shapeKind = ParticleShape::Sphere;
  float shapeRadius = 0.1f;
  float coneAngle = 25;     // degrees, around the object's +z... or +y
  bool worldSpace = true;
  bool useRealTime = false;

  void Play();
  void Stop();
  bool IsPlaying() const;
  int ParticleCount() const;

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  NativeParticles* native = nullptr;
};

// Named triggers that switch simple procedural clips ("Idle", "Jump",
// "Dance") on the object's transform.
class Animator : public Component {
  PF_COMPONENT(Animator)
 public:
  std::string defaultClip = "Idle";
  float amplitude = 1;

  void SetTrigger(std::string_view name);
  const std::string& CurrentClip() const { return m_Clip; }

  void OnStart() override;
  void Update() override;

 private:
  std::string m_Clip;
  float m_ClipTime = 0;
  Vec3 m_BasePosition{};
  Quat m_BaseRotation{};
  Vec3 m_BaseScale{1, 1, 1};
  bool m_HasBase = false;
};

}  // namespace pf
