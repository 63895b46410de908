#pragma once
// A multiplier gate: a 2D trigger area on the board. Each pearl ("2D_Boba")
// that passes it for the first time leaves as c_Multiply pearls: itself and
// c_Multiply - 1 copies from the pool ("BobaPearl"), each pushed sideways at
// random and slightly upward. The gate records every pearl it multiplied and
// every copy it made, so it multiplies a pearl object once and never its own
// copies. Liquid passes unchanged.

#include <vector>

#include "core/math/vector.h"
#include "core/object/component.h"

namespace pf {

class AnimatedText;

class MultiplyTrigger : public Component {
  PF_COMPONENT(MultiplyTrigger)
 public:
  // Configurable.
  int c_Multiply = 0;        // pearls each pearl leaves as (itself and c_Multiply - 1 copies)
  Ref<AnimatedText> c_Text;  // the gate's label

  static constexpr float c_RandForce = 5;
  static constexpr float c_UpForce = 1;

  // Run-time: every pearl multiplied here and every copy made here, each at
  // most once, for the life of the gate (one level).
  std::vector<Ref<SceneObject>> m_Boba;

  void OnStart() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  bool IsValidBoba(const SceneObject& boba) const;
  void AddBoba(SceneObject& boba);
  // Switches the 2D body's interpolation off; the collider is left alone.
  void ModifyCollider(SceneObject& bobaObj);
  // Diagnostic: logs the position and marks it with a sphere primitive.
  void DebugSpawnSphere(Vec3 position);
};

}  // namespace pf
