/*
 * Switches the listed objects off on start and puts their saved flags back on destruction.
 */
#include "flow/hide_while_loaded.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"

namespace pf {

PF_REGISTER_COMPONENT(HideWhileLoaded, Component) { PF_FIELD(c_Objects); }

void HideWhileLoaded::OnStart() {
  m_Hidden.clear();
  for (const Ref<SceneObject>& ref : c_Objects) {
    SceneObject* o = ref.Get();
    if (!o) continue;  // an unresolved reference was reported when the scene was built
    // The flag must be read before SetActive overwrites it.
    m_Hidden.push_back({o, o->ActiveSelf()});
    o->SetActive(false);
  }
}

void HideWhileLoaded::OnDestroy() {
  // An object that has gone meanwhile is skipped.
  for (const Hidden& h : m_Hidden)
    if (SceneObject* o = h.object.Get()) o->SetActive(h.wasActive);
  m_Hidden.clear();
}

}  // namespace pf
