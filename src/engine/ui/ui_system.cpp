// The UI system: turns the frame's pointer into button clicks (step 4 of the
// frame). A click is the primary pointer going down over a button and coming
// up over the same button; only the topmost interactable button under the
// pointer takes a press. The pointer is not consumed, but each press is
// noted as having begun over a button or not (PressBeganOnButton).

#include <vector>

#include "core/input.h"
#include "core/object/world.h"
#include "core/ui/ui.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system_factories.h"

namespace pf {
namespace {

class UISystem : public EngineSystem {
 public:
  const char* Name() const override { return "UI"; }

  void Init(Engine& engine) override {
    m_World = &engine.GetWorld();
    m_Scratch.reserve(256);
  }

  void DeliverClicks() override {
    bool down = Input::PointerDown();
    bool up = Input::PointerUp();
    if (!down && !up) return;
    if (!m_World) return;
    Vec2 pos = Input::PointerPosition();
    Button* over = FindButtonAt(*m_World, pos, m_Scratch);
    if (down) {
      m_PressOnButton = over != nullptr;
      if (Button* previous = m_Pressed.Get()) previous->ArmOrClick(false, true, false);  // lost release
      m_Pressed = {};
      if (over) {
        over->ArmOrClick(true, false, true);
        if (over->IsPressed()) m_Pressed = over;
      }
    }
    if (up) {
      Button* pressed = m_Pressed.Get();
      m_Pressed = {};
      // The button's own test decides: clicked only when released over it.
      if (pressed) pressed->ArmOrClick(false, true, pressed == over);
    }
  }

  bool PressOnButton() const { return m_PressOnButton; }

 private:
  std::vector<RectTransform*> m_Scratch;
  Ref<Button> m_Pressed;
  World* m_World = nullptr;
  bool m_PressOnButton = false;
};

}  // namespace

bool PressBeganOnButton(const World& world) {
  const UISystem* ui = world.Find<UISystem>();
  return ui && ui->PressOnButton();
}

std::unique_ptr<EngineSystem> CreateUISystem() { return std::make_unique<UISystem>(); }

}  // namespace pf
