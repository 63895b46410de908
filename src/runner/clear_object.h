#pragma once
// A basket on the course: it carries its number (announced by its gate) and
// can slide sideways out of the way, once in its life.

#include "core/object/component.h"
#include "core/task/task.h"

namespace pf {

class ClearObject : public Component {
  PF_COMPONENT(ClearObject)
 public:
  int m_BasketNumber = 0;     // the basket's number, announced by its gate
  bool m_ClearRight = false;  // slide toward +x; otherwise toward -x

  static constexpr int interpolationFramesCount = 100;
  static constexpr float m_XAmount = 10;
  static constexpr float c_StartDelay = 0.5f;  // scaled seconds before the slide

  // Slide frames done; never reset, so the basket slides once.
  int elapsedFrames = 0;

  // Slides the basket m_XAmount along x over 100 frames, after half a second.
  void MoveObject();

 private:
  Task Move();
};

}  // namespace pf
