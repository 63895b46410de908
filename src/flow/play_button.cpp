/*
 * Connects the button on its own object to the hub tagged "Canvas", running each click through the
 * world's Guard.
 */
#include "flow/play_button.h"

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/ui/ui.h"
#include "flow/ui_manager.h"
#include "services/lookup.h"

namespace pf {

PF_REGISTER_COMPONENT(PlayButton, Component) { PF_METHOD(TaskOnClick); }

void PlayButton::OnStart() {
  thisButton = GetComponent<Button>();
  // The handler keeps a Ref and tests it, so a click after this component is gone does nothing.
  Ref<PlayButton> self = this;
  thisButton->AddClickHandler([self] {
    if (PlayButton* b = self.Get()) b->Owner().GetWorld().Guard(*b, "TaskOnClick", [b] { b->TaskOnClick(); });
  });
  canvas = &RequireComponentWithTag<UIManager>("Canvas");
}

void PlayButton::TaskOnClick() {
  Log("button clicked");
  canvas->UnpauseOnTap();
}

}  // namespace pf
