#pragma once
// Switches the three face objects of a rain cloud. It sits on the first child
// of the first child of the cloud, where CloudEmotion looks for it.

#include "core/object/component.h"
#include "core/object/handle.h"
#include "crowd/cloud_face.h"

namespace pf {

class SceneObject;

class CloudFaces : public Component {
  PF_COMPONENT(CloudFaces)
 public:
  Ref<SceneObject> c_NormalFace;     // the cloud's calm face
  Ref<SceneObject> c_LightningFace;  // the face while lightning strikes
  Ref<SceneObject> c_SoakFace;       // the face while it rains (soaks)

  // Sets the active flag of the face's object; any other number does nothing.
  void SwitchFace(CloudFace face, bool flag);
};

}  // namespace pf
