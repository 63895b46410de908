#pragma once
// Hides objects of the game root that mean nothing in the scene it sits in
// (the shots box and level badge on the runner course, the start panel in
// the street) while that scene is loaded, and shows them again when the
// scene goes. It hides them when it starts, after the hub has shown its
// panels for the newly loaded scene, and gives each back the active flag it
// had.

#include <vector>

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class SceneObject;

class HideWhileLoaded : public Component {
  PF_COMPONENT(HideWhileLoaded)
 public:
  std::vector<Ref<SceneObject>> c_Objects;  // usually references by tag into the game root

  void OnStart() override;
  void OnDestroy() override;

 private:
  // What was hidden, with the flag it had before.
  struct Hidden {
    Ref<SceneObject> object;
    bool wasActive;
  };
  std::vector<Hidden> m_Hidden;
};

}  // namespace pf
