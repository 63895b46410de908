// The class-level game state every test (and a fresh run) starts from: each
// class's reset entry point puts its flags, instances and channels back, and
// the registry reaches every one of them.

#include "core/class_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/audio/audio.h"
#include "core/log.h"
#include "core/project.h"
#include "core/services/services.h"
#include "core/time.h"
#include "core/ui/tween.h"
#include "core/ui/ui.h"
#include "flow/event_manager.h"
#include "flow/timer.h"
#include "flow/ui_manager.h"
#include "harness/test_game.h"
#include "hud/collectable.h"
#include "runner/fail_trigger.h"
#include "runner/grounded.h"
#include "runner/player_move.h"
#include "runner/player_state.h"
#include "services/object_pool.h"
#include "shooter/tutorial.h"
#include "sound/sound_cues.h"

namespace pf::test {
namespace {

// A subscriber that does nothing, used only to occupy a channel. The template arguments must match
// the channel's own arguments, which follow the user pointer.
template <class... Args>
void Ignore(void*, Args...) {}

// The two functions belong together: after dirty has run, isFresh must return false, or the test
// could not tell a working reset from one that does nothing.
struct StateCase {
  // Must equal the name the class registers its reset under, as it is the lookup key. It also
  // becomes the test's name, so it may hold only letters, digits and underscores.
  const char* className;
  // Leaves the class's state as a level in play would.
  std::function<void(TestGame&)> dirty;
  // Takes no game, so that it can still be asked after the TestGame is gone.
  std::function<bool()> isFresh;
};

// GoogleTest finds this by argument-dependent lookup and prints the class name instead of the raw
// bytes of the case.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.className; }

// Puts a real T on a new object of the game. The game owns it, so the reference must not be used
// after the game ends.
template <class T>
T& Live(TestGame& game) {
  SceneObject& o = game.MakeObject(T::kTypeName);
  return game.Add<T>(o);
}

// A class that registers a reset needs a row here, or the last test fails. Where a class has
// several pieces of state, isFresh joins them with &&, so a reset that forgets one of them is
// caught.
const StateCase kCases[] = {
    {"UIManager", [](TestGame&) { UIManager::s_IsPaused = UIManager::s_IsLevelOver = true; },
     [] { return !UIManager::s_IsPaused && !UIManager::s_IsLevelOver; }},
    {"EventManager", [](TestGame&) { EventManager::OnUnpause.Subscribe(&Ignore<>, nullptr); },
     [] { return !EventManager::OnUnpause.HasSubscribers(); }},
    {"Timer", [](TestGame&) { Timer::m_TimerIsRunning = true; }, [] { return !Timer::m_TimerIsRunning; }},
    {"ObjectPool", [](TestGame& g) { ObjectPool::Instance = &Live<ObjectPool>(g); },
     [] { return !ObjectPool::Instance.IsSet(); }},
    {"PlayerState",
     [](TestGame& g) {
       PlayerState::Instance = &Live<PlayerState>(g);
       PlayerState::OnJump.Subscribe(&Ignore<bool>, nullptr);
     },
     [] { return !PlayerState::Instance.IsSet() && !PlayerState::OnJump.HasSubscribers(); }},
    {"PlayerMove", [](TestGame&) { PlayerMove::OnMove.Subscribe(&Ignore<Vec3, float, float>, nullptr); },
     [] { return !PlayerMove::OnMove.HasSubscribers(); }},
    {"Grounded", [](TestGame&) { Grounded::OnGrounded.Subscribe(&Ignore<>, nullptr); },
     [] { return !Grounded::OnGrounded.HasSubscribers(); }},
    {"FailTrigger", [](TestGame&) { FailTrigger::OnPassBasket.Subscribe(&Ignore<int>, nullptr); },
     [] { return !FailTrigger::OnPassBasket.HasSubscribers(); }},
    {"Collectable", [](TestGame&) { Collectable::OnGrow.Subscribe(&Ignore<Vec3>, nullptr); },
     [] { return !Collectable::OnGrow.HasSubscribers(); }},
    {"Tutorial", [](TestGame&) { Tutorial::t = 0.7f; }, [] { return Tutorial::t == 0; }},
    {"SoundCues", [](TestGame& g) { SoundCues::Instance = &Live<SoundCues>(g); },
     [] { return !SoundCues::Instance.IsSet(); }},
    {"Button", [](TestGame&) { Button::OnAnyClick.Subscribe(&Ignore<Button&>, nullptr); },
     [] { return !Button::OnAnyClick.HasSubscribers(); }},
    {"Audio",
     [](TestGame&) {
       Audio::SetMuted(true);
       Audio::OnStarted.Subscribe(&Ignore<const SoundStart&>, nullptr);
     },
     [] { return !Audio::PlayerMuted() && !Audio::OnStarted.HasSubscribers(); }},
    // The engine's own state, reset through the same registry.
    {"Time", [](TestGame&) { Time::SetTimeScale(0); }, [] { return Time::TimeScale() == 1; }},
    {"Logging",
     [](TestGame&) {
       logging::SetEnabled(false);
       ReportError("left by a test");
     },
     [] { return logging::Enabled() && ErrorLines().empty(); }},
    {"Project", [](TestGame&) { Project().startScene = "Elsewhere"; },
     [] { return Project().startScene == ProjectSettings{}.startScene; }},
    {"Services", [](TestGame&) { GetServices().analyticsInitialized = true; },
     [] { return !GetServices().analyticsInitialized; }},
    {"Tween",
     [](TestGame& g) {
       SceneObject& o = g.MakeObject("Grower");
       g.Activate(o);
       // The tests run no frames after this, so the one-second tween is still running when the
       // count is read.
       Tween::Scale(o, {2, 2, 2}, 1);
     },
     [] { return Tween::RunningCount() == 0; }},
};

class ClassState : public ::testing::TestWithParam<StateCase> {};

TEST_P(ClassState, ItsResetPutsBackWhatAFreshRunFinds) {
  const StateCase& c = GetParam();
  TestGame game(BareGameOptions());
  ASSERT_TRUE(c.isFresh()) << "a new TestGame starts from the fresh state";
  c.dirty(game);
  // Stops a row whose dirty step has no effect, as the final check would then pass without a
  // reset.
  ASSERT_FALSE(c.isFresh());
  const ClassStateReset* reset = FindClassStateReset(c.className);
  // The lookup gives null for an unregistered name, so the test has to stop before using the
  // result.
  ASSERT_NE(reset, nullptr) << c.className << " registers no reset";
  // Runs this one class's reset while the game is still alive, so an Instance must be let go
  // although its object still exists.
  reset->reset();
  EXPECT_TRUE(c.isFresh());
}

INSTANTIATE_TEST_SUITE_P(Table, ClassState, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.className); });

TEST(ClassStateRegistry, ResetAllReachesEveryClassAndTheHarnessUsesIt) {
  {
    // The inner scope matters: the game has to be destroyed before the last loop looks at the
    // state.
    TestGame game(BareGameOptions());
    for (const StateCase& c : kCases) c.dirty(game);
    // A separate pass after the whole table is dirty, so it also notices a row that undoes an
    // earlier one.
    for (const StateCase& c : kCases) ASSERT_FALSE(c.isFresh()) << c.className;
    ResetAllClassState();
    for (const StateCase& c : kCases) EXPECT_TRUE(c.isFresh()) << c.className;
    // Dirties everything again, so that the last loop can pass only if the end of the TestGame
    // clears it.
    for (const StateCase& c : kCases) c.dirty(game);
  }
  // The game is gone: what it left is cleared with it.
  for (const StateCase& c : kCases) EXPECT_TRUE(c.isFresh()) << c.className << " outlived its TestGame";
}

// The opposite direction to the table test, which finds rows without a reset; this one finds
// resets without a row.
TEST(ClassStateRegistry, EveryRegisteredClassIsInTheTable) {
  // A class that registers a reset but is missing above goes untested.
  for (const ClassStateReset& r : ClassStateResets()) {
    bool listed = false;
    // The std::string makes this a comparison of text, as className on its own is only a pointer.
    for (const StateCase& c : kCases) listed = listed || std::string(c.className) == r.className;
    EXPECT_TRUE(listed) << r.className;
  }
}

}  // namespace
}  // namespace pf::test
