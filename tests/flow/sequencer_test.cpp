// The sequencer fires a scene's bindings at a time after it starts, on a key,
// and when a named event channel is raised; each once unless it repeats.

#include "flow/sequencer.h"

#include <gtest/gtest.h>

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/time.h"
#include "flow/event_manager.h"
#include "harness/probe_components.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// A sequencer with one cue (`cue`: its fields, without "calls") whose call
// adds 1 to the RefHolder "H".
std::string SceneWithCue(const std::string& cue) {
  // The cue text is spliced between "{" and ", "calls"", so it must hold at least one field and
  // neither open nor end with a comma. The call's "arg" of 1 is what Receive adds, which makes the
  // count on "H" equal the number of firings.
  return R"({"objects": [
    {"id": "h", "name": "H", "components": [{"type": "RefHolder"}, {"type": "EventManager"}]},
    {"id": "s", "name": "S", "components": [{"type": "Sequencer", "cues": [{)" +
         cue +
         R"(, "calls": [{"target": {"ref": "h"}, "component": "RefHolder", "operation": "Receive", "arg": 1}]}]}]}]})";
}

// ASSERT_TRUE needs a function returning void, and a failure in Load ends only Load: the test that
// called it runs on.
struct SequencerFixture : ::testing::Test {
  TestGame game{BareGameOptions()};
  void Load(const std::string& cue) {
    ASSERT_TRUE(game.LoadSceneJson(SceneWithCue(cue))) << ::testing::PrintToString(game.LoadErrors());
  }
  // The count is a running total since the scene was loaded, so later expectations in a test
  // include the earlier firings.
  int Fired() { return game.FindComponent<RefHolder>("H")->received; }
};

// 29 frames at 60 a second make 0.483 s, still short of 0.5; the 30th reaches it. The two further
// seconds would hold four more periods, so a count still at 1 shows that the cue is spent.
TEST_F(SequencerFixture, ATimeCueFiresOnceWhenItsScaledSecondsHavePassed) {
  Load(R"("when": "Time", "seconds": 0.5)");
  game.RunFrames(29);
  EXPECT_EQ(Fired(), 0);
  game.RunFrames(1);
  EXPECT_EQ(Fired(), 1) << "fires in the 30th frame (0.5 s at 60 frames a second)";
  game.RunSeconds(2);
  EXPECT_EQ(Fired(), 1);
}

TEST_F(SequencerFixture, ATimeCueFollowsTheTimeScale) {
  Load(R"("when": "Time", "seconds": 0.5)");
  Time::SetTimeScale(0);
  game.RunSeconds(2);
  EXPECT_EQ(Fired(), 0);
  Time::SetTimeScale(1);
  game.RunFrames(30);
  EXPECT_EQ(Fired(), 1);
}

// A period of 0.25 s is 15 frames, so the firings fall in frames 15, 30, 45 and 60. The last lands
// on the final frame run: a period that came out one frame too long would give 3.
TEST_F(SequencerFixture, ARepeatingTimeCueFiresEveryPeriod) {
  Load(R"("when": "Time", "seconds": 0.25, "repeat": true)");
  game.RunFrames(60);
  EXPECT_EQ(Fired(), 4);
}

// The cue repeats, so the count staying at 1 over the three extra frames comes from the press
// being a single event, not from the cue being used up.
TEST_F(SequencerFixture, AKeyCueFiresOnThePressOnly) {
  Load(R"("when": "Key", "key": "Z", "repeat": true)");
  game.RunFrames(5);
  EXPECT_EQ(Fired(), 0);
  game.Key("Z");
  game.RunFrames(1);
  EXPECT_EQ(Fired(), 1);
  game.RunFrames(3);
  EXPECT_EQ(Fired(), 1) << "a key held down fires once";
  game.Key("Z");
  game.RunFrames(1);
  EXPECT_EQ(Fired(), 2);
}

// Without "repeat" a cue is spent after one firing, whatever its trigger.
TEST_F(SequencerFixture, ACueThatDoesNotRepeatFiresTheFirstTimeOnly) {
  Load(R"("when": "Key", "key": "Z")");
  for (int i = 0; i < 3; ++i) {
    game.Key("Z");
    game.RunFrames(1);
  }
  EXPECT_EQ(Fired(), 1);
}

// The counts are read straight after InitUnpause with no frame run between, so the calls must
// happen inside the raise itself. The raise made while "S" is inactive is lost, not kept for
// later: 2 + 0 + 1 gives 3.
TEST_F(SequencerFixture, AChannelCueFiresOnEachRaiseWhileItsObjectIsActive) {
  Load(R"("when": "Channel", "channel": "EventManager.OnUnpause", "repeat": true)");
  game.RunFrames(1);
  auto* events = game.FindComponent<EventManager>("H");
  events->InitUnpause();
  events->InitUnpause();
  EXPECT_EQ(Fired(), 2);
  SceneObject* sequencer = game.Find("S");
  sequencer->SetActive(false);
  events->InitUnpause();
  EXPECT_EQ(Fired(), 2) << "an inactive sequencer does not listen";
  sequencer->SetActive(true);
  events->InitUnpause();
  EXPECT_EQ(Fired(), 3);
}

// Deactivates its target object: a scene's way, in these tests, to switch a
// sequencer off from a binding.
class SwitchOff : public Component {
  PF_COMPONENT(SwitchOff)
 public:
  Ref<SceneObject> target;
  void Off() {
    if (SceneObject* t = target.Get()) t->SetActive(false);
  }
};
// Registration is what lets scene text name the type, its "target" field and the "Off" operation.
PF_REGISTER_COMPONENT(SwitchOff, Component) {
  PF_FIELD(target);
  PF_METHOD(Off);
}

// A call of a binding, on the object "H" (RefHolder, EventManager, SwitchOff).
std::string Call(const char* component, const char* operation, const char* arg = nullptr) {
  // The argument is pasted in as raw JSON: "1" becomes the number 1, and a string would have to
  // bring its own quotes. Null leaves the "arg" key out, as for Off, which takes nothing.
  return std::string(R"({"target": {"ref": "h"}, "component": ")") + component + R"(", "operation": ")" +
         operation + "\"" + (arg ? std::string(", \"arg\": ") + arg : "") + "}";
}
std::string OnUnpause(const std::string& calls) {
  // These cues repeat so that a missing call in the table below can't be put down to a cue that
  // had already fired.
  return R"({"when": "Channel", "channel": "EventManager.OnUnpause", "repeat": true, "calls": [)" + calls +
         "]}";
}

// Sequencers that change what listens to a channel, or raise it, while it
// is being raised. "H" counts what reaches RefHolder.Receive.
struct RaisingCase {
  const char* name;
  // Several objects are joined by ", " with no comma at either end. One of them needs the id
  // "off", which SwitchOff on "H" refers to.
  std::string sequencers;  // objects after H, each {"id", "name", "components": [Sequencer]}
  int raises;              // EventManager.InitUnpause called from outside this often
  int received;
  const char* error;  // part of every error line; null when there is none
};

// GoogleTest finds this overload by argument type and prints the case name instead of the struct's
// bytes.
void PrintTo(const RaisingCase& c, std::ostream* os) { *os << c.name; }

class ChannelCuesDuringARaise : public ::testing::TestWithParam<RaisingCase> {};

TEST_P(ChannelCuesDuringARaise, NeitherRecurseNorCallAListenerThatLeft) {
  const RaisingCase& c = GetParam();
  TestGame game(BareGameOptions());
  std::string scene = R"({"objects": [
    {"id": "h", "name": "H", "components": [{"type": "RefHolder"}, {"type": "EventManager"},
                                            {"type": "SwitchOff", "target": {"ref": "off"}}]}, )" +
                      c.sequencers + "]}";
  ASSERT_TRUE(game.LoadSceneJson(scene)) << ::testing::PrintToString(game.LoadErrors());
  game.RunFrames(1);
  auto* events = game.FindComponent<EventManager>("H");
  for (int i = 0; i < c.raises; ++i) events->InitUnpause();
  EXPECT_EQ(game.FindComponent<RefHolder>("H")->received, c.received);
  if (!c.error) {
    EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
    return;
  }
  // One error for each outer raise shows that the inner raise was refused once and went no deeper.
  ASSERT_EQ(game.Errors().size(), static_cast<size_t>(c.raises)) << ::testing::PrintToString(game.Errors());
  for (const std::string& e : game.Errors()) EXPECT_NE(e.find(c.error), std::string::npos) << e;
}

std::string Sequencer(const char* id, const std::vector<std::string>& cues) {
  std::string list;
  for (const std::string& cue : cues) list += (list.empty() ? "" : ", ") + cue;
  return std::string(R"({"id": ")") + id + R"(", "name": ")" + id +
         R"(", "components": [{"type": "Sequencer", "cues": [)" + list + "]}]}";
}

// Listeners are called in scene order, and cues in list order. In the first case the refused call
// doesn't stop the binding's next one, so three raises still count 3. In the last, "off" counts
// the first raise before "last" switches it off and misses the second, giving 1. The names become
// test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ChannelCuesDuringARaise,
    ::testing::Values(
        RaisingCase{"a_cue_raising_its_own_channel_is_refused_once_a_raise",
                    Sequencer("off", {OnUnpause(Call("EventManager", "InitUnpause") + ", " +
                                                Call("RefHolder", "Receive", "1"))}),
                    3, 3,
                    "Sequencer on 'off': cue 0: event binding EventManager.InitUnpause stopped: the event "
                    "channel \"EventManager.OnUnpause\" was raised inside its own raise; the inner raise is "
                    "refused"},
        RaisingCase{"a_listener_switched_off_by_another_is_not_called",
                    Sequencer("first", {OnUnpause(Call("SwitchOff", "Off"))}) + ", " +
                        Sequencer("off", {OnUnpause(Call("RefHolder", "Receive", "1"))}),
                    2, 0, nullptr},
        RaisingCase{"a_listener_switched_off_by_its_own_earlier_cue_is_not_called",
                    Sequencer("off", {OnUnpause(Call("SwitchOff", "Off")),
                                      OnUnpause(Call("RefHolder", "Receive", "1"))}),
                    2, 0, nullptr},
        RaisingCase{"a_listener_switched_off_by_a_later_one_heard_the_raise",
                    Sequencer("off", {OnUnpause(Call("RefHolder", "Receive", "1"))}) + ", " +
                        Sequencer("last", {OnUnpause(Call("SwitchOff", "Off"))}),
                    2, 1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCue {
  const char* name;
  const char* cue;
  const char* expected;
};

void PrintTo(const BadCue& c, std::ostream* os) { *os << c.name; }

class SequencerErrors : public ::testing::TestWithParam<BadCue> {};

// The load must fail as a whole. Joining the errors lets the expected text match whichever line
// holds it.
TEST_P(SequencerErrors, AreLoadErrorsWithThePath) {
  TestGame game(BareGameOptions());
  EXPECT_FALSE(game.LoadSceneJson(SceneWithCue(GetParam().cue)));
  std::string all;
  for (auto& e : game.LoadErrors()) all += e + "\n";
  EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
}

// Expected texts are fragments, so the channel list after "(one of: " may change freely. The case
// with seconds -1 has no "when" and still gets the time cue's error, so Time is the default.
// Omitted seconds are refused just like 0 when repeating.
INSTANTIATE_TEST_SUITE_P(
    Table, SequencerErrors,
    ::testing::Values(
        BadCue{"unknown_channel", R"("when": "Channel", "channel": "Nobody.OnNothing")",
               "/cues/0/channel: unknown event channel \"Nobody.OnNothing\" (one of: "},
        BadCue{"unknown_key", R"("when": "Key", "key": "Hyper")", "/cues/0/key: unknown key \"Hyper\""},
        BadCue{"unknown_when", R"("when": "Later")", "/cues/0/when: unknown value \"Later\""},
        BadCue{
            "repeating_every_0_seconds", R"("when": "Time", "seconds": 0, "repeat": true)",
            "/cues/0/seconds: a repeating time cue needs seconds above 0 (got 0; it would fire every frame)"},
        BadCue{"repeating_with_seconds_left_out", R"("when": "Time", "repeat": true)",
               "/cues/0/seconds: a repeating time cue needs seconds above 0"},
        BadCue{"repeating_every_negative_second", R"("repeat": true, "seconds": -1)",
               "/cues/0/seconds: a repeating time cue needs seconds above 0 (got -1;"},
        BadCue{"waiting_negative_seconds", R"("when": "Time", "seconds": -0.5)",
               "/cues/0/seconds: a time cue cannot wait -0.5 seconds (0 or more)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf::test
