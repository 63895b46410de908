#pragma once
// Game-feel services on the game root: haptics with a cool-down, the hit
// pause and slow-motion windows (the only writers of the time scale), the
// nearest-object helper, debug marker spheres, and the developer settings
// the designer ticks on the root. It switches the game's logger off when the
// root starts.

#include <vector>

#include "core/math/color.h"
#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/services/services.h"
#include "core/task/task.h"

namespace pf {

class SceneObject;

class Utility : public Component {
  PF_COMPONENT(Utility)
 public:
  // Developer settings.
  bool resetSaveData = false;         // erase the whole store at every level load
  bool c_Debug_Invincible = false;    // the hub never shows its game-over panel
  bool debug_sphereTracking = false;  // enables DebugSphere
  bool setLevel = false;              // start the run at setLevelTo (stored when the root is made)
  int setLevelTo = 1;                 // the level the run starts at when setLevel is on

  static constexpr float c_SetHapticCoolTimer = 0.5f;  // haptic cool-down, scaled seconds

  // Run-time state.
  bool m_HapticCoolDown = false;
  float m_CoolTimer = 0;
  TaskHandle c_DunkTimeCo;

  void OnStart() override;
  void Update() override;

  // Level-load hook (called by LevelManager after the hub's and before the pool's).
  void OnLoadLevel();
  void InitVibrate(HapticPattern type);
  void InitVibrate();  // light impact
  void HitPause();
  void SlowDownTime();
  // The object of `rabbitList` nearest to `currentPos` (ties: the earlier);
  // null for an empty list.
  SceneObject* GetNearest(const std::vector<SceneObject*>& rabbitList, Vec3 currentPos) const;
  void DebugSphere(Vec3 target, Color color);

 private:
  Task HitPauseTimer();
  Task DunkTimer();
};

}  // namespace pf
