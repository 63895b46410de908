#pragma once
// Moves the runner. It listens to the steering samples of PlayerMove
// (OnMove) and drives the runner's 3D body on the floor: forward along +z at
// the sample's forward speed, and sideways toward a steered x that the drag
// moves. A drag across the whole screen width moves the steered x by the
// sample's rotate speed in world units, so the feel does not depend on the
// screen's resolution; the steered x stays on the track.
//
// Without samples (the game paused) or once the level is over the runner
// stops. Running into an object on a barrier layer knocks the runner back:
// the PlayerState's knockback cool-down starts, the runner is pushed
// backward and does not steer until it ends, and `onKnockback` lets the scene
// add its own reaction (a score loss, a buzz). One contact is one knock: for
// `c_BarrierClearSeconds` after a knock, and for as long as the runner then
// stays against that barrier, barriers only stop it, so a finger held
// straight on costs one knock and the player has time to steer clear.
// Touching the floor marks the runner grounded; Hop sends it up (scene
// content calls it).

#include "core/fields/field_types.h"
#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class Rigidbody;

class RunnerMover : public Component {
  PF_COMPONENT(RunnerMover)
 public:
  // Configurable.
  float c_TrackCenterX = 0;            // world x of the track's middle
  float c_TrackHalfWidth = 3;          // the steered x stays within this of the centre, units
  float c_MaxSideSpeed = 14;           // units per second toward the steered x
  float c_KnockbackSpeed = 7;          // backward speed a barrier gives, units per second
  float c_HopSpeed = 6;                // upward speed of a hop, units per second
  float c_BarrierClearSeconds = 1.5f;  // after a knock, barriers only stop the runner this long (s)
  LayerMask c_BarrierLayers{};         // objects that knock the runner back
  EventBinding onKnockback;            // the scene's own reaction to a knock (a score loss, a buzz)

  Ref<Rigidbody> c_Body;  // the body on this object, taken at start

  // Run-time state.
  float m_TargetX = 0;
  float m_ForwardSpeed = 0;
  long long m_SampleFrame = -10;  // frame of the last steering sample
  double m_LastKnockTime = -1e9;  // game time of the last knock

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void PhysicsUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

  // OnMove handler.
  void Steer(Vec3 amount, float forwardSpeed, float rotateSpeed);
  void OnGrounded();
  // A hop (a dunk pad, a ramp): the body is sent upward at c_HopSpeed.
  void Hop();
  // True while samples arrive and the level runs.
  bool IsRunning() const;
};

}  // namespace pf
