// The collector: counting, bands and faces, confetti and emotes, and its
// end-of-level tests, on a tiny level with the game root, a shooter, the
// count display, a middle overflow area and optional cups.

#include "board/collector.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_test_assets.h"
#include "board/emote.h"
#include "board/overflow.h"
#include "core/physics/physics2d.h"
#include "core/render/particles.h"
#include "core/render/renderer.h"
#include "core/ui/ui.h"
#include "shooter/controller.h"
#include "targets/boba_cup.h"

namespace pf::test {
namespace {

const Color kLow{1, 0, 0, 1};
const Color kMid{1, 1, 0, 1};
const Color kPass{0, 1, 0, 1};

std::string EmoteJson(int i, bool hasEmotion) {
  std::string n = std::to_string(i);
  return R"({"id": "emote)" + n + R"(", "name": "Emote)" + n + R"(", "components": [{"type": "Emote",
      "c_Face1": {"ref": "rest)" +
         n + R"("}, "c_Face2": {"ref": "joy)" + n + R"("}, "m_HasEmotion": )" +
         (hasEmotion ? "true" : "false") + R"(}],
    "children": [{"id": "rest)" +
         n + R"(", "name": "Rest)" + n + R"("},
                 {"id": "joy)" +
         n + R"(", "name": "Joy)" + n + R"(", "active": false}]})";
}

// `winCount` below 0: the scene leaves the target at its default.
std::string CollectorJson(bool hasEmotion, float winCount = -1) {
  std::string target = winCount < 0 ? "" : R"("c_WinCount": )" + std::to_string(winCount) + ", ";
  return R"({"id": "collector", "name": "Collector", "tag": "Collector", "layer": "Board", "position": [0, -50, 0],
    "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [4, 1]},
      {"type": "Collector", )" +
         target + R"("c_Face0": {"ref": "face0"}, "c_Face1": {"ref": "face1"}, "c_Face2": {"ref": "face2"},
       "c_Emotes": [{"ref": "emote0"}, {"ref": "emote1"}, {"ref": "emote2"}],
       "c_WinConfetti": {"ref": "confetti"}, "c_LevelUp": {"ref": "levelup"},
       "c_LowColor": "#ff0000", "c_MidColor": "#ffff00", "c_PassColor": "#00ff00",
       "c_OverflowMid": {"ref": "mid"}}],
    "children": [
      {"id": "face0", "name": "Face0"},
      {"id": "face1", "name": "Face1", "active": false},
      {"id": "face2", "name": "Face2", "active": false},
      {"id": "confetti", "name": "Confetti", "components": [{"type": "ParticleSystem"}]},
      {"id": "levelup", "name": "LevelUp", "components": [{"type": "ParticleSystem"}]},
      )" +
         EmoteJson(0, hasEmotion) + ",\n" + EmoteJson(1, hasEmotion) + ",\n" + EmoteJson(2, hasEmotion) +
         "]}";
}

// A pearl resting far above the collector (no real trigger entries).
std::string PearlJson(int i) {
  return R"({"name": "Pearl)" + std::to_string(i) + R"(", "tag": "2D_Boba", "layer": "Board",
    "position": [)" +
         std::to_string(i % 20 - 10) + ", " + std::to_string(20 + i / 20) + R"(, 0],
    "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.1}]})";
}

// A cup the camera sees (onScreen) or one far off to the side.
std::string CupJson(const std::string& name, bool onScreen) {
  return R"({"id": ")" + name + R"(", "name": ")" + name + R"(", "tag": "Cup", "position": [)" +
         (onScreen ? "0" : "500") + R"(, 0, 0],
    "components": [{"type": "MeshRenderer", "mesh": "Cup"}, {"type": "BobaCup", "c_MeshRenderer": {"ref": ")" +
         name + R"("}}]})";
}

struct LevelSpec {
  int pearls = 1;
  int visibleCups = 0;
  int hiddenCups = 0;
  bool hasEmotion = true;
  float winCount = -1;  // the collector's target as the scene sets it; below 0: not set
  std::string without;  // the name of a standard object left out of the scene
};

class CollectorTest : public ::testing::Test {
 protected:
  void Build(const LevelSpec& spec) {
    std::vector<std::string> objects = {
        R"({"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]})",
        R"({"name": "CountUI", "tag": "CountUI", "components": [{"type": "Text"}, {"type": "AnimatedText"}]})",
        R"({"name": "Controller", "tag": "Controller", "components": [{"type": "Controller"}]})",
        R"({"id": "mid", "name": "OverflowMid", "components": [{"type": "Overflow"}]})",
        CollectorJson(spec.hasEmotion, spec.winCount),
    };
    std::erase_if(objects, [&](const std::string& o) {
      return !spec.without.empty() && o.find(R"("name": ")" + spec.without + '"') != std::string::npos;
    });
    for (int i = 0; i < spec.pearls; ++i) objects.push_back(PearlJson(i));
    for (int i = 0; i < spec.visibleCups; ++i)
      objects.push_back(CupJson("SeenCup" + std::to_string(i), true));
    for (int i = 0; i < spec.hiddenCups; ++i)
      objects.push_back(CupJson("GoneCup" + std::to_string(i), false));
    ASSERT_TRUE(game.LoadSceneJson(Level(objects))) << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
    game.RunFrames(1);  // a drawn frame: cup visibility is known
    collector = game.FindComponent<Collector>("Collector");
    pearl = game.FindComponent<Collider2D>("Pearl0");
    ASSERT_NE(collector, nullptr);
  }

  // One pearl entry report, as the 2D physics delivers it.
  void Enter() { collector->OnTriggerEnter2D(*pearl); }
  void EnterUntil(int count) {
    while (collector->m_Counter < count) Enter();
  }
  // The hub writes one "Finish Game" line a call: the trace of how often the
  // level was ended (its flags and panels say only that it was).
  int EndCalls(bool won) { return game.Logs().Count(won ? "Finish Game: True: 0" : "Finish Game: False: 0"); }
  bool Shown(const char* name) { return game.GetWorld().FindByName(name) != nullptr; }
  ParticleSystem& Particles(const char* name) { return *game.FindComponent<ParticleSystem>(name); }
  Controller& Shooter() { return *game.FindComponent<Controller>("Controller"); }

  BoardAssets assets;
  TestGame game{assets.Options()};
  Collector* collector = nullptr;
  Collider2D* pearl = nullptr;
};

TEST_F(CollectorTest, StartsAtZeroInTheLowBand) {
  Build({});
  EXPECT_EQ(collector->GetScore(), 0);
  EXPECT_FALSE(collector->IsWin());
  EXPECT_EQ(game.FindComponent<AnimatedText>("CountUI")->CurrentText(), "0");
  EXPECT_EQ(game.FindComponent<Text>("CountUI")->color, kLow);
  EXPECT_TRUE(Shown("Face0"));
  EXPECT_FALSE(Shown("Face1"));
  EXPECT_EQ(collector->m_ActiveEmoteIndex, 0);
  EXPECT_FALSE(Particles("LevelUp").IsPlaying());  // the low face was already showing
}

// The start run again: it binds the count display and resets the count, and a
// low face hidden in the scene is switched on with the level-up particles.
TEST_F(CollectorTest, TheStartBindsTheCountDisplayAndShowsTheLowFace) {
  Build({});
  game.Find("Face0")->SetActive(false);
  collector->c_CountText = {};
  collector->c_TextMeshCount = {};
  collector->m_Counter = 7;
  collector->OnStart();
  EXPECT_EQ(collector->m_Counter, 0);
  EXPECT_EQ(collector->c_CountText.Get(), game.FindComponent<AnimatedText>("CountUI"));
  EXPECT_EQ(collector->c_TextMeshCount.Get(), game.FindComponent<Text>("CountUI"));
  EXPECT_EQ(game.FindComponent<AnimatedText>("CountUI")->CurrentText(), "0");
  EXPECT_TRUE(Shown("Face0"));
  EXPECT_TRUE(Particles("LevelUp").IsPlaying());
}

// A scene without the shooter or the count display: the start stops at that
// lookup, so what comes after it stays unbound, the error is reported and a
// pearl entry still counts before it needs the missing display.
struct MissingLookup {
  const char* without;
  bool controllerBound;
};

class CollectorLookupTest : public CollectorTest, public ::testing::WithParamInterface<MissingLookup> {};

TEST_P(CollectorLookupTest, AMissingLookupStopsTheStartThere) {
  Build({.visibleCups = 1, .without = GetParam().without});
  EXPECT_FALSE(game.Errors().empty());
  EXPECT_TRUE(collector->c_UIManager);
  EXPECT_EQ(static_cast<bool>(collector->c_Controller), GetParam().controllerBound);
  EXPECT_FALSE(collector->c_CountText);
  EXPECT_FALSE(collector->c_TextMeshCount);
  EXPECT_TRUE(collector->c_CupsList.empty());
  EXPECT_THROW(Enter(), MissingReference);
  EXPECT_EQ(collector->m_Counter, 1);
  EXPECT_FALSE(UIManager::s_IsLevelOver);
}

INSTANTIATE_TEST_SUITE_P(Scenes, CollectorLookupTest,
                         ::testing::Values(MissingLookup{"Controller", false},
                                           MissingLookup{"CountUI", true}),
                         [](const auto& info) { return std::string("Without") + info.param.without; });

TEST_F(CollectorTest, IsWinFromTheTargetOn) {
  Build({});
  struct Case {
    int count;
    bool win;
  };
  for (Case c : {Case{0, false}, Case{99, false}, Case{100, true}, Case{101, true}, Case{5000, true}}) {
    collector->m_Counter = c.count;
    EXPECT_EQ(collector->IsWin(), c.win) << c.count;
    EXPECT_EQ(collector->GetScore(), c.count);
  }
}

TEST_F(CollectorTest, BandsSwitchColourFaceParticlesAndEmoteIndex) {
  Build({.visibleCups = 1});  // a cup on screen keeps the level running
  struct Case {
    int before;
    Color color;
    const char* face;
    bool levelUp;
    int emoteIndex;
  };
  const Case cases[] = {
      {0, kLow, "Face0", false, 0},    {48, kLow, "Face0", false, 0}, {49, kMid, "Face1", true, 1},
      {50, kMid, "Face1", false, 1},   {98, kMid, "Face1", false, 1}, {99, kPass, "Face2", true, 2},
      {150, kPass, "Face2", false, 2},
  };
  for (const Case& c : cases) {
    collector->m_Counter = c.before;
    collector->SetCountText();
    Particles("LevelUp").Stop();
    Enter();
    SCOPED_TRACE(c.before + 1);
    EXPECT_EQ(game.FindComponent<AnimatedText>("CountUI")->CurrentText(), std::to_string(c.before + 1));
    EXPECT_EQ(game.FindComponent<Text>("CountUI")->color, c.color);
    for (const char* face : {"Face0", "Face1", "Face2"})
      EXPECT_EQ(Shown(face), std::string(face) == c.face) << face;
    EXPECT_EQ(Particles("LevelUp").IsPlaying(), c.levelUp);
    EXPECT_EQ(collector->m_ActiveEmoteIndex, c.emoteIndex);
  }
  EXPECT_TRUE(collector->IsWin());
}

// A level may set its own target: the win and the bands follow it. A target
// below one pearl is reported and the level keeps the default.
struct TargetCase {
  float target;  // below 0: the scene does not set it
  float expectedTarget;
  bool reported;
};

class CollectorTargetTest : public CollectorTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(CollectorTargetTest, TheWinAndTheBandsFollowTheLevelsTarget) {
  const TargetCase& c = GetParam();
  Build({.visibleCups = 1, .winCount = c.target});
  EXPECT_EQ(collector->c_WinCount, c.expectedTarget);
  bool reported = false;
  for (const std::string& e : game.Errors()) reported |= e.find("c_WinCount") != std::string::npos;
  EXPECT_EQ(reported, c.reported);
  int half = static_cast<int>(c.expectedTarget / 2), full = static_cast<int>(c.expectedTarget);
  struct Step {
    int count;
    Color color;
    const char* face;
    bool win;
  };
  for (Step step : {Step{half - 1, kLow, "Face0", false}, Step{half, kMid, "Face1", false},
                    Step{full - 1, kMid, "Face1", false}, Step{full, kPass, "Face2", true}}) {
    SCOPED_TRACE(step.count);
    collector->m_Counter = step.count;
    collector->SetCountText();
    EXPECT_EQ(game.FindComponent<Text>("CountUI")->color, step.color);
    EXPECT_TRUE(Shown(step.face));
    EXPECT_EQ(collector->IsWin(), step.win);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, CollectorTargetTest,
                         ::testing::Values(TargetCase{-1, 100, false}, TargetCase{40, 40, false},
                                           TargetCase{150, 150, false}, TargetCase{0, 100, true},
                                           TargetCase{0.5f, 100, true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(CollectorTest, OnlyPearlsAreCounted) {
  Build({.visibleCups = 1});
  SceneObject& tea = game.MakeObject("Tea");
  tea.SetTag("Metaball_liquid");
  auto& teaCollider = game.Add<CircleCollider2D>(tea);
  game.Activate(tea);
  collector->OnTriggerEnter2D(teaCollider);
  EXPECT_EQ(collector->m_Counter, 0);
  Enter();
  EXPECT_EQ(collector->m_Counter, 1);
}

TEST_F(CollectorTest, TellsTheHubItsCountAtEachPearl) {
  // The end-panel buttons report the hub's copy with Complete and Fail.
  Build({.visibleCups = 1});
  UIManager& hub = *collector->c_UIManager;
  EnterUntil(3);
  EXPECT_EQ(hub.m_CollectorCount, 3);
}

TEST_F(CollectorTest, APearlFallingInIsCountedAgainEachTimeItEnters) {
  Build({.visibleCups = 1});
  // A real fall: a pearl dropped above the trigger area, then lifted back
  // above it and dropped again.
  SceneObject& drop = game.MakeObject("Drop");
  drop.SetTag("2D_Boba");
  drop.GetTransform().SetPosition({0, -47, 0});
  auto& body = game.Add<Rigidbody2D>(drop);
  game.Add<CircleCollider2D>(drop).radius = 0.1f;
  game.Activate(drop);
  ASSERT_TRUE(game.RunUntil([&] { return collector->m_Counter == 1; }, 120));
  drop.GetTransform().SetPosition({0, -47, 0});
  body.SetVelocity({0, 0});
  ASSERT_TRUE(game.RunUntil([&] { return collector->m_Counter == 2; }, 120));
}

TEST_F(CollectorTest, NoCupsTheFirstPearlEndsTheLevelTwiceWhileShotsRemain) {
  Build({.pearls = 1});
  Enter();
  EXPECT_TRUE(UIManager::s_IsLevelOver);
  EXPECT_EQ(EndCalls(false), 2);  // off screen, then all hit (1 + 1 - 0 < 100)
  EXPECT_TRUE(Shown(kLosePanel));
}

TEST_F(CollectorTest, NoShotsLeftSkipsTheAllCupsHitTest) {
  Build({.pearls = 1});
  Shooter().m_ShotCount = 0;
  Enter();
  EXPECT_EQ(EndCalls(false), 1);          // the cup test, which would end it again, did not run
  EXPECT_TRUE(UIManager::s_IsLevelOver);  // ended by the cups off screen alone
  EXPECT_TRUE(Shown(kLosePanel));
}

TEST_F(CollectorTest, ALostLevelTurnsIntoAWinWhenTheCountReachesTheTarget) {
  Build({.visibleCups = 1});
  Hub(game).EndLevel(false);
  collector->m_Counter = 99;
  Enter();
  EXPECT_TRUE(UIManager::s_IsLevelOver);
  EXPECT_TRUE(Shown(kWinPanel));
  EXPECT_FALSE(Shown(kLosePanel));
}

TEST_F(CollectorTest, ReachingTheTargetWhilePlayingDoesNotEndTheLevel) {
  Build({.visibleCups = 1});
  EnterUntil(100);
  game.RunFrames(10);
  EXPECT_FALSE(UIManager::s_IsLevelOver);
}

TEST_F(CollectorTest, AllCupsHitBelowTheTargetEndsOnlyAtTheNextPearl) {
  Build({.visibleCups = 2});
  for (const char* name : {"SeenCup0", "SeenCup1"}) game.FindComponent<BobaCup>(name)->DirectHit();
  game.RunFrames(30);
  EXPECT_FALSE(UIManager::s_IsLevelOver);
  Enter();
  EXPECT_TRUE(UIManager::s_IsLevelOver);
  EXPECT_TRUE(Shown(kLosePanel));
}

TEST_F(CollectorTest, ACupNeverHitButOffScreenCountsAsDone) {
  Build({.visibleCups = 1, .hiddenCups = 1});
  EXPECT_FALSE(collector->AllCupsHit());
  game.FindComponent<BobaCup>("SeenCup0")->DirectHit();
  EXPECT_TRUE(collector->AllCupsHit());
  EXPECT_FALSE(collector->AllCupsOffScreen());
}

TEST_F(CollectorTest, AtTheTargetTheWatchEndsTheLevelOnceTheCupsLeaveTheScreen) {
  Build({.visibleCups = 1});
  Shooter().m_ShotCount = 0;
  EnterUntil(100);
  game.RunFrames(3);
  EXPECT_FALSE(UIManager::s_IsLevelOver);
  game.Find("SeenCup0")->GetTransform().SetPosition({500, 0, 0});
  game.RunFrames(2);  // drawn off screen, then the watch sees it
  EXPECT_TRUE(UIManager::s_IsLevelOver);
  EXPECT_TRUE(Shown(kWinPanel));
  EXPECT_FALSE(Shown(kLosePanel));
}

TEST_F(CollectorTest, WinWithPearlsRemainingCountsActivePearlsLessTheMiddleOverflow) {
  Build({.pearls = 45, .visibleCups = 1});
  collector->m_Counter = 60;
  Overflow& mid = *game.FindComponent<Overflow>("OverflowMid");
  for (int i = 0; i < 5; ++i) mid.AddBoba(*game.Find("Pearl" + std::to_string(i)));
  EXPECT_TRUE(collector->WinWithBobaRemaining());  // 60 + 45 - 5 = 100
  for (int i = 30; i < 45; ++i) game.Find("Pearl" + std::to_string(i))->SetActive(false);
  EXPECT_FALSE(collector->WinWithBobaRemaining());  // 60 + 30 - 5 = 85
}

TEST_F(CollectorTest, ConfettiPlaysOnPearlsAtTheTargetWithACoolDown) {
  Build({.visibleCups = 1});
  ParticleSystem& confetti = Particles("Confetti");
  EnterUntil(99);
  EXPECT_FALSE(confetti.IsPlaying());
  struct Step {
    float waitBefore;  // scaled seconds since the previous pearl
    bool plays;
  };
  for (Step s : {Step{0, true}, Step{0.1f, false}, Step{0.4f, true}, Step{0.2f, false}}) {
    game.RunSeconds(s.waitBefore);
    confetti.Stop();
    Enter();
    EXPECT_EQ(confetti.IsPlaying(), s.plays) << "pearl " << collector->m_Counter;
  }
}

TEST_F(CollectorTest, TheWatchAloneNeverPlaysConfetti) {
  Build({.visibleCups = 1});
  EnterUntil(100);
  game.RunSeconds(0.5f);
  Particles("Confetti").Stop();
  game.RunFrames(5);
  EXPECT_FALSE(Particles("Confetti").IsPlaying());
}

TEST_F(CollectorTest, TheBandCharacterEmotesAtMostOncePerPause) {
  Build({.visibleCups = 1});
  Enter();
  EXPECT_EQ(collector->m_ActiveEmoteIndex, 0);
  ASSERT_TRUE(collector->m_ExpressionCoolCo);
  const TaskHandle pause = collector->m_ExpressionCoolCo;
  EXPECT_TRUE(game.FindComponent<Emote>("Emote0")->m_EmoteCo);  // the low band's character
  EXPECT_FALSE(Shown("Rest0"));
  EXPECT_TRUE(Shown("Joy0"));
  Enter();
  Enter();
  EXPECT_EQ(collector->m_ExpressionCoolCo, pause) << "no second emote in the pause";
  // The pause is at most 1.5 s and the face swap at most 0.8 s.
  game.RunSeconds(1.6f);
  EXPECT_TRUE(Shown("Rest0"));
  EXPECT_FALSE(Shown("Joy0"));
  EXPECT_FALSE(collector->m_ExpressionCoolCo);
  collector->m_Counter = 49;
  Enter();
  EXPECT_EQ(collector->m_ActiveEmoteIndex, 1);
  EXPECT_TRUE(collector->m_ExpressionCoolCo);
  EXPECT_TRUE(Shown("Joy1"));
}

TEST_F(CollectorTest, ACharacterWithoutEmotionStaysStillWhileTheTaskRuns) {
  Build({.visibleCups = 1, .hasEmotion = false});
  Enter();
  EXPECT_FALSE(game.FindComponent<Emote>("Emote0")->m_EmoteCo);
  EXPECT_TRUE(Shown("Rest0"));
  EXPECT_FALSE(Shown("Joy0"));
  EXPECT_TRUE(collector->m_ExpressionCoolCo);
}

// A scene that lists too few emotes loses only the emote of a band without
// one: the pearl is counted, the error is reported, and later pearls still
// ask for emotes.
TEST_F(CollectorTest, ABandWithoutAnEmoteEntryStillCounts) {
  Build({.visibleCups = 1});
  collector->c_Emotes.resize(1);
  collector->m_Counter = 49;
  Enter();
  EXPECT_EQ(collector->m_Counter, 50);
  EXPECT_EQ(collector->m_ActiveEmoteIndex, 1);
  ASSERT_EQ(game.Errors().size(), 1u) << "the emote task met the missing entry";
  EXPECT_FALSE(collector->m_ExpressionCoolCo);
  Enter();
  EXPECT_EQ(collector->m_Counter, 51);
  EXPECT_EQ(game.Errors().size(), 2u) << "the next pearl asked for an emote again";
}

TEST(EmoteTest, ASecondRequestWhileEmotingIsDropped) {
  BoardAssets assets;
  TestGame game(assets.Options());
  ASSERT_TRUE(game.LoadSceneJson(Level({EmoteJson(0, true)}))) << ::testing::PrintToString(game.LoadErrors());
  StartLevel(game);
  Emote& emote = *game.FindComponent<Emote>("Emote0");
  emote.InitEmote();
  TaskHandle first = emote.m_EmoteCo;
  emote.InitEmote();
  EXPECT_EQ(emote.m_EmoteCo, first);
  ASSERT_TRUE(game.RunUntil([&] { return !emote.m_EmoteCo; }, 60));
  EXPECT_TRUE(game.Find("Rest0"));
  EXPECT_FALSE(game.Find("Joy0"));
}

}  // namespace
}  // namespace pf::test
