#pragma once
// Switches the start UI between its tap-to-start panel and its countdown
// panel and sets the countdown text. Scene content calls these operations.

#include <string>

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class SceneObject;
class Text;

class StartLevelUI : public Component {
  PF_COMPONENT(StartLevelUI)
 public:
  Ref<SceneObject> tapToStartMenu;  // the tap-to-start panel
  Ref<SceneObject> countDownMenu;   // the countdown panel
  Ref<Text> countDownText;          // the countdown's number
  Ref<Text> nameField;              // not read by any operation

  void InitCountDownMenu();
  void SetCountDownText(const std::string& text);
  void InitTapToStartMenu();
  void InitStartGame();
  void SetNameText(const std::string& name);
};

}  // namespace pf
