#pragma once
// The rain cloud's root: owns the rain effect and shows a face for a moment.
// Scene content calls InitCloudEmotion; no component does.

#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/task/task.h"
#include "crowd/cloud_face.h"

namespace pf {

class CloudFaces;
class ParticleSystem;

class CloudEmotion : public Component {
  PF_COMPONENT(CloudEmotion)
 public:
  static constexpr float c_FaceTime = 1.2f;  // how long a face stays
  Ref<CloudFaces> c_CloudFaces;              // on child 0 of child 0, found when created
  Ref<ParticleSystem> c_Rain;                // configurable; shown through its object's active flag

  void OnCreate() override;

  void SetRainActive(bool _flag);
  // Starts one more face task; they are not tracked and overlap freely.
  void InitCloudEmotion(CloudFace face);

 private:
  Task InitFace(CloudFace face);
};

}  // namespace pf
