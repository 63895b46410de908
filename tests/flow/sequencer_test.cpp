// The sequencer fires a scene's bindings at a time after it starts, on a key,
// and when a named event channel is raised; each once unless it repeats.

#include "flow/sequencer.h"

#include <gtest/gtest.h>

#include "core/time.h"
#include "flow/event_manager.h"
#include "harness/probe_components.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// A sequencer with one cue (`cue`: its fields, without "calls") whose call
// adds 1 to the RefHolder "H".
std::string SceneWithCue(const std::string& cue) {
  // The cue text is spliced in as the first fields of the cue object, straight before ", calls",
  // so it must hold at least one field and no trailing comma. "H" carries an EventManager too, so
  // that the channel test can raise an event on it.
  return R"({"objects": [
    {"id": "h", "name": "H", "components": [{"type": "RefHolder"}, {"type": "EventManager"}]},
    {"id": "s", "name": "S", "components": [{"type": "Sequencer", "cues": [{)" +
         cue +
         R"(, "calls": [{"target": {"ref": "h"}, "component": "RefHolder", "operation": "Receive", "arg": 1}]}]}]}]})";
}

struct SequencerFixture : ::testing::Test {
  TestGame game{BareGameOptions()};
  void Load(const std::string& cue) {
    ASSERT_TRUE(game.LoadSceneJson(SceneWithCue(cue))) << ::testing::PrintToString(game.LoadErrors());
  }
  // Receive adds its argument, here 1, to `received`, so the sum equals the number of firings. The
  // component is dereferenced, so the scene must be loaded first.
  int Fired() { return game.FindComponent<RefHolder>("H")->received; }
};

TEST_F(SequencerFixture, ATimeCueFiresOnceWhenItsScaledSecondsHavePassed) {
  Load(R"("when": "Time", "seconds": 0.5)");
  // 29 frames are about 0.483 s, just short of the cue's 0.5 s.
  game.RunFrames(29);
  EXPECT_EQ(Fired(), 0);
  game.RunFrames(1);
  EXPECT_EQ(Fired(), 1) << "fires in the 30th frame (0.5 s at 60 frames a second)";
  // Long enough for four more firings if the cue repeated by mistake.
  game.RunSeconds(2);
  EXPECT_EQ(Fired(), 1);
}

TEST_F(SequencerFixture, ATimeCueFollowsTheTimeScale) {
  Load(R"("when": "Time", "seconds": 0.5)");
  Time::SetTimeScale(0);
  // At scale 0 these 120 frames add no scaled time. A cue counting real seconds would have fired
  // after the first 30.
  game.RunSeconds(2);
  EXPECT_EQ(Fired(), 0);
  Time::SetTimeScale(1);
  // The full 30 frames are needed here, since nothing was counted during the freeze.
  game.RunFrames(30);
  EXPECT_EQ(Fired(), 1);
}

TEST_F(SequencerFixture, ARepeatingTimeCueFiresEveryPeriod) {
  Load(R"("when": "Time", "seconds": 0.25, "repeat": true)");
  // One second holds four periods of 0.25 s, 15 frames each, and the last one ends in the 60th
  // frame.
  game.RunFrames(60);
  EXPECT_EQ(Fired(), 4);
}

TEST_F(SequencerFixture, AKeyCueFiresOnThePressOnly) {
  Load(R"("when": "Key", "key": "Z", "repeat": true)");
  game.RunFrames(5);
  EXPECT_EQ(Fired(), 0);
  game.Key("Z");
  game.RunFrames(1);
  EXPECT_EQ(Fired(), 1);
  // The cue repeats, so only the lack of a new press keeps the count at 1 here.
  game.RunFrames(3);
  EXPECT_EQ(Fired(), 1) << "a key held down fires once";
  game.Key("Z");
  game.RunFrames(1);
  EXPECT_EQ(Fired(), 2);
}

TEST_F(SequencerFixture, ACueThatDoesNotRepeatFiresTheFirstTimeOnly) {
  Load(R"("when": "Key", "key": "Z")");
  // Three presses in separate frames. With "repeat" each would count, as the test above shows.
  for (int i = 0; i < 3; ++i) {
    game.Key("Z");
    game.RunFrames(1);
  }
  EXPECT_EQ(Fired(), 1);
}

TEST_F(SequencerFixture, AChannelCueFiresOnEachRaiseWhileItsObjectIsActive) {
  Load(R"("when": "Channel", "channel": "EventManager.OnUnpause", "repeat": true)");
  game.RunFrames(1);
  auto* events = game.FindComponent<EventManager>("H");
  // No frame runs between the raises and the check, so the cue's calls must run inside the raise
  // itself, once for each.
  events->InitUnpause();
  events->InitUnpause();
  EXPECT_EQ(Fired(), 2);
  SceneObject* sequencer = game.Find("S");
  sequencer->SetActive(false);
  // This raise is lost, not saved up: after the sequencer is active again the count goes from 2 to
  // 3, not to 4.
  events->InitUnpause();
  EXPECT_EQ(Fired(), 2) << "an inactive sequencer does not listen";
  sequencer->SetActive(true);
  events->InitUnpause();
  EXPECT_EQ(Fired(), 3);
}

// `name` becomes the end of the test's name, so it may hold only letters, digits and underscores.
// `expected` is a part of the error text, not the whole of it.
struct BadCue {
  const char* name;
  const char* cue;
  const char* expected;
};

class SequencerErrors : public ::testing::TestWithParam<BadCue> {};

TEST_P(SequencerErrors, AreLoadErrorsWithThePath) {
  TestGame game(BareGameOptions());
  // The bad cue must fail the load itself; no frame is run to find it.
  EXPECT_FALSE(game.LoadSceneJson(SceneWithCue(GetParam().cue)));
  std::string all;
  for (auto& e : game.LoadErrors()) all += e + "\n";
  // The errors are joined and searched for a substring, so text around the expected part may
  // change. The channel case stops at "(one of: " and so does not depend on which channels exist.
  EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SequencerErrors,
    ::testing::Values(BadCue{"unknown_channel", R"("when": "Channel", "channel": "Nobody.OnNothing")",
                             "/cues/0/channel: unknown event channel \"Nobody.OnNothing\" (one of: "},
                      BadCue{"unknown_key", R"("when": "Key", "key": "Hyper")",
                             "/cues/0/key: unknown key \"Hyper\""},
                      BadCue{"unknown_when", R"("when": "Later")", "/cues/0/when: unknown value \"Later\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf::test
