#pragma once
// Particle systems: CPU simulation (here), instanced drawing (the renderer
// reads Particles()). The animator has its own header, included here for
// the files that know it from here.

#include <string>
#include <string_view>
#include <vector>

#include "core/math/color.h"
#include "core/math/quat.h"
#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/render/animator.h"

namespace pf {

struct NativeParticles;  // engine-private (drawing)

enum class ParticleShape : int32_t { Point, Sphere, Cone, Box };

// One live particle. `position` is in world space when the system simulates
// in world space, otherwise in the system object's local space (draw it
// through the object's LocalToWorld). `size` is the diameter.
struct Particle {
  Vec3 position;
  float size = 0;
  Color color;
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float startSize = 0;
};

// Emission: Play() emits `burstCount` particles at once and then
// `rateOverTime` per second for `duration` seconds (forever when looping).
// Each particle lives a lifetime drawn from [startLifetimeMin, Max], starts
// at a speed from [startSpeedMin, Max] and a size from [startSizeMin, Max],
// falls under `gravity`, and over its life goes from startColor to endColor
// and from its start size to start size × endSizeFactor. Shapes (in the
// object's space): Point emits from the origin in random directions; Sphere
// from inside a ball of shapeRadius, outwards; Cone from a disc of
// shapeRadius, along +y within coneAngle; Box from a cube of half-size
// shapeRadius, along +y. Draws use the game's Random, so runs repeat.
class ParticleSystem : public Component {
  PF_COMPONENT(ParticleSystem)
 public:
  bool playOnAwake = false;       // plays whenever the object is enabled
  bool looping = false;           // emit until Stop; otherwise for `duration`
  float duration = 1;             // seconds of emission after Play (not looping)
  float startLifetimeMin = 0.5f;  // a particle lives at least this long, seconds
  float startLifetimeMax = 1;     // and at most this long, seconds
  float startSpeedMin = 1;        // slowest start speed, world units per second
  float startSpeedMax = 3;        // fastest start speed, world units per second
  float startSizeMin = 0.1f;      // smallest start diameter, world units
  float startSizeMax = 0.2f;      // largest start diameter, world units
  float endSizeFactor = 0;        // size multiplier at the end of life
  Color startColor{1, 1, 1, 1};   // colour at birth
  Color endColor{1, 1, 1, 0};     // colour at the end of life (blended over it)
  float gravity = 0;              // world units per second squared, downwards
  float drag = 0;                 // fraction of velocity lost per second
  float rateOverTime = 0;         // particles per second while playing
  int burstCount = 10;            // emitted at Play
  int maxParticles = 200;         // live particles at most (up to 100000); more are not emitted
  ParticleShape shapeKind = ParticleShape::Sphere;  // where particles start and which way they fly
  float shapeRadius = 0.1f;  // radius of the ball or disc, half-size of the cube, world units
  float coneAngle = 25;      // degrees, around the object's +y
  bool worldSpace = true;    // live particles stay put when the object moves; off: they move with it
  bool useRealTime = false;  // simulate on real time (ignores the time scale)
  // Optional attractor: particles accelerate toward its world position
  // (pixie dust following the finger). Within `attractorRange` of it (0: at
  // any distance; measured in the space the system simulates in) a particle gains `attractorStrength` world
  // units per second squared toward it; `attractorDamping` (fraction of velocity lost per second, inside the
  // range only) lets them gather there instead of swinging through it forever.
  Ref<SceneObject> attractor;
  float attractorStrength = 0;  // pull toward the attractor, world units per second²
  float attractorRange = 0;     // the pull reaches this far (in the space it simulates in); 0: any distance
  float attractorDamping = 0;   // fraction of velocity lost per second within the range

  // Starts (or restarts) emission: the burst is emitted now, particles alive
  // from earlier keep living. Does nothing while the object is inactive.
  void Play();
  // Stops emitting and playing; live particles run out their lives.
  void Stop();
  void Clear();  // removes every live particle
  // From Play until Stop, or until a non-looping system has emitted for its
  // duration and its last particle has died.
  bool IsPlaying() const;
  bool IsEmitting() const { return m_Emitting; }
  int ParticleCount() const { return static_cast<int>(m_Particles.size()); }
  const std::vector<Particle>& Particles() const { return m_Particles; }
  // Emits up to n particles now (capped by maxParticles); returns how many.
  int Emit(int n);
  // Advances the simulation by dt seconds (the per-frame update does this).
  void Simulate(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  NativeParticles* native = nullptr;

 private:
  // Room for maxParticles, so emitting during play never allocates.
  void ReserveForMaxParticles();
  std::vector<Particle> m_Particles;
  float m_EmitTime = 0;
  float m_RateCarry = 0;
  bool m_Emitting = false;
  bool m_Playing = false;
};

}  // namespace pf
