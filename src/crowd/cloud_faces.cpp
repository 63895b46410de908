/*
 * Maps a face value to one scene object and sets only that one, so changing faces takes two calls:
 * one shows the new face, one hides the old.
 */
#include "crowd/cloud_faces.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"

namespace pf {

PF_REGISTER_COMPONENT(CloudFaces, Component) {
  PF_FIELD(c_NormalFace);
  PF_FIELD(c_LightningFace);
  PF_FIELD(c_SoakFace);
}

void CloudFaces::SwitchFace(CloudFace face, bool flag) {
  switch (face) {
    case CloudFace::normal:
      c_NormalFace->SetActive(flag);
      break;
    case CloudFace::lightning:
      c_LightningFace->SetActive(flag);
      break;
    case CloudFace::soak:
      c_SoakFace->SetActive(flag);
      break;
    default:
      break;
  }
}

}  // namespace pf
