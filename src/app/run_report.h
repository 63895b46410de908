#pragma once
// The JSON report a run writes with --report: frames, scenes in load order,
// every level end, every line of the engine's error channel (repeats folded
// into one entry with a count), and whatever
// the bots played (the "autoplay" table, only when a bot ran).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/audio/audio.h"
#include "core/log.h"
#include "core/scene.h"

namespace pf {

class World;

// One level played by a bot (--autoplay).
struct AutoplayRow {
  int level = 0;
  std::string scene;
  std::string bot;
  bool won = false;
  int count = 0;
  int shots = 0;
  long long frames = 0;
  bool finished = false;  // the bot pressed an end-panel button
  // Frames the lose panel showed in a run that ended won (0 when lost).
  long long falseLossFrames = 0;
  int stars = 0;  // the stars the level earned (0 when lost)
  // When the outcome showed (BotResult): the count at the win panel and
  // whether the board had settled then; seconds from the settled board to
  // the lose panel; and, for either panel, seconds from the last shot and
  // from the settled board. Empty where the run had no such moment.
  std::optional<int> countAtWinPanel;
  bool winPanelOnSettledBoard = false;
  std::optional<double> losePanelAfterSettle;
  std::optional<double> panelAfterLastShot;
  std::optional<double> panelAfterSettle;
};

// One sound the game started (effects and music; heard or muted).
struct SoundStarted {
  std::string name;
  long long frame = 0;
};

struct LevelEnd {
  std::string scene;
  bool win = false;
  int count = 0;
  long long frame = 0;
  // The stars a won level earned: raised while the last pearls land, until
  // the next scene.
  int stars = 0;
};

class RunReport {
 public:
  void Attach(World& world);
  void Detach(World& world);
  void SetFrames(long long frames) { m_Frames = frames; }
  void AddLevelEnd(LevelEnd e) { m_LevelEnds.push_back(std::move(e)); }
  const std::vector<LevelEnd>& LevelEnds() const { return m_LevelEnds; }
  std::vector<LevelEnd>& LevelEnds() { return m_LevelEnds; }
  void AddAutoplay(AutoplayRow row) { m_Autoplay.push_back(std::move(row)); }
  const std::vector<AutoplayRow>& Autoplay() const { return m_Autoplay; }
  nlohmann::json& Extra() { return m_Extra; }
  const std::vector<SoundStarted>& Sounds() const { return m_Sounds; }
  // Error occurrences reported while attached (repeats included).
  size_t ErrorCount() const { return static_cast<size_t>(m_Errors.Total()); }
  nlohmann::json ToJson() const;
  bool Write(const std::string& path) const;
  // As Write; `why` says what went wrong.
  bool Write(const std::string& path, std::string& why) const;

 private:
  long long m_Frames = 0;
  std::vector<std::string> m_Scenes;
  std::vector<LevelEnd> m_LevelEnds;
  std::vector<AutoplayRow> m_Autoplay;
  ErrorTally m_Errors;  // "errors": each line once, with its count
  nlohmann::json m_Extra = nlohmann::json::object();
  int m_ErrorSink = 0;
  // "sounds": each sound started, in order; a very long run keeps the first
  // kMaxSounds and counts the rest in "soundsOmitted".
  static constexpr size_t kMaxSounds = 20000;
  std::vector<SoundStarted> m_Sounds;
  long long m_SoundsOmitted = 0;
  static void OnSceneLoaded(void* self, const Scene& scene, LoadSceneMode mode);
  static void OnSoundStarted(void* self, const SoundStart& sound);
};

}  // namespace pf
