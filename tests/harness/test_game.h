#pragma once
// A small game for tests: a headless engine with the standard systems, a
// fresh data folder, scripted input, and captures of log lines, errors,
// analytics events and haptic requests. Class-level game state (every class
// registered in core/class_state.h) is reset when a TestGame is made and
// when it goes.
//
//   TestGame game;
//   game.LoadSceneJson(R"({"objects": [...]})");
//   game.Tap({540, 960});
//   game.RunFrames(3);
//   EXPECT_FALSE(game.Find("StartPanel")->ActiveSelf());

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "core/math/vector.h"
#include "core/object/world.h"
#include "core/services/services.h"
#include "engine/runtime/engine.h"

namespace pf {
class AssetDatabase;
struct ScriptedInput;
}  // namespace pf

namespace pf::test {

struct TestGameOptions {
  bool physics = true;  // 2D and 3D worlds
  bool ui = true;       // button clicks
  bool render = true;   // headless visibility pass
  // Frames drawn for real (captures work) into an offscreen GL context of
  // the screen's size, as a window would draw them. Check HasGpu().
  bool gpu = false;
  bool services = true;     // store, analytics, haptics in a temp data folder
  std::string assetsDir;    // empty: the source tree's assets
  std::string dataDir;      // empty: a new temporary folder (removed afterwards)
  bool loadProject = true;  // read assets/project.json (else defaults + the test layers)
  uint64_t seed = 1;
  int screenWidth = 1080;
  int screenHeight = 1920;
};

// The class-level game state (every class registered in core/class_state.h)
// and the time scale as a fresh run finds them; for fixtures that run
// without a TestGame, or that change the state outside one.
void ResetClassState();

// No physics, UI, drawing or services: the runtime alone, for tests of the
// lifecycle, tasks, events and loading.
TestGameOptions BareGameOptions(std::string assetsDir = {});

class TestGame {
 public:
  explicit TestGame(TestGameOptions options = {});
  ~TestGame();
  TestGame(const TestGame&) = delete;
  TestGame& operator=(const TestGame&) = delete;

  Engine& GetEngine() { return *m_Engine; }
  World& GetWorld() { return m_Engine->GetWorld(); }
  AssetDatabase& Assets() { return *m_Assets; }

  // Builds a scene from JSON text right now (as a single-mode load: the
  // scene-loaded event is raised). Returns false and records the load errors.
  bool LoadSceneJson(std::string_view json, const std::string& name = "TestScene");
  // Loads a scene of the assets folder right now.
  bool LoadScene(const std::string& name);
  const std::vector<std::string>& LoadErrors() const { return m_LoadErrors; }

  SceneObject* Find(std::string_view name) const;  // first active object of that name
  template <class T>
  T* FindComponent(std::string_view objectName) const {
    SceneObject* o = Find(objectName);
    return o ? o->GetComponent<T>() : nullptr;
  }

  // Objects built in code: not in play until Activate.
  SceneObject& MakeObject(std::string name, SceneObject* parent = nullptr);
  template <class T>
  T& Add(SceneObject& o) {
    return *o.AddComponent<T>();
  }
  void Activate(SceneObject& o) { GetWorld().ActivateTree(o); }

  void RunFrames(int n = 1);
  void RunSeconds(float seconds);  // at the fixed 1/60 s frame
  // Runs frames until `done` holds or `maxFrames` ran; returns whether it held.
  template <class F>
  bool RunUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      RunFrames(1);
    }
    return done();
  }

  // Pointer and keys for the next frame (screen pixels, origin bottom-left).
  void PointerDown(Vec2 screen);
  void PointerMove(Vec2 screen);
  void PointerUp();
  void Tap(Vec2 screen);  // down in the next frame, up in the one after
  void Key(const char* keyName);
  ScriptedInput& Input() { return *m_Input; }

  // The game's lines and warnings. Tests read the state a line speaks of;
  // the texts themselves are pinned once, in tests/app/log_texts_test.cpp.
  LogCapture& Logs() { return *m_Logs; }
  const std::vector<std::string>& Errors() const { return m_Errors; }
  const std::vector<AnalyticsEvent>& AnalyticsEvents() const;
  const std::vector<HapticPattern>& HapticRequests() const;
  const std::string& DataDir() const { return m_DataDir; }
  // With `gpu`: whether frames are drawn (false on a machine without GL).
  bool HasGpu() const { return m_HasGpu; }

 private:
  TestGameOptions m_Options;
  std::unique_ptr<AssetDatabase> m_Assets;
  std::unique_ptr<Engine> m_Engine;
  std::shared_ptr<ScriptedInput> m_Input;
  std::unique_ptr<LogCapture> m_Logs;
  std::vector<std::string> m_Errors;
  std::vector<std::string> m_LoadErrors;
  int m_ErrorSink = 0;
  std::string m_DataDir;
  bool m_OwnsDataDir = false;
  bool m_HasGpu = false;
  mutable std::vector<AnalyticsEvent> m_AnalyticsCopy;
  mutable std::vector<HapticPattern> m_HapticsCopy;
};

}  // namespace pf::test
