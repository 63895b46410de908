// The SDL2 input back end: drains SDL's event queue at the start of every
// frame and routes mouse, touch and keyboard events into the frame's input
// state. The window is the renderer's; this system only needs SDL's event
// subsystem, which it starts itself when nobody has.

#include <SDL.h>

#include "core/input.h"
#include "core/log.h"
#include "core/render/camera.h"
#include "engine/input/device_input_router.h"
#include "engine/input/sdl_key_map.h"
#include "engine/input/sdl_window_events.h"
#include "engine/runtime/system_factories.h"

namespace pf {
namespace {

class SdlInputSystem final : public EngineSystem {
 public:
  const char* Name() const override { return "SdlInput"; }

  void Init(Engine& engine) override {
    m_Engine = &engine;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
      ReportError(std::string("input: SDL events could not be started: ") + SDL_GetError());
      return;
    }
    m_EventsStarted = true;
  }

  void Shutdown() override {
    if (m_EventsStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    m_EventsStarted = false;
  }

  void PollInput() override {
    m_Router.SetScreenSize(Screen::Width(), Screen::Height());
    m_Router.BeginFrame();
    if (m_EventsStarted) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) RouteEvent(event);
    }
    GetInputState() = m_Router.State();
  }

 private:
  static void WindowSize(Uint32 windowId, int& w, int& h) {
    w = h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
  }

  void RouteEvent(const SDL_Event& e) {
    if (ApplyWindowEvent(e, m_Engine)) return;
    int w = 0, h = 0;
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches also arrive as synthetic mouse events; the finger events
        // carry them already.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        WindowSize(e.button.windowID, w, h);
        m_Router.MouseButton(e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x),
                             static_cast<float>(e.button.y), w, h);
        return;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        WindowSize(e.motion.windowID, w, h);
        m_Router.MouseMotion(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), w, h);
        return;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // mouse posing as a finger
        if (e.type == SDL_FINGERDOWN)
          m_Router.FingerDown(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
        else if (e.type == SDL_FINGERMOTION)
          m_Router.FingerMotion(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
        else
          m_Router.FingerUp(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
        return;
      case SDL_KEYDOWN:
        if (e.key.repeat) return;
        m_Router.KeyDown(KeyFromSdl(e.key.keysym.scancode, e.key.keysym.sym));
        return;
      case SDL_KEYUP:
        m_Router.KeyUp(KeyFromSdl(e.key.keysym.scancode, e.key.keysym.sym));
        return;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) m_Router.FocusLost();
        return;
      default:
        return;
    }
  }

  DeviceInputRouter m_Router;
  bool m_EventsStarted = false;
  Engine* m_Engine = nullptr;
};

}  // namespace

std::unique_ptr<EngineSystem> CreateSdlInputSystem() { return std::make_unique<SdlInputSystem>(); }

}  // namespace pf
