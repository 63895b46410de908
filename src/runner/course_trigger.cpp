#include "runner/course_trigger.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/physics/physics3d.h"

namespace pf {

PF_REGISTER_COMPONENT(CourseTrigger, Component) {
  PF_FIELD(c_Tag);
  PF_FIELD(c_Once);
  PF_FIELD(onEnter);
}

void CourseTrigger::OnTriggerEnter(Collider& other) {
  // The runner's tag sits on its body's object; a collider may be a child of it.
  Rigidbody* body = other.AttachedBody();
  const SceneObject& entering = body ? body->Owner() : other.Owner();
  if (!c_Tag.empty() && !entering.CompareTag(c_Tag) && !other.Owner().CompareTag(c_Tag)) return;
  if (c_Once && m_Fired) return;
  m_Fired = true;
  onEnter.Invoke();
}

}  // namespace pf
