// Level 1 played from the boot scene with scripted taps, its sound recorded
// as --audio-out records it: the run report lists the sounds started, and
// the written WAV holds them where their frames began.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_report.h"
#include "app/session.h"
#include "core/audio/audio.h"
#include "core/object/world.h"
#include "engine/audio/sound_bank.h"
#include "engine/input/scripted_input.h"
#include "harness/temp_folder.h"
#include "program_fixture.h"
#include "shooter/controller.h"
#include "sound/sound_cues.h"

namespace pf::test {
namespace {

// One tap on each of level 1's four cups, then two more at the middle.
const char* kTaps = R"(60 down 80 730
62 up
100 down 205 730
102 up
140 down 335 730
142 up
180 down 460 730
182 up
220 down 270 730
222 up
260 down 270 730
262 up
)";

class SoundPlaythrough : public ProgramFixture {
 protected:
  // Plays `scene` from the boot scene with `input` for `frames` frames,
  // recording its sound into `wav`; the run's report.
  nlohmann::json Play(const std::string& scene, const std::string& input, int frames,
                      const std::string& wav) {
    AppOptions opt;
    opt.headless = true;
    opt.audioOutFile = wav;
    InputScriptParse parsed = ParseInputScript(input, "taps");
    EXPECT_TRUE(parsed.ok) << parsed.error;
    RunReport report;
    Session session(opt, m_Assets, std::make_shared<ScriptedInput>(std::move(parsed.script)), 1);
    report.Attach(session.GetEngine().GetWorld());
    EXPECT_TRUE(session.Start(scene));
    report.SetFrames(session.Run(frames, nullptr, &report));
    std::string why;
    EXPECT_TRUE(session.WriteAudio(wav, why)) << why;
    report.Detach(session.GetEngine().GetWorld());
    return report.ToJson();
  }
};

TEST_F(SoundPlaythrough, ARunsWavIsNotSilentAndItsSoundsHoldTheShotTheHitAndTheWin) {
  TempFolder out;
  AppOptions opt;
  opt.audioOutFile = out / "run.wav";
  nlohmann::json j = Play(Project().startScene, kTaps, 600, opt.audioOutFile);

  std::map<std::string, long long> first;  // each sound's first frame
  for (const nlohmann::json& s : j["sounds"])
    first.emplace(s["name"].get<std::string>(), s["frame"].get<long long>());
  for (const char* name : {"Music", "Shot", "CupHit", "CupFall", "Pearl", "Win"})
    EXPECT_TRUE(first.count(name)) << name << " was not started: " << j["sounds"].dump();
  ASSERT_FALSE(j["levelEnds"].empty());
  EXPECT_TRUE(j["levelEnds"].back()["win"].get<bool>());
  // The shot leaves the straw after the hand's turn and a quarter second.
  EXPECT_GE(first["Shot"], 60 + 5 + 15);
  EXPECT_GT(first["CupHit"], first["Shot"]);
  EXPECT_GE(first["Win"], j["levelEnds"].back()["frame"].get<long long>());

  // The WAV, read back through the engine's decoder: 600 frames of 735
  // samples, not silent, and quiet before the first shot but for the music.
  std::string bytes = ReadFile(opt.audioOutFile);
  SoundBank bank;
  std::string why;
  ASSERT_TRUE(bank.Add("run", std::vector<unsigned char>(bytes.begin(), bytes.end()), why)) << why;
  const std::vector<float>& s = bank.Find("run")->samples;
  ASSERT_EQ(s.size(), 600u * 735);
  auto rms = [&](long long fromFrame, long long frames) {
    double sum = 0;
    const size_t a = static_cast<size_t>(fromFrame - 1) * 735, n = static_cast<size_t>(frames) * 735;
    for (size_t i = a; i < a + n; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(n));
  };
  const double music = rms(2, 60), shot = rms(first["Shot"], 4), whole = rms(1, 600);
  EXPECT_GT(whole, 0.02) << "the run is silent";
  EXPECT_GT(music, 0.003) << "the music loop is not heard";
  EXPECT_GT(shot, music * 1.5) << "the shot does not stand out of the music";
  const float peak =
      *std::max_element(s.begin(), s.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  EXPECT_LT(std::fabs(peak), 0.999f) << "the mix clips";
}

TEST_F(SoundPlaythrough, TheRunnerCourseSoundsItsPickupsKnockBacksAndFinish) {
  struct Case {
    const char* name;
    std::string input;
    int frames;
    std::vector<std::string> sounds;  // each started at least once
  };
  const Case cases[] = {
      // The runner bot's drag: around the barriers to the finish, then the
      // dance, and the win panel slides in (about 2.5 s after the line).
      {"drag",
       ReadFile(
           (std::filesystem::path(PF_SOURCE_ASSETS).parent_path() / "tests/app/runner_drag.input").string()),
       1320,
       {"Pickup", "Finish", "Win"}},
      // Held straight ahead: into a barrier.
      {"straight", "14 down 270 288\n", 900, {"Pickup", "Knockback"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder out;
    nlohmann::json j = Play("Runner", c.input, c.frames, out / "run.wav");
    std::vector<std::string> names;
    for (const nlohmann::json& s : j["sounds"]) names.push_back(s["name"]);
    for (const std::string& want : c.sounds)
      EXPECT_NE(std::find(names.begin(), names.end(), want), names.end())
          << want << ": " << j["sounds"].dump();
    EXPECT_TRUE(j["errors"].empty()) << j["errors"].dump();
  }
}

TEST_F(SoundPlaythrough, ThePressOnTheSoundButtonMutesAndFiresNoShot) {
  // PLAY, then the sound button under the LEVEL caption (540 x 960 window).
  InputScriptParse parsed = ParseInputScript("30 down 270 205\n32 up\n60 down 513 840\n62 up\n", "taps");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  TempFolder out;
  AppOptions opt;
  opt.headless = true;
  opt.audioOutFile = out / "run.wav";  // an output to mute
  Session session(opt, m_Assets, std::make_shared<ScriptedInput>(std::move(parsed.script)), 1);
  ASSERT_TRUE(session.Start(Project().startScene));
  session.Run(50, nullptr, nullptr);
  EXPECT_FALSE(UIManager::s_IsPaused) << "PLAY started the level";
  EXPECT_FALSE(Audio::IsMuted());
  session.Run(60, nullptr, nullptr);
  EXPECT_TRUE(Audio::PlayerMuted());
  EXPECT_EQ(KeyValueStore::GetInt(SoundCues::kMutedKey), 1);
  SceneObject* shooter = FindWithTag("Controller");
  ASSERT_NE(shooter, nullptr);
  EXPECT_EQ(shooter->GetComponent<Controller>()->GetShotCount(), 6);
}

}  // namespace
}  // namespace pf::test
