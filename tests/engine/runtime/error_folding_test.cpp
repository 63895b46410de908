// An error raised every frame is one entry with a count: printed once at
// once, then only when its count reaches 10, 100, 1000..., and summed up at
// exit; distinct lines stay apart, and their number is bounded.

#include <gtest/gtest.h>

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/world.h"
#include "harness/test_game.h"

namespace pf::test {

// Dereferences a reference that was never set, every frame.
class BrokenMover : public Component {
  PF_COMPONENT(BrokenMover)
 public:
  Ref<SceneObject> target;
  // target stays empty, so the -> throws MissingReference before SetActive is reached, and each
  // frame raises the same error with the same text.
  void Update() override { target->SetActive(true); }
};
PF_REGISTER_COMPONENT(BrokenMover, Component) { PF_FIELD(target); }

namespace {

struct ErrorFolding : ::testing::Test {
  TestGame game{BareGameOptions()};
  void SetUp() override {
    // The folded lines are reached through free functions, not through game, so entries left by an
    // earlier test would spoil the exact sizes and counts checked below.
    ClearErrorLines();
    ASSERT_TRUE(
        game.LoadSceneJson(R"({"objects": [{"name": "Cup", "components": [{"type": "BrokenMover"}]}]})"));
  }
  // One test turns console output on. Turning it off here keeps the next test quiet even when an
  // assertion ends that test early.
  void TearDown() override { SetErrorConsoleOutput(false); }
};

TEST_F(ErrorFolding, AnErrorOfEveryFrameIsOneEntryWithItsCount) {
  game.RunFrames(120);
  ASSERT_EQ(ErrorLines().size(), 1u);
  for (const char* part : {"Update", "BrokenMover", "'Cup'"})
    EXPECT_NE(ErrorLines()[0].find(part), std::string::npos) << part << " in " << ErrorLines()[0];
  ASSERT_EQ(ErrorCounts().Entries().size(), 1u);
  EXPECT_EQ(ErrorCounts().Entries()[0].count, 120);
  EXPECT_EQ(game.Errors().size(), 120u) << "listeners still hear every occurrence";
}

TEST_F(ErrorFolding, StderrHearsTheFirstAtOnceThenAtEachPowerOfTenAndTheTotalAtExit) {
  SetErrorConsoleOutput(true);
  ::testing::internal::CaptureStderr();
  // 150 occurrences pass 1, 10 and 100 but not 1000, so three lines are printed while running and
  // the summary adds the fourth.
  game.RunFrames(150);
  PrintErrorSummary();
  std::string printed = ::testing::internal::GetCapturedStderr();
  std::vector<std::string> lines;
  // Splits at each newline and cuts each line to 40 characters, so the expected strings need not
  // hold the full message. Text after the last newline would be dropped.
  for (size_t at = 0, end; (end = printed.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(printed.substr(at, end - at).substr(0, 40));
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "error: Update of BrokenMover on 'Cup': m", "error (repeated 10 times so far): Update",
                "error (repeated 100 times so far): Updat", "error: repeated 150 times in all: Update"}))
      << printed;
}

TEST(ErrorTallyTest, KeepsLinesApartInOrderAndGathersThoseBeyondItsLimit) {
  // The limit of 3 counts the overflow entry too: a and b get entries of their own, then c, d and
  // c again all land in the third, giving it 3. The total stays exact: 2 + 1 + 3 = 6.
  ErrorTally tally(3);
  EXPECT_EQ(tally.Add("a"), 1);
  EXPECT_EQ(tally.Add("b"), 1);
  EXPECT_EQ(tally.Add("a"), 2);
  tally.Add("c");
  tally.Add("d");
  tally.Add("c");
  ASSERT_EQ(tally.Entries().size(), 3u);
  EXPECT_EQ(tally.Entries()[0].line, "a");
  EXPECT_EQ(tally.Entries()[1].line, "b");
  EXPECT_EQ(tally.Entries()[2].line, ErrorTally::kOverflowLine);
  EXPECT_EQ(tally.Entries()[2].count, 3);
  EXPECT_EQ(tally.Total(), 6);
}

}  // namespace
}  // namespace pf::test
