/*
 * Turns the shot count into text and hands it to the HUD's animated display.
 */
#include "shooter/shot_ui.h"

#include <string>

#include "core/fields/type_builder.h"
#include "core/ui/ui.h"

namespace pf {

PF_REGISTER_COMPONENT(ShotUI, Component) { PF_FIELD(c_ShotText); }

void ShotUI::UpdateShots(int count) { c_ShotText->ShowText(std::to_string(count)); }

}  // namespace pf
