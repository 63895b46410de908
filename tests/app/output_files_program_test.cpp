// What the program does with the files its options name when they are not
// files, cannot be written, or meet a full disk: it says so and stops before
// any play, never replaces what is not a regular file, and never leaves half
// a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "program_run.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using test::ProgramEnd;
using test::ProgramSetup;
using test::RunProgramToEnd;

enum class Odd { Fifo, DeviceNode, Folder, ReadOnlyFolder };

// What stands at the output's path (or, for ReadOnlyFolder, at its folder).
void MakeOdd(Odd odd, const std::string& path) {
  switch (odd) {
    case Odd::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      break;
    case Odd::DeviceNode:
      // The null device's numbers, in the test's own folder.
      ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)), 0) << "the tests run as root";
      break;
    case Odd::Folder:
      fs::create_directories(path);
      break;
    case Odd::ReadOnlyFolder:
      fs::create_directories(fs::path(path).parent_path());
      fs::permissions(fs::path(path).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
      break;
  }
}

struct OutputCase {
  const char* name;
  const char* option;   // the option given the odd path
  const char* file;     // its file name, below the case's folder
  const char* oddFile;  // where the odd thing stands (the chart beside a page: "page.png")
  Odd odd;
  std::vector<std::string> run;  // the rest of the command line
  const char* said;              // what the message says of it
};

const std::vector<std::string> kShortRun = {"--headless", "--frames", "5"};
const std::vector<std::string> kRunner = {"--headless", "--autoplay", "--scene", "Runner"};
const std::vector<std::string> kBalance = {"--headless", "--autoplay", "--levels", "1-1"};

const OutputCase kCases[] = {
    {"report_fifo", "--report", "report.json", "report.json", Odd::Fifo, kShortRun,
     "not a regular file (a FIFO)"},
    {"capture_device_node", "--capture", "shot.png", "shot.png", Odd::DeviceNode, kShortRun,
     "not a regular file (a device)"},
    {"record_input_fifo", "--record-input", "drag.input", "drag.input", Odd::Fifo, kRunner,
     "not a regular file (a FIFO)"},
    {"balance_page_folder", "--balance", "page.md", "page.md", Odd::Folder, kBalance, "a folder"},
    {"balance_chart_fifo", "--balance", "page.md", "page.png", Odd::Fifo, kBalance,
     "not a regular file (a FIFO)"},
    {"balance_read_only_folder", "--balance", "out/page.md", "out/page.md", Odd::ReadOnlyFolder, kBalance,
     "cannot be written (Permission denied)"},
    {"write_icon_fifo", "--write-icon", "icon.png", "icon.png", Odd::Fifo, {}, "not a regular file (a FIFO)"},
    {"audio_out_device_node", "--audio-out", "run.wav", "run.wav", Odd::DeviceNode, kShortRun,
     "not a regular file (a device)"},
};

class OutputFilesProgram : public ::testing::TestWithParam<OutputCase> {
 protected:
  void TearDown() override {
    std::error_code ec;
    fs::permissions(m_Folder / "out", fs::perms::owner_all, fs::perm_options::add, ec);
  }
  test::TempFolder m_Folder;
};

TEST_P(OutputFilesProgram, RefusesBeforeAnyPlayAndLeavesItAlone) {
  const OutputCase& c = GetParam();
  const std::string odd = m_Folder / c.oddFile;
  MakeOdd(c.odd, odd);
  const fs::file_type before = fs::symlink_status(odd).type();
  std::vector<std::string> args = c.run;
  args.insert(args.end(), {c.option, m_Folder / c.file, "--data-dir", m_Folder / "data"});
  ProgramSetup setup;
  setup.honourPermissions = c.odd == Odd::ReadOnlyFolder;
  ProgramEnd end = RunProgramToEnd(args, setup, std::chrono::seconds(30));

  ASSERT_FALSE(end.timedOut) << "it blocked:\n" << end.output;
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 2) << end.output;
  EXPECT_NE(end.output.find(std::string(c.option) + " "), std::string::npos) << end.output;
  EXPECT_NE(end.output.find(": cannot be written: "), std::string::npos) << end.output;
  EXPECT_NE(end.output.find(c.said), std::string::npos) << end.output;
  EXPECT_EQ(end.output.find("Load level"), std::string::npos) << "nothing was played:\n" << end.output;
  EXPECT_EQ(fs::symlink_status(odd).type(), before) << "left as it was";
  EXPECT_FALSE(fs::exists(m_Folder / "data")) << "not even the data folder was made";
}

INSTANTIATE_TEST_SUITE_P(Table, OutputFilesProgram, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk (here: no file may grow at all) while the runner bot writes its
// script and the report: each keeps what it held, nothing half-written is
// left beside it, the reason is said, and the run fails.
TEST(OutputFilesOnAFullDisk, KeepTheirOldContentAndTheRunFails) {
  test::TempFolder folder;
  test::WriteFile(folder / "drag.input", "# the old script\n");
  test::WriteFile(folder / "report.json", "{}\n");
  ProgramSetup setup;
  setup.fileSizeLimit = 0;
  std::vector<std::string> args = kRunner;
  args.insert(args.end(), {"--record-input", folder / "drag.input", "--report", folder / "report.json",
                           "--data-dir", folder / "data"});
  ProgramEnd end = RunProgramToEnd(args, setup, std::chrono::seconds(60));
  ASSERT_FALSE(end.timedOut) << end.output;
  EXPECT_EQ(end.code, 1) << end.output;
  EXPECT_NE(
      end.output.find("could not write the input script '" + (folder / "drag.input") + "': File too large"),
      std::string::npos)
      << end.output;
  EXPECT_NE(end.output.find("could not write the report " + (folder / "report.json") + ": File too large"),
            std::string::npos)
      << end.output;
  EXPECT_EQ(test::ReadFile(folder / "drag.input"), "# the old script\n");
  EXPECT_EQ(test::ReadFile(folder / "report.json"), "{}\n");
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace pf
