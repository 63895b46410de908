#pragma once
// Shows the pooled "Impact" effect wherever a 3D body strikes this object's
// collider: one effect per collision report, at its first contact point.

#include "core/object/component.h"

namespace pf {

class CollideParticles : public Component {
  PF_COMPONENT(CollideParticles)
 public:
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace pf
