#include "crowd/cloud_emotion.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/object/transform.h"
#include "core/render/particles.h"
#include "crowd/cloud_faces.h"

namespace pf {

PF_REGISTER_COMPONENT(CloudEmotion, Component) {
  PF_FIELD(c_Rain);
  PF_METHOD(SetRainActive);
  PF_METHOD(InitCloudEmotion);
}

void CloudEmotion::OnCreate() {
  // A cloud built without that hierarchy keeps an empty handle: each face
  // call then reports the missing CloudFaces and the rest of the cloud runs on.
  Transform* mount = GetTransform().ChildCount() > 0 ? GetTransform().GetChild(0) : nullptr;
  Transform* holder = mount && mount->ChildCount() > 0 ? mount->GetChild(0) : nullptr;
  c_CloudFaces = holder ? holder->Owner().GetComponent<CloudFaces>() : nullptr;
}

void CloudEmotion::SetRainActive(bool _flag) { c_Rain->Owner().SetActive(_flag); }

void CloudEmotion::InitCloudEmotion(CloudFace face) { StartTask(InitFace(face)); }

Task CloudEmotion::InitFace(CloudFace face) {
  c_CloudFaces->SwitchFace(CloudFace::normal, false);
  c_CloudFaces->SwitchFace(face, true);
  co_await WaitSeconds(c_FaceTime);
  c_CloudFaces->SwitchFace(CloudFace::normal, true);
  c_CloudFaces->SwitchFace(face, false);
}

}  // namespace pf
