#pragma once
// The contents of a cup: pearls and tea drops with 2D bodies, parented under
// the cup so they ride with it until the cup's first hit lets them go.

#include <vector>

#include "core/math/vector.h"
#include "core/object/component.h"

namespace pf {

class CupContents : public Component {
  PF_COMPONENT(CupContents)
 public:
  // Configurable.
  std::vector<Ref<SceneObject>> c_Contents;  // the pearls and tea drops the cup lets go at its first hit

  // Factor of the impulse given to released contents (none: they fall from
  // where they were with the velocity they had).
  static constexpr float c_PercentForce = 0;

  // Detaches every entry to the scene's top level (keeping its world pose)
  // and gives its 2D body the scaled knock as an impulse.
  void ReleaseContents(Vec3 direction);
};

}  // namespace pf
