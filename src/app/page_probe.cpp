// What the page (and the browser tests) can ask of the running game, and
// tell it: the game's state as one JSON line, and the page's visibility.
// Browser build only; the functions are exported to the page's script.
#if defined(__EMSCRIPTEN__)

#include <emscripten.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/level_end_watch.h"
#include "app/page_loop.h"
#include "core/object/world.h"
#include "core/physics/physics3d.h"
#include "core/render/camera.h"
#include "core/render/renderer.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "core/time.h"
#include "flow/save.h"
#include "flow/ui_manager.h"
#include "shooter/controller.h"
#include "targets/boba_cup.h"

namespace {

using namespace pf;

// A cup as the player sees it: where its drawn middle is on the screen
// (pixels, origin bottom-left), whether it was hit, and whether the aiming
// ray through that point reaches it first (nothing in front).
nlohmann::json Cups(const LayerMask& mask) {
  nlohmann::json out = nlohmann::json::array();
  Camera* cam = Camera::Main();
  if (!cam) return out;
  std::vector<SceneObject*> cups;
  FindAllWithTag("Cup", cups);
  for (SceneObject* o : cups) {
    BobaCup* cup = o->GetComponent<BobaCup>();
    if (!cup) continue;
    MeshRenderer* mesh = cup->c_MeshRenderer.Get();
    if (!mesh) mesh = o->GetComponentInChildren<MeshRenderer>();
    Vec3 middle = o->GetTransform().Position();
    if (mesh) {
      Vec3 center, half;
      mesh->LocalBounds(center, half);
      middle = mesh->Owner().GetTransform().TransformPoint(center);
    }
    Vec3 s = cam->WorldToScreenPoint(middle);
    bool reachable = false;
    if (s.z > 0) {
      RaycastHit hit;
      Ray ray = cam->ScreenPointToRay({s.x, s.y, 0});
      reachable =
          Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(), mask) && hit.collider &&
          (&hit.collider->Owner() == o || hit.collider->Owner().GetTransform().IsChildOf(o->GetTransform()));
    }
    out.push_back({{"x", s.x}, {"y", s.y}, {"hit", cup->m_Hit}, {"reachable", reachable}});
  }
  return out;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* pf_page_state() {
  static std::string text;
  SceneObject* controllerObject = FindWithTag("Controller");
  Controller* controller = controllerObject ? controllerObject->GetComponent<Controller>() : nullptr;
  nlohmann::json state = {
      {"frame", Time::FrameCount()},
      {"scene", SceneManager::GetActiveScene().name},
      {"paused", UIManager::s_IsPaused},
      {"levelOver", UIManager::s_IsLevelOver},
      {"result", LevelEndWatch::CurrentResult()},
      {"count", LevelEndWatch::CollectorCount()},
      {"shots", controller ? controller->GetShotCount() : -1},
      {"width", Screen::Width()},
      {"height", Screen::Height()},
      {"cups", Cups(controller ? controller->c_LayerMask : LayerMask::All())},
      {"level", KeyValueStore::GetInt(Save::levelKey, 0)},
  };
  if (Vec2 button; EndPanelButtonPoint(button)) state["endButton"] = {{"x", button.x}, {"y", button.y}};
  text = state.dump();
  return text.c_str();
}

// The page was hidden (0) or shown again (1): hidden, the game stops
// drawing and stepping and its store is written (and so copied to
// IndexedDB); shown, it goes on where it stood.
EMSCRIPTEN_KEEPALIVE void pf_page_set_visible(int visible) {
  if (visible) {
    emscripten_resume_main_loop();
  } else {
    emscripten_pause_main_loop();
    KeyValueStore::Flush();
  }
}

// The game's own time per frame since the last call (see PageFrameTimes).
EMSCRIPTEN_KEEPALIVE const char* pf_page_frame_times() {
  static std::string text;
  PageFrameTimes t = TakePageFrameTimes();
  double n = t.frames > 0 ? static_cast<double>(t.frames) : 1;
  text = nlohmann::json{{"frames", t.frames},
                        {"frameMs", t.frameMs / n},
                        {"drawMs", t.drawMs / n},
                        {"logicMs", t.logicMs / n},
                        {"physicsMsAt60", t.physicsMsAt60 / n},
                        {"ownFrameMsAt60", (t.drawMs + t.logicMs + t.physicsMsAt60) / n}}
             .dump();
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void pf_page_store_flush() { KeyValueStore::Flush(); }
}

#endif
