/*
 * On start, finds the object tagged Canvas and dismisses its hub's start panel; without that
 * object or its hub, nothing happens.
 */
#include "props/showcase_scene.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "flow/ui_manager.h"

namespace pf {

PF_REGISTER_COMPONENT(ShowcaseScene, Component) {}

void ShowcaseScene::OnStart() {
  SceneObject* root = FindWithTag("Canvas");
  if (UIManager* hub = root ? root->GetComponent<UIManager>() : nullptr) hub->InitStartTutorial(false);
}

}  // namespace pf
