#pragma once
// A cup: a 3D target tagged "Cup" with a collider and a 3D body on the same
// object, holding its pearls and tea as 2D bodies parented to it. A
// projectile's hit marks it, pauses the game for a moment, buzzes, flashes the
// cup, knocks it away from the hit point and lets go of its contents.
//
// The collector reads m_Hit and c_MeshRenderer of every cup.

#include "core/fields/field_types.h"
#include "core/math/vector.h"
#include "core/object/component.h"

namespace pf {

class CupContents;
class MeshRenderer;
class Rigidbody;
class Utility;

class BobaCup : public Component {
  PF_COMPONENT(BobaCup)
 public:
  // Configurable.
  Ref<CupContents> c_CupContents;    // what the cup holds, let go at its first hit
  MaterialRef c_CupMat;              // the normal material, put back after a flash
  MaterialRef c_FlashColor;          // shown during a flash
  Ref<MeshRenderer> c_MeshRenderer;  // its visibility tells the collector the cup is on screen

  // Knock shaping.
  static constexpr float c_UpForce = 0.2f;
  static constexpr float c_UpThreshold = 0;
  static constexpr float c_xForcePercent = 1.2f;
  static constexpr float c_xThreshold = 0.8f;

  // Run-time.
  TaskHandle m_FlashCo;
  // Set by the first projectile hit and never cleared within a level. Stored
  // with the object (scene files may carry it) but not meant for editing.
  bool m_Hit = false;

  // Found at start.
  Ref<Rigidbody> c_Rb;
  Ref<Utility> c_Utility;

  void OnStart() override;
  void DirectHit() { m_Hit = true; }
  // Knocks the cup away from the world point center, with hit pause, haptic,
  // flash and release of the contents.
  void HitCup(Vec3 center);

  // The knock after its upward and sideways adjustments (raw knock in).
  static Vec3 ShapeKnock(Vec3 knock);

 private:
  Task Flash();
};

}  // namespace pf
