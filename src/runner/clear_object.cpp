#include "runner/clear_object.h"

#include <algorithm>

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"

namespace pf {

PF_REGISTER_COMPONENT(ClearObject, Component) {
  PF_FIELD(m_BasketNumber);
  PF_FIELD(m_ClearRight);
  PF_METHOD(MoveObject);
}

void ClearObject::MoveObject() { StartTask(Move()); }

Task ClearObject::Move() {
  co_await WaitSeconds(c_StartDelay);
  const Vec3 startPosition = GetTransform().Position();
  const Vec3 offset{m_XAmount, 0, 0};
  const Vec3 endPosition = m_ClearRight ? startPosition + offset : startPosition - offset;
  // The counter belongs to the basket: a second slide, or one under way at
  // the same time, shares it.
  while (elapsedFrames < interpolationFramesCount) {
    const float t = std::clamp(static_cast<float>(elapsedFrames) / interpolationFramesCount, 0.0f, 1.0f);
    ++elapsedFrames;
    GetTransform().SetPosition(startPosition + (endPosition - startPosition) * t);
    co_await WaitEndOfFrame();
  }
}

}  // namespace pf
