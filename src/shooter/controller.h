#pragma once
// The shooter: a hand holding a straw on the object tagged "Controller".
// While the level is not paused a held pointer fires at the point of the 3D
// scene under it, one shot per cool-down, while shots remain. Each shot is
// counted at once; the shot that spends the last one ends the level through
// the game-state hub, the collector deciding whether it is a win.

#include "core/fields/field_types.h"
#include "core/math/vector.h"
#include "core/object/component.h"

namespace pf {

class Camera;
class Collector;
class FireDeform;
class ParticleSystem;
class ShotUI;
class UIManager;

class Controller : public Component {
  PF_COMPONENT(Controller)
 public:
  // Configurable.
  LayerMask c_LayerMask;                       // what the aiming ray can hit
  Ref<ParticleSystem> c_StrawLaunchParticles;  // played at every launch
  Ref<FireDeform> c_FireDeform;                // the straw's launch kick
  Vec3 c_StartPosition{};                      // world position taken at level start
  Vec3 c_StartRotation{};                      // world Euler angles taken at level start
  Ref<SceneObject> c_StrawEnd;                 // projectiles appear at its world position
  Ref<SceneObject> c_HandPivot;                // turned toward the target
  // Shots per level; a level may give more or fewer. Fewer than one would
  // leave a level that can never end, so such a value is reported and the
  // default used.
  int c_StartShotCount = kDefaultShotCount;

  static constexpr int kDefaultShotCount = 6;
  static constexpr float setCoolTime = 0.5f;
  static constexpr int interpolationFramesCount = 5;

  // Run-time.
  int m_ShotCount = 0;
  bool coolDown = false;
  float coolTimer = 0;
  Vec3 targetObject{};  // the last point the aiming ray hit in this level
  int elapsedFrames = 0;
  // The press of the pointer held now began on a UI button (PLAY, NEXT,
  // RETRY, a HUD button) or on a HUD badge: that hold is the UI's and fires
  // nothing, however long it lasts and wherever it goes.
  bool m_PressOnUI = false;
  // Launches started whose projectile has not left the straw yet (the hand
  // turn and the quarter-second wait).
  int m_LaunchesPending = 0;

  // Found when created.
  Ref<ShotUI> c_ShotUI;
  Ref<UIManager> c_UIManager;
  Ref<Camera> cam;
  Ref<Collector> c_Collector;

  bool ShotsRemaining() const { return m_ShotCount > 0; }
  int GetShotCount() const { return m_ShotCount; }
  // A shot was counted and its projectile is still to come.
  bool LaunchPending() const { return m_LaunchesPending > 0; }
  // Level start: binds to the game root, refills the shots, places the hand.
  void OnLoadLevel();

  void OnCreate() override;
  void Update() override;

  void ThrowInput();
  // Notes, when the pointer goes down, whether the press began on the UI.
  void TrackPressOrigin();
  void InitFire(Vec2 position);
  void SetNewTarget(Vec2 mousePos);
  // The launch of one shot: hand turn, a quarter-second wait, projectile.
  Task Launch(Vec3 target);
  void UpdateShotCount();
  void TestGameOver();
  void CoolTimer();
};

}  // namespace pf
