#include "flow/showcase_scene.h"

#include <algorithm>

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "flow/ui_manager.h"

namespace pf {

PF_REGISTER_COMPONENT(ShowcaseScene, Component) {
  PF_FIELD(c_HiddenHud);
  PF_FIELD(c_PutStartPanelAway);
}

void ShowcaseScene::OnStart() {
  SceneObject* root = FindWithTag("Canvas");
  if (!root) return;
  if (c_PutStartPanelAway)
    if (UIManager* hub = root->GetComponent<UIManager>()) hub->InitStartTutorial(false);
  for (Transform* child : root->GetTransform().Children()) {
    SceneObject& o = child->Owner();
    bool listed = std::find(c_HiddenHud.begin(), c_HiddenHud.end(), o.Name()) != c_HiddenHud.end();
    if (!listed || !o.ActiveSelf()) continue;
    o.SetActive(false);
    m_Hidden.emplace_back(&o);
  }
}

// The root outlives the scene: the next level gets its badges back.
void ShowcaseScene::OnDisable() {
  for (const Ref<SceneObject>& o : m_Hidden)
    if (o) o->SetActive(true);
  m_Hidden.clear();
}

}  // namespace pf
