#pragma once
// One run of the engine: the systems the options ask for, the assets
// installed, the start scene loaded; frames run until a stop condition.

#include <functional>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/run_report.h"
#include "engine/runtime/engine.h"

namespace pf {

class AssetDatabase;
struct ScriptedInput;
class AudioSystem;
class RenderSystem;
class StatsOverlay;
class SceneFileWatch;

class Session {
 public:
  // `script` (may be null) drives the pointer instead of the device.
  Session(const AppOptions& options, AssetDatabase& assets, std::shared_ptr<ScriptedInput> script,
          uint64_t seed);
  ~Session();

  // Loads the start scene. Any scene of the build other than the boot scene
  // boots the game root first (the boot scene), then loads that scene at the
  // end of the first frame, in place of the stored level; the store is left
  // as it is. False when the scene (or the root it needs) cannot be built.
  bool Start(const std::string& scene);
  // Runs frames until `stop` says so, the window closes, a stop signal
  // comes (the frame in progress is finished) or `maxFrames` ran (-1: no
  // limit). Returns the frames run.
  long long Run(long long maxFrames, const std::function<bool()>& stop, RunReport* report);
  bool Capture(const std::string& path);
  // The run's mixed sound (with --audio-out); false with `why`.
  bool WriteAudio(const std::string& path, std::string& why);
  // Whether the run was asked to end: its window closed, or SIGINT/SIGTERM.
  bool Stopped() const;
  Engine& GetEngine() { return *m_Engine; }

 private:
  std::unique_ptr<Engine> m_Engine;
  RenderSystem* m_Render = nullptr;
  AudioSystem* m_Audio = nullptr;
  std::unique_ptr<StatsOverlay> m_Stats;
  std::unique_ptr<SceneFileWatch> m_Watch;  // --watch
  AssetDatabase& m_Assets;
};

}  // namespace pf
