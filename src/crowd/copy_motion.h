#pragma once
// Drives one joint of a ragdoll so that its limb follows the matching limb
// of an animated twin: every frame the joint's target rotation is computed
// from the twin limb's rotation.

#include "core/math/quat.h"
#include "core/object/component.h"
#include "core/physics/physics3d.h"

namespace pf {

class CopyMotion : public Component {
  PF_COMPONENT(CopyMotion)
 public:
  // Configurable.
  Ref<SceneObject> c_TargetLimb;  // the animated limb to copy
  bool c_MirrorRotation = false;  // mirrored mode: the inverse of the limb's world rotation

  // Taken at start.
  Ref<ConfigurableJoint> c_Joint;  // the joint on the same object
  Quat c_InitialJointRotation{};   // this object's local rotation at start: the joint's rest pose

  void OnStart() override;
  void Update() override;

  // The target rotation the normal mode gives a joint with axes `axis` and
  // `secondaryAxis` when the twin limb's local rotation is `limb` and the
  // joint's rest pose is `rest`.
  static Quat LocalTarget(Vec3 axis, Vec3 secondaryAxis, Quat limb, Quat rest);

 private:
  bool HasLimb();  // reports a missing limb once
  bool m_ToldMissingLimb = false;
  bool m_ToldMissingJoint = false;
  bool m_ToldWorldSpace = false;
};

}  // namespace pf
