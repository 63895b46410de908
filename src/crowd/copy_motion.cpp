#include "crowd/copy_motion.h"

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/scene_object.h"

namespace pf {

PF_REGISTER_COMPONENT(CopyMotion, Component) {
  PF_FIELD(c_TargetLimb);
  PF_FIELD(c_MirrorRotation);
}

void CopyMotion::OnStart() {
  c_Joint = Ref<ConfigurableJoint>(GetComponent<ConfigurableJoint>());
  c_InitialJointRotation = GetTransform().LocalRotation();
}

Quat CopyMotion::LocalTarget(Vec3 axis, Vec3 secondaryAxis, Quat limb, Quat rest) {
  Vec3 right = axis;
  Vec3 forward = Cross(axis, secondaryAxis).Normalized();
  Vec3 up = Cross(forward, right).Normalized();
  Quat j = Quat::LookRotation(forward, up);
  return (j.Inverse() * limb.Inverse() * rest * j).Normalized();
}

bool CopyMotion::HasLimb() {
  // Without a limb to copy nothing can be driven; say so once rather than
  // every frame, and pick the limb up again if content sets one later.
  if (c_TargetLimb) {
    m_ToldMissingLimb = false;
    return true;
  }
  if (!m_ToldMissingLimb)
    ReportError("CopyMotion on '" + Owner().Name() + "': no target limb to copy; the joint is not driven");
  m_ToldMissingLimb = true;
  return false;
}

void CopyMotion::Update() {
  if (c_MirrorRotation) {
    if (!HasLimb()) return;
    if (!c_Joint) {
      // The normal mode's log line is not written here; the engine's error
      // channel hears of it once.
      if (!m_ToldMissingJoint)
        ReportError("CopyMotion on '" + Owner().Name() +
                    "': no ConfigurableJoint on its object; nothing to drive");
      m_ToldMissingJoint = true;
      return;
    }
    c_Joint->targetRotation = c_TargetLimb->GetTransform().Rotation().Inverse();
    return;
  }
  if (!c_Joint) {
    Log("Configurable Joint Check: ", Owner().Name());
    return;
  }
  if (c_Joint->configuredInWorldSpace && !m_ToldWorldSpace) {
    if (logging::Enabled())
      logging::Write(LogLevel::Error,
                     "CopyMotion on " + Owner().Name() +
                         ": the joint is configured in world space; its target is computed as "
                         "for a joint in local space");
    m_ToldWorldSpace = true;
  }
  if (!HasLimb()) return;
  Quat q = c_TargetLimb->GetTransform().LocalRotation();
  c_Joint->targetRotation = LocalTarget(c_Joint->axis, c_Joint->secondaryAxis, q, c_InitialJointRotation);
}

}  // namespace pf
