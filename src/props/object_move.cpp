/*
 * Slides or spins an object a little each frame. OnStart turns the configured fractions into world
 * coordinates, and Update then picks one kind of step from the mode flags. Both sliding steps
 * share minimum, maximum and t, which Advance moves on after the position is written.
 */
#include "props/object_move.h"

#include <utility>

#include "core/fields/type_builder.h"
#include "core/math/mathf.h"
#include "core/object/scene_object.h"
#include "core/time.h"

namespace pf {

PF_REGISTER_COMPONENT(ObjectMove, Component) {
  PF_FIELD(c_Speed);
  PF_FIELD(c_GateToRotate);
  PF_FIELD(c_CounterRotate);
  PF_FIELD(c_MoveUp);
  PF_FIELD(c_MoveDown);
  PF_FIELD(c_MaxHeight);
  PF_FIELD(c_MinHeight);
  PF_FIELD(c_MoveRight);
  PF_FIELD(c_MoveLeft);
  PF_FIELD(c_MaxRight);
  PF_FIELD(c_MinRight);
  PF_FIELD(c_SpinRight);
  PF_FIELD(c_SpinLeft);
  PF_FIELD(c_RotationSpeed);
}

void ObjectMove::OnStart() {
  bool sliding = true;
  if (c_MoveUp) {
    float span = c_MaxY - c_MinY;
    // With c_MinHeight 0.25 and c_MaxHeight 0.75 the span is 12.6, so the sweep runs from 5.75 to
    // 12.05.
    minimum = c_MinY + c_MinHeight * span;
    maximum = c_MinY + c_MaxHeight * span;
  } else if (c_MoveDown) {
    float span = c_MaxY - c_MinY;
    // The ends trade places here, so the first sweep begins at the upper fraction and runs down.
    minimum = c_MinY + c_MaxHeight * span;
    maximum = c_MinY + c_MinHeight * span;
  } else if (c_MoveRight) {
    float span = c_MaxX - c_MinX;
    minimum = c_MinX + c_MinRight * span;
    maximum = c_MinX + c_MaxRight * span;
  } else if (c_MoveLeft) {
    float span = c_MaxX - c_MinX;
    minimum = c_MinX + c_MaxRight * span;
    maximum = c_MinX + c_MinRight * span;
  } else {
    sliding = false;
  }
  if (sliding) c_StartPosition = GetTransform().Position();
  // The default -250 becomes 250 for a right spin; a left spin keeps the configured sign.
  if (c_SpinRight) c_RotationSpeed = -c_RotationSpeed;
}

void ObjectMove::Update() {
  if (c_MoveUp || c_MoveDown)
    VerticalStep();
  else if (c_MoveRight || c_MoveLeft)
    HorizontalStep();
  else if (c_SpinRight || c_SpinLeft)
    SpinStep();
}

// The position written uses t from before this frame's advance, so the frame
// after a reversal sits exactly on the limit just reached.
void ObjectMove::VerticalStep() {
  GetTransform().SetPosition({c_StartPosition.x, Lerp(minimum, maximum, t), c_StartPosition.z});
  Advance();
}

void ObjectMove::HorizontalStep() {
  GetTransform().SetPosition({Lerp(minimum, maximum, t), c_StartPosition.y, c_StartPosition.z});
  Advance();
}

void ObjectMove::Advance() {
  t += c_Speed * Time::DeltaTime();
  if (t > 1) {
    t = 0;
    // Swapping the ends as t returns to 0 keeps the motion continuous: the old end is the new
    // start. Any overshoot past 1 is dropped.
    std::swap(minimum, maximum);
  }
}

void ObjectMove::SpinStep() {
  float angle = c_RotationSpeed * Time::DeltaTime();
  c_GateToRotate->GetTransform().RotateAroundOwnZ(angle);
  if (c_CounterRotate) c_CounterRotate->GetTransform().RotateAroundOwnZ(-angle);
}

}  // namespace pf
