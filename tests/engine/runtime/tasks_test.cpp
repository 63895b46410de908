// Timed tasks: when each wait resumes, handles, stopping.

#include <gtest/gtest.h>

#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "core/time.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// Counts live task frames, so a test can see that a stopped task's locals go.
struct Guard {
  // One counter for the whole program, so tests compare it with the value they read at their start
  // rather than with 0.
  static int& Live() {
    static int n = 0;
    return n;
  }
  Guard() { ++Live(); }
  ~Guard() { --Live(); }
};

class Tasker : public Component {
  PF_COMPONENT(Tasker)
 public:
  std::vector<std::pair<std::string, int64_t>> log;  // (event, frame)
  // Set by the test from StartTask's result; StopSelf stops itself through it, so the handle must
  // be stored here before its first wait ends.
  TaskHandle m_Co;

  // Pairs the event with the current frame number, which lets tests check when a wait resumed and
  // not only that it did.
  void Mark(const std::string& what) { log.emplace_back(what, Time::FrameCount()); }

  Task WaitOnce(TaskWait wait) {
    Guard g;
    Mark("begin");
    co_await wait;
    Mark("end");
    m_Co = {};
  }
  Task Loop(int n) {
    for (int i = 0; i < n; ++i) {
      Mark("tick");
      co_await WaitEndOfFrame();
    }
  }
  // Waits first and marks afterwards, so each entry stands for one resumed wait and tells whether
  // it resumed inside the physics phase.
  Task Physics(int n) {
    for (int i = 0; i < n; ++i) {
      co_await WaitPhysicsStep();
      Mark(Time::InPhysicsPhase() ? "step-in-physics" : "step-outside");
    }
  }
  Task StopSelf() {
    Guard g;
    Mark("begin");
    co_await WaitNextFrame();  // by now the caller holds the handle in m_Co
    // Stopping does not cut off the code that is running: the task goes on to its next co_await
    // and is dropped there, along with its Guard.
    m_Co.Stop();
    Mark("still running until the next wait");
    co_await WaitNextFrame();
    Mark("never");
  }
  Task Throws() {
    Mark("begin");
    co_await WaitNextFrame();
    // Thrown after a wait, so the error arises while the game runs a frame and not inside
    // StartTask.
    throw std::runtime_error("boom");
  }
};

class TasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The time scale is global and some tests change it, so it is set on the way in and restored
    // on the way out.
    Time::SetTimeScale(1);
    obj = &game.MakeObject("tasker");
    t = &game.Add<Tasker>(*obj);
    game.Activate(*obj);
    // Puts every test at the end of frame 1, which the absolute frame numbers below count from.
    game.RunFrames(1);  // frame 1 done
  }
  void TearDown() override { Time::SetTimeScale(1); }
  // Gives the frame in which WaitOnce got past its wait, or -1 if it has not, the same value the
  // table uses for a wait that never ends.
  int64_t EndFrame() const {
    for (auto& [what, frame] : t->log)
      if (what == "end") return frame;
    return -1;
  }
  TestGame game{BareGameOptions()};
  SceneObject* obj = nullptr;
  Tasker* t = nullptr;
};

TEST_F(TasksTest, StartingRunsUpToTheFirstWaitAtOnce) {
  t->m_Co = t->StartTask(t->WaitOnce(WaitNextFrame()));
  ASSERT_EQ(t->log.size(), 1u);
  EXPECT_EQ(t->log[0].first, "begin");
  EXPECT_TRUE(t->m_Co.IsRunning());
  game.RunFrames(1);
  EXPECT_EQ(EndFrame(), 2);
  EXPECT_FALSE(t->m_Co.IsRunning()) << "a finished task's handle reads empty";
}

struct WaitCase {
  const char* name;
  TaskWait wait;
  float timeScale;
  int64_t expectedEndFrame;  // -1: not within 100 frames
};

class TaskWaitTable : public TasksTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(TaskWaitTable, ResumesInTheExpectedFrame) {
  const WaitCase& c = GetParam();
  Time::SetTimeScale(c.timeScale);
  t->StartTask(t->WaitOnce(c.wait));  // begun in frame 1
  // 100 frames of 1/60 s are about 1.67 s, well past the longest finite wait in the table: 0.5 s
  // at half speed takes 60 frames and ends in frame 61.
  game.RunFrames(100);
  EXPECT_EQ(EndFrame(), c.expectedEndFrame) << c.name;
}

// Expected frames count from frame 1. For example, 0.04 real seconds are 2.4 frames, so the wait
// ends on the third frame after it, frame 4.
INSTANTIATE_TEST_SUITE_P(
    Waits, TaskWaitTable,
    ::testing::Values(WaitCase{"next frame", WaitNextFrame(), 1, 2},
                      WaitCase{"zero seconds resume in the next frame", WaitSeconds(0), 1, 2},
                      // 30 frames of 1/60 s make 0.5 s.
                      WaitCase{"half a second", WaitSeconds(0.5f), 1, 31},
                      WaitCase{"half speed doubles a scaled wait", WaitSeconds(0.5f), 0.5f, 61},
                      WaitCase{"time scale 0 freezes a scaled wait", WaitSeconds(0.1f), 0, -1},
                      WaitCase{"real seconds ignore time scale 0", WaitRealSeconds(0.04f), 0, 4},
                      WaitCase{"end of frame begun between frames resumes at the next end", WaitEndOfFrame(),
                               1, 2}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in test names, so "next frame"
      // becomes "next_frame". The cast matters because isalnum is undefined for negative char
      // values.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(TasksTest, EndOfFrameLoopsShowOneStepPerFrame) {
  t->StartTask(t->Loop(5));
  game.RunFrames(5);
  ASSERT_EQ(t->log.size(), 5u);
  // The first tick is logged by StartTask itself, still in frame 1; each later one comes at the
  // end of the following frame, up to frame 5.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(t->log[i].second, static_cast<int64_t>(1 + i)) << i;
}

TEST_F(TasksTest, PhysicsWaitsResumeAfterEachStepInsideThePhysicsPhase) {
  t->StartTask(t->Physics(3));
  game.RunFrames(1);  // 1/60 s < one 0.02 s step: maybe no step this frame
  // The six frames make 0.1 s, room for about five steps of 0.02 s, so three waits can finish even
  // if the first frame has no step.
  game.RunFrames(5);
  ASSERT_EQ(t->log.size(), 3u);
  for (auto& [what, frame] : t->log) EXPECT_EQ(what, "step-in-physics");
  Time::SetTimeScale(0);
  t->log.clear();
  t->StartTask(t->Physics(1));
  game.RunFrames(10);
  EXPECT_TRUE(t->log.empty()) << "no physics step runs at time scale 0";
}

TEST_F(TasksTest, StoppingEmptiesTheHandleAndDestroysTheLocals) {
  int before = Guard::Live();
  t->m_Co = t->StartTask(t->WaitOnce(WaitSeconds(10)));
  EXPECT_EQ(Guard::Live(), before + 1);
  TaskHandle copy = t->m_Co;
  // Copies refer to the same task, so stopping through one empties the other as well.
  copy.Stop();
  EXPECT_FALSE(t->m_Co.IsRunning());
  EXPECT_EQ(Guard::Live(), before);
  // 700 frames are about 11.7 s, longer than the 10 s wait, so a task that was still alive would
  // have logged its end.
  game.RunFrames(700);
  EXPECT_EQ(EndFrame(), -1);
}

TEST_F(TasksTest, DeactivatingTheOwnerStopsItsTasksForGood) {
  t->m_Co = t->StartTask(t->WaitOnce(WaitSeconds(0.1f)));
  obj->SetActive(false);
  EXPECT_FALSE(t->m_Co.IsRunning());
  obj->SetActive(true);
  game.RunFrames(30);
  EXPECT_EQ(EndFrame(), -1) << "a stopped task does not resume on reactivation";
}

TEST_F(TasksTest, ATaskThatStopsItselfRunsToItsNextWaitAndNoFurther) {
  int before = Guard::Live();
  t->m_Co = t->StartTask(t->StopSelf());
  EXPECT_TRUE(t->m_Co.IsRunning());
  game.RunFrames(3);
  EXPECT_FALSE(t->m_Co.IsRunning());
  EXPECT_EQ(Guard::Live(), before);
  // Only "begin" and the line after Stop are there; the mark after the second wait was not
  // reached.
  ASSERT_EQ(t->log.size(), 2u);
  EXPECT_EQ(t->log[1].first, "still running until the next wait");
}

TEST_F(TasksTest, DestroyingTheOwnerStopsItsTasks) {
  TaskHandle h = t->StartTask(t->WaitOnce(WaitSeconds(1)));
  game.GetWorld().Destroy(*obj);
  EXPECT_TRUE(h.IsRunning()) << "until the end of the frame";
  game.RunFrames(1);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(TasksTest, AnErrorInsideATaskEndsItAndIsReported) {
  TaskHandle h = t->StartTask(t->Throws());
  game.RunFrames(2);
  EXPECT_FALSE(h.IsRunning());
  ASSERT_FALSE(game.Errors().empty());
  EXPECT_NE(game.Errors().back().find("boom"), std::string::npos);
}

TEST_F(TasksTest, StartingOnAnInactiveObjectIsRefused) {
  obj->SetActive(false);
  TaskHandle h = t->StartTask(t->WaitOnce(WaitNextFrame()));
  EXPECT_FALSE(h.IsRunning());
  // Not even "begin" was logged: calling WaitOnce only makes the task, and its body does not run
  // when StartTask refuses it.
  EXPECT_TRUE(t->log.empty());
  EXPECT_FALSE(game.Errors().empty());
}

}  // namespace

PF_REGISTER_COMPONENT(Tasker, Component) {}

}  // namespace pf::test
