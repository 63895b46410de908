#include "targets/cup_contents.h"

#include "core/fields/type_builder.h"
#include "core/physics/physics2d.h"

namespace pf {

PF_REGISTER_COMPONENT(CupContents, Component) { PF_FIELD(c_Contents); }

void CupContents::ReleaseContents(Vec3 direction) {
  for (const Ref<SceneObject>& entry : c_Contents) {
    // An entry left empty in the scene (or gone) is skipped so that the rest
    // of the contents are still let go.
    SceneObject* content = entry.Get();
    if (!content) continue;
    content->GetTransform().SetParent(nullptr, true);
    if (auto* body = content->GetComponent<Rigidbody2D>())
      body->AddForce({c_PercentForce * direction.x, c_PercentForce * direction.y}, ForceMode2D::Impulse);
  }
}

}  // namespace pf
