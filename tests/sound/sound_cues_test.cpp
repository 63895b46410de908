// The game's sound cues on tiny scenes: which moment starts which sound,
// the pearls' rate-limited rising clinks, the panels' jingle and sting, and
// the sound button's mute, saved in the store and read back by the next run.
#include "sound/sound_cues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/audio/audio.h"
#include "core/services/services.h"
#include "core/time.h"
#include "core/ui/ui.h"
#include "engine/audio/audio_system.h"
#include "engine/runtime/system_factories.h"
#include "flow/ui_manager.h"
#include "harness/temp_folder.h"
#include "harness/test_game.h"
#include "sound/mute_toggle.h"

namespace pf::test {
namespace {

struct Started {
  std::string name;
  float pitch;
};

// The game root's sound pieces: SoundCues with a hub whose panels are plain
// objects, and the sound button with its note and its "off" mark.
const char* kRoot = R"({"objects": [
  {"name": "Root", "tag": "Canvas", "components": [
    {"type": "UIManager", "c_EndLevelWin": {"ref": "Win"}, "c_EndLevelLose": {"ref": "Lose"},
     "c_GameOver": {"ref": "Over"}},
    {"type": "SoundCues"}]},
  {"id": "Win", "name": "Win", "active": false}, {"id": "Lose", "name": "Lose", "active": false}, {"id": "Over", "name": "Over", "active": false},
  {"name": "Cup"}, {"name": "OtherCup"},
  {"name": "SoundButton", "components": [{"type": "Button"},
    {"type": "MuteToggle", "c_Icon": {"ref": "SoundIcon"}, "c_OffMark": {"ref": "SoundOff"}}]},
  {"id": "SoundIcon", "name": "SoundIcon", "components": [{"type": "Text", "text": "x"}]},
  {"id": "SoundOff", "name": "SoundOff", "active": false}
]})";

class SoundCuesTest : public ::testing::Test {
 protected:
  // `output`: a recording to play into (the game has an output); without
  // one the game has no sound device.
  void Start(bool output = true) {
    TestGameOptions o;
    o.physics = o.render = false;
    o.dataDir = m_Data.Path();
    game = std::make_unique<TestGame>(o);
    if (output)
      game->GetEngine().AddSystem(
          CreateAudioSystem({std::string(PF_SOURCE_ASSETS) + "/sounds", false, true}));
    Audio::OnStarted.Subscribe(
        [](void* self, const SoundStart& s) {
          static_cast<SoundCuesTest*>(self)->started.push_back({std::string(s.name), s.pitch});
        },
        this);
    ASSERT_TRUE(game->LoadSceneJson(kRoot)) << ::testing::PrintToString(game->LoadErrors());
    game->RunFrames(1);
  }
  void TearDown() override { game.reset(); }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Started& s : started)
      if (s.name != "Music") out.push_back(s.name);
    return out;
  }
  SceneObject& Object(const char* name) {
    for (SceneObject* o : game->GetWorld().Objects())
      if (o->Name() == name) return *o;
    throw std::runtime_error(name);
  }
  void PressSoundButton() {
    game->FindComponent<Button>("SoundButton")->Click();
    game->RunFrames(1);
  }

  TempFolder m_Data;
  std::unique_ptr<TestGame> game;
  std::vector<Started> started;
};

TEST_F(SoundCuesTest, TheMusicLoopStartsWithTheRootAndEachMomentStartsItsSound) {
  Start();
  ASSERT_FALSE(started.empty());
  EXPECT_EQ(started[0].name, "Music");
  SoundCues::Shot();
  SoundCues::Praise();
  SoundCues::Knockback();
  SoundCues::Finish();
  SoundCues::Multiplied(1);  // a gate that made no copies is quiet
  SoundCues::Multiplied(3);
  SoundCues::Star(0);
  SoundCues::Star(2);
  game->FindComponent<Button>("SoundButton")->Click();  // any button's click
  SoundCues::Pickup();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Shot", "Praise", "Knockback", "Finish", "Gate", "Star",
                                               "Star", "Button", "Pickup"}));
  EXPECT_FLOAT_EQ(started[started.size() - 3].pitch, std::pow(2.0f, 4.0f / 12));  // the third star, higher
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

TEST_F(SoundCuesTest, ACupFallsOnceButThunksAtEveryHit) {
  Start();
  SoundCues::CupHit(Object("Cup"));
  SoundCues::CupHit(Object("Cup"));
  SoundCues::CupHit(Object("OtherCup"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"CupHit", "CupFall", "CupHit", "CupHit", "CupFall"}));
}

TEST_F(SoundCuesTest, PearlClinksAreRateLimitedAndClimbAnOctaveToTheTarget) {
  Start();
  SoundCues& cues = *game->FindComponent<SoundCues>("Root");
  // A flood in one frame: one clink.
  for (int count = 1; count <= 10; ++count) SoundCues::PearlCounted(count, 100);
  EXPECT_EQ(cues.PearlClinks(), 1);
  // Real time, not game time: a hit pause does not hold the clinks back.
  Time::SetTimeScale(0);
  game->RunSeconds(cues.c_PearlInterval + 0.02f);
  SoundCues::PearlCounted(50, 100);
  SoundCues::PearlCounted(51, 100);
  EXPECT_EQ(cues.PearlClinks(), 2);
  Time::SetTimeScale(1);
  struct Case {
    int count;
    float semitones;
  };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{50, 6}, Case{99, 12}, Case{100, 12}, Case{250, 12}})
    EXPECT_FLOAT_EQ(cues.PearlPitch(c.count, 100), std::pow(2.0f, c.semitones / 12)) << c.count;
  ASSERT_EQ(Names(), (std::vector<std::string>{"Pearl", "Pearl"}));
  EXPECT_FLOAT_EQ(started.back().pitch, cues.PearlPitch(50, 100));
}

TEST_F(SoundCuesTest, TheWinJingleAndTheLoseStingPlayWhenTheirPanelsShow) {
  Start();
  Object("Lose").SetActive(true);
  game->RunFrames(3);
  Object("Lose").SetActive(false);  // a late win takes the lose panel's place
  Object("Win").SetActive(true);
  game->RunFrames(3);
  Object("Win").SetActive(false);
  Object("Over").SetActive(true);
  game->RunFrames(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Lose", "Win", "Lose"}));
}

TEST_F(SoundCuesTest, APanelHeldBelowTheScreenPlaysOnceWhenItSlidesIn) {
  Start();
  // A win panel on a screen canvas, switched on below the screen (as the
  // runner holds it while the finish dance plays).
  SceneObject& canvas = game->MakeObject("Canvas");
  game->Add<Canvas>(canvas);
  SceneObject& panel = game->MakeObject("SlidingWin", &canvas);
  RectTransform& rect = game->Add<RectTransform>(panel);
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.SetAnchoredPosition3D({0, -5000, 0});
  game->Activate(canvas);
  game->FindComponent<UIManager>("Root")->c_EndLevelWin = &panel;
  game->RunFrames(5);
  EXPECT_TRUE(Names().empty()) << "the panel is not on the screen yet";
  rect.SetAnchoredPosition3D({0, 0, 0});
  game->RunFrames(2);
  rect.SetAnchoredPosition3D({0, -5000, 0});  // out of sight and back: still the same showing
  game->RunFrames(2);
  rect.SetAnchoredPosition3D({0, 0, 0});
  game->RunFrames(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Win"}));
  panel.SetActive(false);  // the next level's win
  game->RunFrames(1);
  panel.SetActive(true);
  game->RunFrames(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Win", "Win"}));
}

TEST_F(SoundCuesTest, TheSoundButtonMutesAndTheNextRunStartsMuted) {
  Start();
  EXPECT_FALSE(Audio::IsMuted());
  EXPECT_FALSE(Object("SoundOff").ActiveSelf());
  PressSoundButton();
  EXPECT_TRUE(Audio::IsMuted());
  EXPECT_TRUE(Object("SoundOff").ActiveSelf());
  EXPECT_EQ(KeyValueStore::GetInt(SoundCues::kMutedKey), 1);

  // The next run, on the same data folder.
  game.reset();
  Audio::SetMuted(false);
  Start();
  EXPECT_TRUE(Audio::PlayerMuted());
  EXPECT_TRUE(Object("SoundOff").ActiveSelf());
  PressSoundButton();
  EXPECT_FALSE(Audio::IsMuted());
  EXPECT_FALSE(Object("SoundOff").ActiveSelf());
  EXPECT_EQ(KeyValueStore::GetInt(SoundCues::kMutedKey), 0);
}

TEST_F(SoundCuesTest, WithNoSoundDeviceTheButtonShowsTheSoundOffAndKeepsTheChoice) {
  Start(false);
  EXPECT_TRUE(Audio::IsMuted());
  EXPECT_TRUE(Object("SoundOff").ActiveSelf());
  PressSoundButton();
  EXPECT_FALSE(Audio::PlayerMuted());
  EXPECT_FALSE(KeyValueStore::HasKey(SoundCues::kMutedKey));
  EXPECT_TRUE(Object("SoundOff").ActiveSelf());
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

}  // namespace
}  // namespace pf::test
