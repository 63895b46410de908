/*
 * Gathers what happens during a run in memory and turns it into JSON on request. Between Attach
 * and Detach, scene loads, started sounds and error lines arrive through callbacks and are
 * appended to the report's members; level ends, bot rows and extra fields are added by direct
 * calls. ToJson reads those members without changing them, so it can be called more than once, and
 * Write dumps its result to a file.
 */
#include "app/run_report.h"

#include <cstdio>

#include "core/log.h"
#include "core/object/world.h"
#include "core/scene.h"
#include "engine/assets/regular_file.h"

namespace pf {
namespace {

// An empty optional becomes JSON null, so its key stays in the row and a missing moment cannot be
// mistaken for 0.
template <class T>
nlohmann::json OrNull(const std::optional<T>& v) {
  return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

}  // namespace

void RunReport::OnSceneLoaded(void* self, const Scene& scene, LoadSceneMode) {
  static_cast<RunReport*>(self)->m_Scenes.push_back(scene.name);
}

void RunReport::OnSoundStarted(void* self, const SoundStart& sound) {
  auto* report = static_cast<RunReport*>(self);
  // With 20000 sounds stored, the next one just raises m_SoundsOmitted to 1, which bounds the
  // memory this list takes.
  if (report->m_Sounds.size() < kMaxSounds)
    report->m_Sounds.push_back({std::string(sound.name), sound.frame});
  else
    ++report->m_SoundsOmitted;
}

// The callbacks hold this report's address, so it must neither move nor be destroyed before
// Detach, which needs the same world.
void RunReport::Attach(World& world) {
  world.SceneLoadedEvent().Subscribe(&RunReport::OnSceneLoaded, this);
  Audio::OnStarted.Subscribe(&RunReport::OnSoundStarted, this);
  m_ErrorSink = AddErrorSink([this](const std::string& line) { m_Errors.Add(line); });
}

void RunReport::Detach(World& world) {
  world.SceneLoadedEvent().Unsubscribe(&RunReport::OnSceneLoaded, this);
  Audio::OnStarted.Unsubscribe(&RunReport::OnSoundStarted, this);
  RemoveErrorSink(m_ErrorSink);
}

nlohmann::json RunReport::ToJson() const {
  // Extra fields go in first, so a fixed key set below replaces an extra of the same name.
  nlohmann::json j = m_Extra;
  j["frames"] = m_Frames;
  j["scenes"] = m_Scenes;
  // An explicit array makes an empty list come out as [], where a default json value would be
  // null.
  nlohmann::json ends = nlohmann::json::array();
  for (const LevelEnd& e : m_LevelEnds)
    ends.push_back(
        {{"scene", e.scene}, {"win", e.win}, {"count", e.count}, {"frame", e.frame}, {"stars", e.stars}});
  j["levelEnds"] = ends;
  nlohmann::json errors = nlohmann::json::array();
  for (const ErrorTally::Entry& e : m_Errors.Entries())
    errors.push_back({{"line", e.line}, {"count", e.count}});
  j["errors"] = errors;
  nlohmann::json sounds = nlohmann::json::array();
  for (const SoundStarted& s : m_Sounds) sounds.push_back({{"name", s.name}, {"frame", s.frame}});
  j["sounds"] = sounds;
  if (m_SoundsOmitted > 0) j["soundsOmitted"] = m_SoundsOmitted;
  if (!m_Autoplay.empty()) {
    nlohmann::json rows = nlohmann::json::array();
    for (const AutoplayRow& r : m_Autoplay)
      rows.push_back({{"level", r.level},
                      {"scene", r.scene},
                      {"bot", r.bot},
                      {"won", r.won},
                      {"count", r.count},
                      {"shots", r.shots},
                      {"frames", r.frames},
                      {"falseLossFrames", r.falseLossFrames},
                      {"stars", r.stars},
                      {"countAtWinPanel", OrNull(r.countAtWinPanel)},
                      {"winPanelOnSettledBoard", r.winPanelOnSettledBoard},
                      {"losePanelAfterSettle", OrNull(r.losePanelAfterSettle)},
                      {"panelAfterLastShot", OrNull(r.panelAfterLastShot)},
                      {"panelAfterSettle", OrNull(r.panelAfterSettle)}});
    j["autoplay"] = rows;
  }
  return j;
}

bool RunReport::Write(const std::string& path) const {
  std::string why;
  return Write(path, why);
}

bool RunReport::Write(const std::string& path, std::string& why) const {
  // Error lines may quote bytes of a broken file: never let them stop the
  // report (invalid UTF-8 is replaced, not thrown). The file is replaced
  // whole or not at all.
  std::string text = ToJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  return ReplaceFileContents(path, text, why);
}

}  // namespace pf
