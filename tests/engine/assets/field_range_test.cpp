// Fields declared with a range (PF_FIELD_RANGE), int or float, alone or in a
// list: a value inside it or at either end loads, one outside is refused at
// load and by the validator with the file and the JSON path, and the
// component reference shows the range.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/component_reference.h"
#include "harness/probe_components.h"
#include "harness/temp_assets.h"
#include "harness/test_game.h"

namespace pf {

class RangedProbe : public Component {
  PF_COMPONENT(RangedProbe)
 public:
  int level = 1;
  float volume = 0.5f;
  float step = 0.05f;  // its top, 0.1, is no float: the file's 0.1 must still load
  std::vector<float> gains;
};

PF_REGISTER_COMPONENT(RangedProbe, Component) {
  PF_FIELD_RANGE(level, 1, 12);
  PF_FIELD_RANGE(volume, 0, 1);
  PF_FIELD_RANGE(step, 0, 0.1);
  PF_FIELD_RANGE(gains, -1, 1);
}

namespace test {
namespace {

struct RangeCase {
  const char* name;
  std::string members;                            // the RangedProbe's fields, as the file writes them
  std::function<float(const RangedProbe&)> read;  // loads: the value that must arrive
  float loaded;
  std::string error;  // "" = loads; else the error after the file's name
};

// Test names say enough; gtest would print the case's bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

float Level(const RangedProbe& p) { return static_cast<float>(p.level); }
float Volume(const RangedProbe& p) { return p.volume; }
float Step(const RangedProbe& p) { return p.step; }
float LastGain(const RangedProbe& p) { return p.gains.empty() ? -99 : p.gains.back(); }

// The ranged component sits second on a child, so the place names both.
std::string RangeScene(const std::string& members) {
  return R"({"objects": [{"name": "Root", "children": [{"name": "Dial", "components": [
    {"type": "Probe"}, {"type": "RangedProbe", )" +
         members + "}]}]}]}";
}

const std::string kPlace = "/objects/0/children/0/components/1/";

class FieldRanges : public ::testing::TestWithParam<RangeCase> {
 protected:
  void SetUp() override {
    (void)Probe::StaticType();
    assets.Write("scenes/Range.json", RangeScene(GetParam().members));
  }
  TempAssets assets;
};

TEST_P(FieldRanges, AreKeptAtLoad) {
  const RangeCase& c = GetParam();
  TestGame game(BareGameOptions(assets.Dir()));
  size_t before = game.GetWorld().Objects().size();
  if (c.error.empty()) {
    ASSERT_TRUE(game.LoadScene("Range")) << ::testing::PrintToString(game.LoadErrors());
    RangedProbe* probe = game.FindComponent<RangedProbe>("Dial");
    ASSERT_NE(probe, nullptr);
    EXPECT_FLOAT_EQ(c.read(*probe), c.loaded);
    return;
  }
  EXPECT_FALSE(game.LoadScene("Range"));
  ASSERT_FALSE(game.LoadErrors().empty());
  const std::string& error = game.LoadErrors().front();
  const std::string expected = "scenes/Range.json: " + c.error;
  ASSERT_GE(error.size(), expected.size()) << error;
  EXPECT_EQ(error.substr(error.size() - expected.size()), expected);
  EXPECT_EQ(game.GetWorld().Objects().size(), before) << "nothing half-loaded";
}

TEST_P(FieldRanges, AreKeptByTheValidator) {
  const RangeCase& c = GetParam();
  AssetDatabase db(assets.Dir());
  std::vector<std::string> errors;
  // The fixture's project names scenes this folder does not hold: only the
  // scene's own errors count here.
  const std::string file = "scenes/Range.json";
  for (const AssetError& e : db.ValidateAll())
    if (e.file.size() >= file.size() && e.file.compare(e.file.size() - file.size(), file.size(), file) == 0)
      errors.push_back(e.Text());
  if (c.error.empty()) {
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    return;
  }
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  const std::string expected = "scenes/Range.json: " + c.error;
  ASSERT_GE(errors[0].size(), expected.size()) << errors[0];
  EXPECT_EQ(errors[0].substr(errors[0].size() - expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FieldRanges,
    ::testing::Values(
        RangeCase{"int_inside", R"("level": 7)", Level, 7, ""},
        RangeCase{"int_at_its_lowest", R"("level": 1)", Level, 1, ""},
        RangeCase{"int_at_its_highest", R"("level": 12)", Level, 12, ""},
        RangeCase{"int_below", R"("level": 0)", nullptr, 0, kPlace + "level: 0 is out of range (1 to 12)"},
        RangeCase{"int_above", R"("level": 13)", nullptr, 0, kPlace + "level: 13 is out of range (1 to 12)"},
        RangeCase{"float_inside", R"("volume": 0.25)", Volume, 0.25f, ""},
        RangeCase{"float_at_its_lowest", R"("volume": 0)", Volume, 0, ""},
        RangeCase{"float_at_its_highest", R"("volume": 1.0)", Volume, 1, ""},
        RangeCase{"float_above", R"("volume": 5)", nullptr, 0, kPlace + "volume: 5 is out of range (0 to 1)"},
        RangeCase{"float_just_above", R"("volume": 1.001)", nullptr, 0,
                  kPlace + "volume: 1.001 is out of range (0 to 1)"},
        RangeCase{"float_below", R"("volume": -0.5)", nullptr, 0,
                  kPlace + "volume: -0.5 is out of range (0 to 1)"},
        RangeCase{"float_at_a_top_no_float_holds", R"("step": 0.1)", Step, 0.1f, ""},
        RangeCase{"float_past_that_top", R"("step": 0.11)", nullptr, 0,
                  kPlace + "step: 0.11 is out of range (0 to 0.1)"},
        RangeCase{"float_list_at_both_ends", R"("gains": [-1, 0.5, 1])", LastGain, 1, ""},
        RangeCase{"float_list_one_outside", R"("gains": [0.5, 1.5])", nullptr, 0,
                  kPlace + "gains/1: 1.5 is out of range (-1 to 1)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldRanges, TheReferenceShowsThem) {
  (void)RefHolder::StaticType();
  std::string md = ComponentReferenceMarkdown();
  size_t at = md.find("\n## RangedProbe\n");
  ASSERT_NE(at, std::string::npos);
  std::string section = md.substr(at, md.find("\n## ", at + 1) - at);
  for (const char* row : {"| `level` | int 1 to 12 |", "| `volume` | float 0 to 1 |",
                          "| `step` | float 0 to 0.1 |", "| `gains` | list of float -1 to 1 |"})
    EXPECT_NE(section.find(row), std::string::npos) << "missing: " << row << "\nin:\n" << section;
  // An unranged float says nothing of a range.
  EXPECT_NE(md.find("| `speed` | float | `1.5` |"), std::string::npos);
}

}  // namespace
}  // namespace test
}  // namespace pf
