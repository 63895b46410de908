#pragma once
// A prop that moves by itself every frame: a gate sliding up and down (or
// left and right) between two limits of a fixed span, or a gate spinning
// about its own z axis with an optional counter-spinning part.
//
// The limits are fractions of the span: vertical limits of world y from
// c_MinY to c_MaxY, horizontal ones of world x from c_MinX to c_MaxX. The
// first mode flag set wins, in the order up, down, right, left, spin.

#include "core/object/component.h"

namespace pf {

class ObjectMove : public Component {
  PF_COMPONENT(ObjectMove)
 public:
  // Configurable.
  float c_Speed = 0;                 // sweeps per second (1 = one full sweep per second)
  Ref<SceneObject> c_GateToRotate;   // what spins in spin mode
  Ref<SceneObject> c_CounterRotate;  // spins the other way in spin mode (may be empty)
  bool c_MoveUp = false;             // vertical mode, first sweep upward
  bool c_MoveDown = false;           // vertical mode, first sweep downward
  float c_MaxHeight = 0;  // upper limit, a fraction (0 to 1) of world y from c_MinY (2.6) to c_MaxY (15.2)
  float c_MinHeight = 0;  // lower limit, a fraction (0 to 1) of the same span
  static constexpr float c_MaxY = 15.2f;
  static constexpr float c_MinY = 2.6f;
  bool c_MoveRight = false;  // horizontal mode, first sweep toward +x
  bool c_MoveLeft = false;   // horizontal mode, first sweep toward -x
  float c_MaxRight = 0;      // right limit, a fraction (0 to 1) of world x from c_MinX (-7.2) to c_MaxX (6.3)
  float c_MinRight = 0;      // left limit, a fraction (0 to 1) of the same span
  static constexpr float c_MaxX = 6.3f;
  static constexpr float c_MinX = -7.2f;
  bool c_SpinRight = false;      // spin mode, turning the other way (c_RotationSpeed negated)
  bool c_SpinLeft = false;       // spin mode, turning at c_RotationSpeed as it stands
  float c_RotationSpeed = -250;  // degrees per second

  // Run-time.
  float minimum = 0;  // coordinate at the start of the current sweep
  float maximum = 0;  // coordinate at the end of the current sweep
  Vec3 c_StartPosition{};
  float t = 0;  // progress of the current sweep, 0 to 1

  void OnStart() override;
  void Update() override;

 private:
  void VerticalStep();
  void HorizontalStep();
  void SpinStep();
  // Advances the sweep; at its end the next one runs back.
  void Advance();
};

}  // namespace pf
