// A windowed game with no display server to show it says so and exits 1,
// whether no display is named at all or the one named has no server; before,
// SDL fell back to drawing offscreen and the game ran unseen until killed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "program_run.h"

namespace pf {
namespace {

using test::ProgramEnd;
using test::ProgramSetup;

struct DisplayCase {
  const char* name;
  const char* display;  // DISPLAY, nullptr: unset
  const char* wayland;  // WAYLAND_DISPLAY, nullptr: unset
  const char* said;
};

// Display numbers far above any a test machine runs (Xvfb takes :99 and
// the few below it).
const DisplayCase kCases[] = {
    {"none_named", nullptr, nullptr,
     "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)"},
    {"x11_display_without_a_server", ":4711", nullptr, "no display server answers at DISPLAY=:4711"},
    {"wayland_display_without_a_compositor", nullptr, "pearlfall-test-nowhere-4711",
     "no display server answers at WAYLAND_DISPLAY=pearlfall-test-nowhere-4711"},
};

class NoDisplayServer : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(NoDisplayServer, StopsTheWindowedGameWithAMessage) {
  const DisplayCase& c = GetParam();
  ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X4711")) << "a server runs at :4711 after all";
  test::TempFolder folder;
  ProgramSetup setup;
  auto value = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
  setup.env = {{"DISPLAY", value(c.display)}, {"WAYLAND_DISPLAY", value(c.wayland)}, {"SDL_VIDEODRIVER", {}}};
  ProgramEnd end = test::RunProgramToEnd({"--frames", "100000", "--data-dir", folder / "data"}, setup,
                                         std::chrono::seconds(20));
  ASSERT_FALSE(end.timedOut) << "it ran on unseen:\n" << end.output.substr(0, 2000);
  EXPECT_EQ(end.code, 1) << end.output;
  EXPECT_NE(
      end.output.find(std::string("pearlfall: ") + c.said + "; pass --headless to run without a window"),
      std::string::npos)
      << end.output;
  EXPECT_EQ(end.output.find("Load level"), std::string::npos) << "nothing was played";
}

INSTANTIATE_TEST_SUITE_P(Table, NoDisplayServer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf
