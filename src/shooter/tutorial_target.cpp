#include "shooter/tutorial_target.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/render/camera.h"
#include "core/ui/ui.h"
#include "services/lookup.h"
#include "shooter/tutorial.h"

namespace pf {

PF_REGISTER_COMPONENT(TutorialTarget, Component) { PF_FIELD(c_Offset); }

void TutorialTarget::OnStart() {
  Tutorial* tutorial = RequireWithTag("Canvas").GetComponentInChildren<Tutorial>(/*includeInactive=*/true);
  if (!tutorial) return;
  RectTransform& hand = *tutorial->c_Hand;
  const Camera& camera = Require(Camera::Main());
  const Canvas& canvas = Require(hand.GetCanvas());
  const Vec3 screen = camera.WorldToScreenPoint(GetTransform().Position());
  // Screen-space canvases place their elements in canvas units centred on
  // the screen.
  const float scale = canvas.ScaleFactor();
  const Vec3 place{(screen.x - 0.5f * static_cast<float>(Screen::Width())) / scale + c_Offset.x,
                   (screen.y - 0.5f * static_cast<float>(Screen::Height())) / scale + c_Offset.y, 0};
  hand.Owner().GetTransform().SetPosition(place);
  tutorial->startPos = place;  // a moving hand moves around its new place
}

}  // namespace pf
