// The scripted input back end: the frame's pointer and keys come from a
// ScriptedInput (tests, `--input FILE`, bots). When a window exists, SDL's
// queue is still drained so the window answers quit and resize requests;
// device pointer and key events are ignored then.

#include <SDL.h>

#include "core/input.h"
#include "engine/input/input_frame_builder.h"
#include "engine/input/scripted_input.h"
#include "engine/input/sdl_window_events.h"
#include "engine/runtime/system_factories.h"

namespace pf {
namespace {

class ScriptedInputSystem final : public EngineSystem {
 public:
  explicit ScriptedInputSystem(std::shared_ptr<ScriptedInput> script)
      : m_Script(script ? std::move(script) : std::make_shared<ScriptedInput>()) {}

  const char* Name() const override { return "ScriptedInput"; }

  void Init(Engine& engine) override { m_Engine = &engine; }

  void PollInput() override {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) ApplyWindowEvent(event, m_Engine);
    }
    m_Frame.BeginFrame();
    while (const ScriptedEvent* e = m_Script->TakeDueEvent()) Apply(*e);
    m_Script->AdvanceFrame();
    GetInputState() = m_Frame.State();
  }

 private:
  void Apply(const ScriptedEvent& e) {
    switch (e.kind) {
      case ScriptedEventKind::Down:
        m_Frame.PointerPress(e.position);
        break;
      case ScriptedEventKind::Up:
        if (e.hasPosition)
          m_Frame.PointerRelease(e.position);
        else
          m_Frame.PointerRelease();
        break;
      case ScriptedEventKind::Move:
        m_Frame.PointerMove(e.position);
        break;
      case ScriptedEventKind::Key:
        m_Frame.KeyTap(e.key);
        break;
    }
  }

  std::shared_ptr<ScriptedInput> m_Script;
  InputFrameBuilder m_Frame;
  Engine* m_Engine = nullptr;
};

}  // namespace

std::unique_ptr<EngineSystem> CreateScriptedInputSystem(std::shared_ptr<ScriptedInput> script) {
  return std::make_unique<ScriptedInputSystem>(std::move(script));
}

}  // namespace pf
