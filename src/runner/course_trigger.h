#pragma once
// A 3D trigger area on a runner course that fires the scene's own calls
// (onEnter) when the runner passes it: dunk pads, jump ramps, cheering spots.
// Only objects with the tag c_Tag count (any object when it is empty); with
// c_Once set the area fires for the first one only.

#include <string>

#include "core/fields/field_types.h"
#include "core/object/component.h"

namespace pf {

class CourseTrigger : public Component {
  PF_COMPONENT(CourseTrigger)
 public:
  std::string c_Tag = "Player";  // only objects with this tag fire it; empty: any object
  bool c_Once = true;            // fire for the first object only, once in the area's life
  EventBinding onEnter;          // the scene's calls when the runner passes (a dunk, a jump, a cheer)

  bool m_Fired = false;

  void OnStart() override { m_Fired = false; }
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace pf
