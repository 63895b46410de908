/*
 * Turns pointer input into clicks. A press that lands on the interactable button arms it, and a
 * release that still finds it topmost and interactable fires. A click then runs in a fixed order:
 * the class-wide event, the bound onClick, and last the handlers added in code, oldest first.
 */
#include <algorithm>

#include "core/channel_registry.h"
#include "core/class_state.h"
#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "core/ui/ui.h"

namespace pf {

PF_REGISTER_COMPONENT(Button, Component) {
  PF_FIELD(interactable);
  PF_FIELD(onClick);
  PF_METHOD(Click);
}

Event<Button&> Button::OnAnyClick;
PF_REGISTER_CHANNEL(Button, OnAnyClick)
void Button::ResetClassState() { OnAnyClick.Clear(); }
PF_REGISTER_CLASS_STATE(Button)

int Button::AddClickHandler(ClickHandler handler) {
  int id = m_NextId++;
  m_Handlers.push_back({id, std::move(handler)});
  return id;
}

void Button::RemoveClickHandler(int id) {
  m_Handlers.erase(
      std::remove_if(m_Handlers.begin(), m_Handlers.end(), [id](const Handler& h) { return h.id == id; }),
      m_Handlers.end());
}

void Button::RemoveAllClickHandlers() { m_Handlers.clear(); }

void Button::Click() {
  World& world = Owner().GetWorld();
  Ref<Button> self(this);
  if (OnAnyClick.HasSubscribers()) OnAnyClick.Raise(*this);
  if (!self) return;
  world.Guard(*this, "OnClick", [&] { onClick.Invoke(); });
  // A snapshot: handlers may add or remove handlers (or destroy the button's
  // object, which only takes effect at the end of the frame).
  std::vector<Handler> handlers = m_Handlers;
  // A handler removed by an earlier one still runs in this click; one added now waits for the
  // next.
  for (Handler& h : handlers) {
    if (!self) return;
    if (!h.fn) continue;
    world.Guard(*this, "OnClick", [&] { h.fn(); });
  }
}

// Down is handled before up, so a press and release reported in the same call still click.
void Button::ArmOrClick(bool wentDown, bool wentUp, bool topmostUnderPointer) {
  if (wentDown && topmostUnderPointer && interactable) m_Pressed = true;
  if (wentUp) {
    bool click = m_Pressed && topmostUnderPointer && interactable;
    m_Pressed = false;
    if (click) Click();
  }
}

// Drops a held press, so a release after re-enabling does not click.
void Button::OnDisable() { m_Pressed = false; }

}  // namespace pf
