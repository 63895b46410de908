/*
 * Each operation sets both panels outright, so the result does not depend on which one was
 * showing, and the operations can be called in any order.
 */
#include "flow/start_level_ui.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/ui/ui.h"

namespace pf {

PF_REGISTER_COMPONENT(StartLevelUI, Component) {
  PF_FIELD(tapToStartMenu);
  PF_FIELD(countDownMenu);
  PF_FIELD(countDownText);
  PF_FIELD(nameField);
  PF_METHOD(InitCountDownMenu);
  PF_METHOD(SetCountDownText);
  PF_METHOD(InitTapToStartMenu);
  PF_METHOD(InitStartGame);
  PF_METHOD(SetNameText);
}

// The panel references are used without a check, so the scene content must assign both.
void StartLevelUI::InitCountDownMenu() {
  tapToStartMenu->SetActive(false);
  countDownMenu->SetActive(true);
}

void StartLevelUI::SetCountDownText(const std::string& text) { countDownText->text = text; }

void StartLevelUI::InitTapToStartMenu() {
  tapToStartMenu->SetActive(true);
  countDownMenu->SetActive(false);
}

void StartLevelUI::InitStartGame() {
  tapToStartMenu->SetActive(false);
  countDownMenu->SetActive(false);
}

// The name is ignored, and nameField keeps its text.
void StartLevelUI::SetNameText(const std::string& name) { (void)name; }

}  // namespace pf
