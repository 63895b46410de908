// The engine's sound on tiny sound folders: the recording follows the frame
// clock, the mixer's limits and mute hold, and a machine or build without a
// sound device runs silent and muted with nothing on the error channel.
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/audio/audio.h"
#include "core/fields/type_builder.h"
#include "core/time.h"
#include "engine/audio/mix_recording.h"
#include "engine/runtime/system_factories.h"
#include "harness/temp_folder.h"
#include "harness/test_game.h"

namespace pf {

// Starts "Tick" from its per-frame update in frame `frame`, as a game
// component starts a sound.
class TickOnFrame : public Component {
  PF_COMPONENT(TickOnFrame)
 public:
  int frame = 1;
  void Update() override {
    if (Time::FrameCount() == frame) Audio::Play("Tick");
  }
};
PF_REGISTER_COMPONENT(TickOnFrame, Component) {}

namespace {

// A WAV file of `samples` (mono, 16-bit) at `rate`.
std::string Wav(const std::vector<int16_t>& samples, int rate) {
  std::vector<uint8_t> bytes = EncodeWav(samples, rate);
  return std::string(bytes.begin(), bytes.end());
}

// A "Tick": 100 samples at half scale, at the mix rate.
std::vector<int16_t> Tick() { return std::vector<int16_t>(100, 16384); }

class AudioSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteFile(m_Sounds / "Tick.wav", Wav(Tick(), kMixRate)); }

  AudioSystem& Start(bool record, bool device = false) {
    game = std::make_unique<test::TestGame>(test::BareGameOptions());
    game->GetEngine().AddSystem(CreateAudioSystem({m_Sounds.Path(), device, record}));
    return *game->GetWorld().Find<AudioSystem>();
  }
  // Index of the first sample above `threshold`, or -1.
  static long FirstLoud(const std::vector<int16_t>& s, int threshold = 1000) {
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] > threshold || s[i] < -threshold) return static_cast<long>(i);
    return -1;
  }

  test::TempFolder m_Sounds;
  std::unique_ptr<test::TestGame> game;
};

TEST_F(AudioSystemTest, ASoundStartedInFrameNBeginsAtTheSampleWhereFrameNBegan) {
  for (int frame : {1, 2, 30}) {
    SCOPED_TRACE(frame);
    AudioSystem& audio = Start(true);
    std::vector<int64_t> started;
    Audio::OnStarted.Subscribe(
        [](void* list, const SoundStart& s) { static_cast<std::vector<int64_t>*>(list)->push_back(s.frame); },
        &started);
    SceneObject& o = game->MakeObject("Ticker");
    game->Add<TickOnFrame>(o).frame = frame;
    game->Activate(o);
    game->RunFrames(frame + 2);
    const std::vector<int16_t>& samples = audio.Recording()->Samples();
    // 1/60 s frames at 44,100 samples a second: 735 a frame.
    EXPECT_EQ(samples.size(), static_cast<size_t>(frame + 2) * 735);
    EXPECT_EQ(FirstLoud(samples), (frame - 1) * 735);
    EXPECT_EQ(started, std::vector<int64_t>{frame});
    game.reset();
  }
}

TEST_F(AudioSystemTest, TheWrittenRecordingIsAWavOfTheMixAtTheMixRate) {
  AudioSystem& audio = Start(true);
  Audio::Play("Tick");
  game->RunFrames(2);
  std::string why;
  ASSERT_TRUE(audio.WriteRecording(m_Sounds / "out.wav", why)) << why;
  std::string bytes = test::ReadFile(m_Sounds / "out.wav");
  ASSERT_EQ(bytes.size(), 44u + 2 * 735 * 2);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 4), "WAVE");
  // Read back through the engine's own decoder: the tick is there.
  SoundBank bank;
  ASSERT_TRUE(bank.Add("out", std::vector<unsigned char>(bytes.begin(), bytes.end()), why)) << why;
  EXPECT_NEAR(bank.Find("out")->samples[50], 0.5f, 0.01f);
  EXPECT_NEAR(bank.Find("out")->samples[200], 0.0f, 0.001f);
  // A folder where the file should be: refused with the reason, nothing replaced.
  EXPECT_FALSE(audio.WriteRecording(m_Sounds.Path(), why));
  EXPECT_FALSE(why.empty());
}

TEST_F(AudioSystemTest, PitchChangesTheRateAndVolumeTheLevel) {
  struct Case {
    float volume, pitch;
    long loudSamples;  // samples of the tick above a quarter of its level
  };
  for (Case c : {Case{1, 1, 100}, Case{1, 2, 50}, Case{1, 0.5f, 200}, Case{0.3f, 1, 0}}) {
    SCOPED_TRACE(c.pitch);
    AudioSystem& audio = Start(true);
    Audio::Play("Tick", c.volume, c.pitch);
    game->RunFrames(1);
    long loud = 0;
    for (int16_t s : audio.Recording()->Samples()) loud += s > 4096 + 2048 ? 1 : 0;
    EXPECT_NEAR(loud, c.loudSamples, 2);
    game.reset();
  }
}

TEST_F(AudioSystemTest, MutingSilencesTheMixWithoutStoppingWhatPlays) {
  test::WriteFile(m_Sounds / "Hum.wav", Wav(std::vector<int16_t>(kMixRate, 8000), kMixRate));  // one second
  AudioSystem& audio = Start(true);
  Audio::Play("Hum");
  game->RunFrames(10);
  Audio::SetMuted(true);
  EXPECT_TRUE(Audio::IsMuted());
  game->RunFrames(10);
  Audio::SetMuted(false);
  game->RunFrames(10);
  const std::vector<int16_t>& s = audio.Recording()->Samples();
  ASSERT_EQ(s.size(), 30u * 735);
  EXPECT_GT(s[5 * 735], 7000);
  EXPECT_EQ(s[15 * 735], 0);
  EXPECT_GT(s[25 * 735], 7000);  // the same sound, heard again
}

TEST_F(AudioSystemTest, EffectsBeyondTheVoicesAtOnceAreDropped) {
  AudioSystem& audio = Start(true);
  for (size_t i = 0; i < VoiceMixer::kEffectVoices + 5; ++i) Audio::Play("Tick", 0.01f);
  game->RunFrames(1);
  // Each voice adds a hundredth of half scale (about 164).
  EXPECT_NEAR(audio.Recording()->Samples()[10], VoiceMixer::kEffectVoices * 163.84, 2.0);
}

TEST_F(AudioSystemTest, MusicLoopsAndTheSameMusicAgainPlaysOn) {
  std::vector<int16_t> ramp(1000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(20 * i);
  test::WriteFile(m_Sounds / "Loop.wav", Wav(ramp, kMixRate));
  AudioSystem& audio = Start(true);
  int starts = 0;
  Audio::OnStarted.Subscribe([](void* n, const SoundStart&) { ++*static_cast<int*>(n); }, &starts);
  Audio::PlayMusic("Loop", 1);
  game->RunFrames(1);
  Audio::PlayMusic("Loop", 1);  // keeps its place
  game->RunFrames(1);
  const std::vector<int16_t>& s = audio.Recording()->Samples();
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(s[1000 + 10], s[10], 2);  // the second pass of the loop
  EXPECT_NEAR(s[735 + 10], s[(735 + 10) % 1000], 2);
  Audio::StopMusic();
  game->RunFrames(1);
  EXPECT_EQ(audio.Recording()->Samples().back(), 0);
}

TEST_F(AudioSystemTest, WithoutADeviceOrARecordingTheGameIsMutedAndSaysNoError) {
  struct Case {
    const char* name;
    const char* driver;  // SDL_AUDIODRIVER, or null: a headless run (no device asked for)
  };
  for (Case c : {Case{"headless", nullptr}, Case{"no such driver", "pf-no-such-driver"}}) {
    SCOPED_TRACE(c.name);
    if (c.driver) setenv("SDL_AUDIODRIVER", c.driver, 1);
    AudioSystem& audio = Start(false, c.driver != nullptr);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_FALSE(Audio::HasOutput());
    EXPECT_TRUE(Audio::IsMuted());
    EXPECT_FALSE(Audio::PlayerMuted()) << "the player's own choice is left as it was";
    Audio::Play("Tick");
    game->RunFrames(2);
    EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
    EXPECT_TRUE(game->Logs().Contains("the game starts muted"));
    game.reset();
  }
}

TEST_F(AudioSystemTest, OnADeviceTheMixerPlaysTheEffects) {
  // SDL's "dummy" driver is a device that plays into nothing: the mixer's
  // whole path runs on any machine.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioSystem& audio = Start(false, true);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(audio.HasDevice(), LiveOutputBuilt());
  if (!LiveOutputBuilt()) return;  // a build without the mixer: checked above, silent
  EXPECT_TRUE(Audio::HasOutput());
  EXPECT_FALSE(Audio::IsMuted());
  Audio::PlayMusic("Tick", 0.5f);
  Audio::Play("Tick", 1, 1.5f);
  Audio::Play("Tick");
  game->RunFrames(1);
  EXPECT_TRUE(game->Errors().empty());
  game.reset();  // closes the device
}

TEST_F(AudioSystemTest, ABrokenOrUnknownSoundIsReportedOnceByNameAndTheRestPlay) {
  test::WriteFile(m_Sounds / "Broken.wav", "RIFF, but not really");
  AudioSystem& audio = Start(true);
  ASSERT_EQ(game->Errors().size(), 1u);
  EXPECT_NE(game->Errors()[0].find("Broken.wav"), std::string::npos) << game->Errors()[0];
  EXPECT_EQ(audio.Bank().Count(), 1u);
  Audio::Play("Missing");
  Audio::Play("Missing");
  Audio::Play("Tick");
  game->RunFrames(1);
  ASSERT_EQ(game->Errors().size(), 2u);
  EXPECT_NE(game->Errors()[1].find("\"Missing\""), std::string::npos) << game->Errors()[1];
  EXPECT_EQ(FirstLoud(audio.Recording()->Samples()), 0);
}

TEST(SoundBank, DecodesOtherRatesAndChannelsIntoMonoAtTheMixRate) {
  // 22,050 Hz stereo, left at half scale, right silent: 0.25 mono, twice as long.
  std::vector<uint8_t> bytes = EncodeWav(std::vector<int16_t>(200, 0), 22050);
  // Rewrite the header as stereo (100 frames of two channels).
  bytes[22] = 2;
  bytes[28] = static_cast<uint8_t>((22050 * 4) & 0xff);
  bytes[29] = static_cast<uint8_t>(((22050 * 4) >> 8) & 0xff);
  bytes[30] = static_cast<uint8_t>(((22050 * 4) >> 16) & 0xff);
  bytes[32] = 4;
  for (size_t i = 0; i < 100; ++i) {
    bytes[44 + 4 * i] = 0x00;
    bytes[44 + 4 * i + 1] = 0x40;
  }
  SoundBank bank;
  std::string why;
  ASSERT_TRUE(bank.Add("s", std::vector<unsigned char>(bytes.begin(), bytes.end()), why)) << why;
  const SoundData& s = *bank.Find("s");
  EXPECT_NEAR(static_cast<double>(s.samples.size()), 200.0, 4.0);
  EXPECT_NEAR(s.samples[100], 0.25f, 0.02f);
}

}  // namespace
}  // namespace pf
