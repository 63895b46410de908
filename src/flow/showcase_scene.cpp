/*
 * Alters the UI below the object tagged Canvas when the scene starts, and reverts it when the
 * component is disabled. OnStart records only the objects it really switched and the texts it
 * really reworded; OnDisable walks those records and then empties them, so nothing is restored
 * twice. Without a Canvas object nothing is recorded, and OnDisable has nothing to undo.
 */
#include "flow/showcase_scene.h"

#include <algorithm>
#include <string_view>

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "core/ui/ui.h"
#include "flow/mode_choice.h"
#include "flow/ui_manager.h"

namespace pf {

PF_REGISTER_COMPONENT(ShowcaseScene, Component) {
  PF_FIELD(c_HiddenHud);
  PF_FIELD(c_ShownHud);
  PF_FIELD(c_KeepModeChoice);
  PF_FIELD(c_PutStartPanelAway);
  PF_FIELD(c_StartTitle);
  PF_FIELD(c_StartBody);
}

namespace {

SceneObject* FindBelow(SceneObject& root, std::string_view path) {
  Transform* found = root.GetTransform().Find(path);
  return found ? &found->Owner() : nullptr;
}

}  // namespace

void ShowcaseScene::OnStart() {
  SceneObject* root = FindWithTag("Canvas");
  if (!root) return;
  // The hub also clears the pause flag in this call, which lets play run; it ignores the call
  // while the level is over.
  if (c_PutStartPanelAway)
    if (UIManager* hub = root->GetComponent<UIManager>()) hub->InitStartTutorial(false);
  for (const std::string& path : c_HiddenHud) {
    SceneObject* o = FindBelow(*root, path);
    if (!o || !o->ActiveSelf()) continue;
    o->SetActive(false);
    m_Hidden.emplace_back(o);
  }
  for (const std::string& path : c_ShownHud) {
    SceneObject* o = FindBelow(*root, path);
    if (!o) {
      // A missing path is reported here, whereas the hide loop above passes over one silently.
      ReportError("ShowcaseScene: the game root has nothing at '" + path + "' to show");
      continue;
    }
    // An object already up stays out of m_Shown, so OnDisable does not hide what this scene did
    // not show.
    if (o->ActiveSelf()) continue;
    o->SetActive(true);
    m_Shown.emplace_back(o);
  }
  if (c_KeepModeChoice) m_KeptModes = root->GetComponent<ModeChoice>();
  if (ModeChoice* modes = m_KeptModes.Get()) modes->SetKeptUp(true);
  ReplaceText(*root, kStartTitlePath, c_StartTitle);
  ReplaceText(*root, kStartBodyPath, c_StartBody);
}

void ShowcaseScene::ReplaceText(SceneObject& root, const char* path, const std::string& words) {
  if (words.empty()) return;
  SceneObject* o = FindBelow(root, path);
  Text* text = o ? o->GetComponent<Text>() : nullptr;
  if (!text) {
    ReportError(std::string("ShowcaseScene: the game root has no text at '") + path + "' to reword");
    return;
  }
  // The old words must be saved before the next line overwrites them.
  m_Replaced.push_back({text, text->text});
  text->text = words;
}

// The root outlives the scene: the next level gets its badges and words back.
void ShowcaseScene::OnDisable() {
  for (const Ref<SceneObject>& o : m_Hidden)
    if (o) o->SetActive(true);
  m_Hidden.clear();
  for (const Ref<SceneObject>& o : m_Shown)
    if (o) o->SetActive(false);
  m_Shown.clear();
  if (ModeChoice* modes = m_KeptModes.Get()) modes->SetKeptUp(false);
  m_KeptModes = {};
  for (const ReplacedText& r : m_Replaced)
    if (r.text) r.text->text = r.original;
  m_Replaced.clear();
}

}  // namespace pf
