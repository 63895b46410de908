// Animation controller files: what a sound file compiles to, every kind of
// bad content reported with the file and the JSON path, and a scene naming
// a missing or broken controller refused with the field's path.

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "harness/temp_assets.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// Writes animation JSON into a temporary folder, reads it back through AssetDatabase and checks
// either the compiled controller or the text of the errors. A good file must give a controller
// whose names are resolved to indices; a bad one must give null and an error with the file and the
// JSON path. Later tests reach the same files through a scene load, a validation of the whole
// folder and the scene saver. The sound file below serves three tests: Bob leaves out its length,
// while Hop sets 1 s although its last key is at 0.5 s.
constexpr const char* kSound = R"({
  "defaultState": "Idle",
  "states": {"Idle": {"clip": "Bob"}, "Jump": {"clip": "Hop", "loop": false, "speed": 2}},
  "transitions": [{"trigger": "Jump", "from": ["Idle"], "to": "Jump", "blend": 0.2}],
  "clips": {
    "Bob": {"tracks": [{"path": "", "position": [[0, [0, 0, 0]], [0.8, [0, 0.1, 0]]]}]},
    "Hop": {"length": 1, "tracks": [{"path": "Body/ArmL", "rotation": [[0, [0, 0, 0]], [0.5, [0, 0, 90]]]},
                                    {"path": "Body", "position": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]]}]}}})";

TEST(AnimationFiles, ASoundFileCompilesToItsStatesClipsAndTransitions) {
  TempAssets assets;
  assets.Write("animations/Buddy.json", kSound);
  AssetDatabase db(assets.Dir());
  AssetErrors errors;
  const AnimationController* c = db.GetAnimation("Buddy", errors);
  ASSERT_NE(c, nullptr) << (errors.empty() ? "" : errors[0].Text());
  ASSERT_EQ(c->states.size(), 2u);
  // FindState gives an index into states, and a state's clip is in turn an index into clips, so
  // the casts below only turn signed indices into subscripts.
  int idle = c->FindState("Idle"), jump = c->FindState("Jump");
  EXPECT_EQ(c->defaultState, idle);
  const AnimationState& j = c->states[static_cast<size_t>(jump)];
  EXPECT_FALSE(j.loop);
  EXPECT_EQ(j.exitState, idle) << "a one-shot without an exit goes back to the default state";
  EXPECT_FLOAT_EQ(j.speed, 2);
  EXPECT_EQ(c->clips[static_cast<size_t>(j.clip)].name, "Hop");
  // A clip without a length lasts until its last key.
  int bob = c->states[static_cast<size_t>(idle)].clip;
  EXPECT_FLOAT_EQ(c->clips[static_cast<size_t>(bob)].length, 0.8f);
  // Paths stand in the order the tracks are written, not sorted: Bob's empty path first, then
  // Hop's two. Sorting would put "Body" ahead of "Body/ArmL".
  EXPECT_EQ(c->paths, (std::vector<std::string>{"", "Body/ArmL", "Body"}));
  // This has to stop the test on null, since the blend check below dereferences the same lookup.
  ASSERT_NE(c->FindTransition(idle, "Jump"), nullptr);
  EXPECT_EQ(c->FindTransition(jump, "Jump"), nullptr) << "listed only from Idle";
  EXPECT_FLOAT_EQ(c->FindTransition(idle, "Jump")->blend, 0.2f);
}

// One row of the table. The members are bare pointers, so they must point at text that outlives
// the tests, as string literals do.
struct BadAnimation {
  const char* name;
  const char* json;
  const char* expected;  // in the error text, after the file name
};

// gtest finds this overload by argument-dependent lookup and prints the row's name instead of the
// bytes of the struct.
void PrintTo(const BadAnimation& c, std::ostream* os) { *os << c.name; }

class AnimationFileErrors : public ::testing::TestWithParam<BadAnimation> {};

TEST_P(AnimationFileErrors, AreReportedWithFileAndPath) {
  TempAssets assets;
  assets.Write("animations/Bad.json", GetParam().json);
  AssetDatabase db(assets.Dir());
  AssetErrors errors;
  EXPECT_EQ(db.GetAnimation("Bad", errors), nullptr);
  // Joining the errors lets the expected one stand anywhere among them, so a row still passes when
  // its file causes further errors. Searching for the file name, a colon and the expected text in
  // one piece pins the JSON path to the start of the message. The end stays open: huge_exit_blend
  // stops after "a time in seconds".
  std::string all;
  for (auto& e : errors) all += e.Text() + "\n";
  EXPECT_NE(all.find(std::string("animations/Bad.json: ") + GetParam().expected), std::string::npos) << all;
}

// A macro rather than a constant, so that its text can stand between neighbouring string literals
// and be joined with them at compile time. Clip A sets a length because its single key lies at 0:
// without one it would last 0 s and be refused, as clip_of_no_length shows.
#define CLIPS R"("clips": {"A": {"length": 1, "tracks": [{"path": "Arm", "rotation": [[0, [0, 0, 0]]]}]}})"
// State S plays clip "A", so a row that uses this macro and writes its own clips must keep that
// name, or it would name a missing clip as well.
#define STATES R"("defaultState": "S", "states": {"S": {"clip": "A"}})"
// Numbers in a path count from 0, and a key is a pair of time and value:
// /clips/A/tracks/0/rotation/1/0 is the time of the first track's second key, and position/0/1/1
// is the y of the first key's value. 1e39 is a valid JSON number that fits a double but not a
// float, whereas 1e30 fits a float and fails on the bound alone. The lambda turns each row's name
// into part of the test's name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimationFileErrors,
    ::testing::Values(
        BadAnimation{"malformed", "{\"clips\": ", "malformed JSON"},
        BadAnimation{"not_an_object", "[]", "an animation file holds an object"},
        BadAnimation{"unknown_key", "{" STATES ", " CLIPS ", \"loops\": 1}", "/loops: unknown key"},
        BadAnimation{"no_default_state", "{\"states\": {\"S\": {\"clip\": \"A\"}}, " CLIPS "}",
                     "the file names the state its characters start in (\"defaultState\")"},
        BadAnimation{"default_names_nothing",
                     "{\"defaultState\": \"T\", \"states\": {\"S\": {\"clip\": \"A\"}}, " CLIPS "}",
                     "/defaultState: no state is named \"T\""},
        BadAnimation{"state_names_missing_clip",
                     "{\"defaultState\": \"S\", \"states\": {\"S\": {\"clip\": \"B\"}}, " CLIPS "}",
                     "/states/S/clip: no clip is named \"B\""},
        BadAnimation{
            "exit_of_a_looping_state",
            "{\"defaultState\": \"S\", \"states\": {\"S\": {\"clip\": \"A\", \"exit\": \"S\"}}, " CLIPS "}",
            "/states/S/exit: a looping state never exits"},
        BadAnimation{"transition_to_nothing",
                     "{" STATES ", " CLIPS ", \"transitions\": [{\"trigger\": \"Go\", \"to\": \"X\"}]}",
                     "/transitions/0/to: no state is named \"X\""},
        BadAnimation{"transition_from_nothing",
                     "{" STATES ", " CLIPS
                     ", \"transitions\": [{\"trigger\": \"Go\", \"from\": [\"S\", \"Y\"], \"to\": \"S\"}]}",
                     "/transitions/0/from/1: no state is named \"Y\""},
        BadAnimation{"transition_without_trigger",
                     "{" STATES ", " CLIPS ", \"transitions\": [{\"to\": \"S\"}]}",
                     "/transitions/0: a transition names its \"trigger\""},
        BadAnimation{"negative_blend",
                     "{" STATES ", " CLIPS
                     ", \"transitions\": [{\"trigger\": \"Go\", \"to\": \"S\", \"blend\": -1}]}",
                     "/transitions/0/blend: -1 is out of bounds (a time in seconds within 0 to 3600)"},
        BadAnimation{"huge_blend",
                     "{" STATES ", " CLIPS
                     ", \"transitions\": [{\"trigger\": \"Go\", \"to\": \"S\", \"blend\": 1e39}]}",
                     "/transitions/0/blend: 1e+39 is out of bounds (a time in seconds within 0 to 3600)"},
        BadAnimation{
            "huge_exit_blend",
            "{\"defaultState\": \"S\", \"states\": {\"S\": {\"clip\": \"A\", \"exitBlend\": 1e39}}, " CLIPS
            "}",
            "/states/S/exitBlend: 1e+39 is out of bounds (a time in seconds"},
        BadAnimation{
            "huge_state_speed",
            "{\"defaultState\": \"S\", \"states\": {\"S\": {\"clip\": \"A\", \"speed\": 1e39}}, " CLIPS "}",
            "/states/S/speed: 1e+39 is out of bounds (a speed within ±1000)"},
        BadAnimation{
            "huge_key_time",
            "{" STATES ", \"clips\": {\"A\": {\"tracks\": [{\"path\": \"Arm\", \"rotation\": "
            "[[0, [0, 0, 0]], [1e39, [0, 0, 9]]]}]}}}",
            "/clips/A/tracks/0/rotation/1/0: 1e+39 is out of bounds (a time in seconds within 0 to 3600)"},
        BadAnimation{
            "negative_key_time",
            "{" STATES ", \"clips\": {\"A\": {\"length\": 1, \"tracks\": [{\"path\": \"Arm\", "
            "\"rotation\": [[-0.5, [0, 0, 0]]]}]}}}",
            "/clips/A/tracks/0/rotation/0/0: -0.5 is out of bounds (a time in seconds within 0 to 3600)"},
        BadAnimation{
            "huge_offset",
            "{" STATES ", \"clips\": {\"A\": {\"length\": 1, \"tracks\": [{\"path\": \"Arm\", "
            "\"position\": [[0, [0, 1e30, 0]]]}]}}}",
            "/clips/A/tracks/0/position/0/1/1: 1e+30 is out of bounds (each coordinate within ±100000)"},
        BadAnimation{
            "huge_rotation",
            "{" STATES ", \"clips\": {\"A\": {\"length\": 1, \"tracks\": [{\"path\": \"Arm\", "
            "\"rotation\": [[0, [0, 0, -1e39]]]}]}}}",
            "/clips/A/tracks/0/rotation/0/1/2: -1e+39 is out of bounds (each angle in degrees within "
            "±100000)"},
        BadAnimation{"huge_clip_length",
                     "{" STATES ", \"clips\": {\"A\": {\"length\": 1e39, \"tracks\": [{\"path\": \"Arm\", "
                     "\"rotation\": [[0, [0, 0, 0]]]}]}}}",
                     "/clips/A/length: 1e+39 is out of bounds (a time in seconds within 0 to 3600)"},
        BadAnimation{"keys_out_of_order",
                     "{" STATES ", \"clips\": {\"A\": {\"tracks\": [{\"path\": \"Arm\", \"rotation\": "
                     "[[0, [0, 0, 0]], [0.5, [0, 0, 9]], [0.2, [0, 0, 0]]]}]}}}",
                     "/clips/A/tracks/0/rotation/2/0: key times must rise"},
        BadAnimation{
            "key_not_a_vector",
            "{" STATES
            ", \"clips\": {\"A\": {\"tracks\": [{\"path\": \"Arm\", \"position\": [[0, [0, 1]]]}]}}}",
            "/clips/A/tracks/0/position/0/1: expected [x, y, z]"},
        BadAnimation{
            "key_value_not_a_number",
            "{" STATES
            ", \"clips\": {\"A\": {\"tracks\": [{\"path\": \"Arm\", \"position\": [[0, [0, \"up\", 0]]]}]}}}",
            "/clips/A/tracks/0/position/0/1/1: expected a number, got \"up\""},
        BadAnimation{"clip_shorter_than_keys",
                     "{" STATES
                     ", \"clips\": {\"A\": {\"length\": 0.5, \"tracks\": [{\"path\": \"Arm\", \"rotation\": "
                     "[[0, [0, 0, 0]], [1, [0, 0, 9]]]}]}}}",
                     "/clips/A/length: the clip is shorter than its last key"},
        BadAnimation{
            "clip_of_no_length",
            "{" STATES
            ", \"clips\": {\"A\": {\"tracks\": [{\"path\": \"Arm\", \"rotation\": [[0, [0, 0, 0]]]}]}}}",
            "/clips/A: a clip must last longer than 0 s"},
        BadAnimation{"track_without_keys",
                     "{" STATES ", \"clips\": {\"A\": {\"length\": 1, \"tracks\": [{\"path\": \"Arm\"}]}}}",
                     "/clips/A/tracks/0: a track keys \"position\", \"rotation\" or both"},
        BadAnimation{"two_tracks_for_one_path",
                     "{" STATES
                     ", \"clips\": {\"A\": {\"length\": 1, \"tracks\": [{\"path\": \"Arm\", \"rotation\": "
                     "[[0, [0, 0, 0]]]}, {\"path\": \"Arm\", \"position\": [[0, [0, 0, 0]]]}]}}}",
                     "/clips/A/tracks/1/path: the clip has two tracks for \"Arm\""},
        BadAnimation{"track_without_path",
                     "{" STATES
                     ", \"clips\": {\"A\": {\"length\": 1, \"tracks\": [{\"rotation\": [[0, [0, 0, 0]]]}]}}}",
                     "/clips/A/tracks/0: expected a child \"path\""},
        BadAnimation{"clip_without_tracks", "{" STATES ", \"clips\": {\"A\": {\"length\": 1}}}",
                     "/clips/A: a clip needs a list of \"tracks\""},
        BadAnimation{"state_without_clip", "{\"defaultState\": \"S\", \"states\": {\"S\": {}}, " CLIPS "}",
                     "/states/S: a state names its \"clip\""},
        BadAnimation{"transition_without_target",
                     "{" STATES ", " CLIPS ", \"transitions\": [{\"trigger\": \"Go\"}]}",
                     "/transitions/0: a transition names the state it goes to (\"to\")"},
        BadAnimation{"bad_path",
                     "{" STATES ", \"clips\": {\"A\": {\"length\": 1, \"tracks\": [{\"path\": \"/Arm\", "
                     "\"rotation\": [[0, [0, 0, 0]]]}]}}}",
                     "/clips/A/tracks/0/path: expected a child \"path\""},
        BadAnimation{"bad_interpolation",
                     "{" STATES
                     ", \"clips\": {\"A\": {\"length\": 1, \"interpolation\": \"Cubic\", \"tracks\": "
                     "[{\"path\": \"Arm\", \"rotation\": [[0, [0, 0, 0]]]}]}}}",
                     "/clips/A/interpolation: expected \"Linear\" or \"Smooth\""}),
    [](const auto& info) { return std::string(info.param.name); });
#undef CLIPS
#undef STATES

// The controller is named inside a component's field, so its failure has to surface as a load
// error at that field. One game serves all the names, so each pass also starts from what the
// refused load before it left.
TEST(AnimationFiles, AnAnimatorNamingAMissingOrBrokenControllerRefusesTheScene) {
  TempAssets assets;
  assets.Write("animations/Broken.json", "{\"defaultState\": 3}");
  TestGame game(BareGameOptions(assets.Dir()));
  // Three ways to fail: no such file, a file whose "defaultState" is a number instead of a state's
  // name, and a name that climbs out of the animations folder with "..".
  for (const char* name : {"Missing", "Broken", "../../etc/passwd"}) {
    std::string scene = std::string(R"({"objects": [{"name": "A", "components": [
        {"type": "Animator", "controller": {"animation": ")") +
                        name + "\"}}]}]}";
    EXPECT_FALSE(game.LoadSceneJson(scene, "Scene"));
    std::string all;
    for (auto& e : game.LoadErrors()) all += e + "\n";
    EXPECT_NE(all.find("/objects/0/components/0/controller"), std::string::npos) << name << ": " << all;
    EXPECT_EQ(game.GetWorld().Objects().size(), 0u) << "nothing half-loaded";
  }
}

// ValidateAll finds the files by itself, as nothing here asks for a controller by name. The checks
// search the joined text and do not count errors, so messages about other assets do not disturb
// them.
TEST(AnimationFiles, ValidationChecksTheAnimationsFolder) {
  TempAssets assets;
  assets.Write("animations/Good.json", kSound);
  // The subfolder shows that the search goes below the animations folder and that the error keeps
  // the subfolder in the file's name. The file has no "clips" at all, which is the error expected
  // below.
  assets.Write("animations/Sub/Bad.json",
               "{\"defaultState\": \"S\", \"states\": {\"S\": {\"clip\": \"Z\"}}}");
  // One file with a value out of bounds in a clip and another in a state: both must be reported,
  // so checking may not stop at the first. In position/0/1/0 the last 0 is the x of the key's
  // value.
  assets.Write("animations/Far.json",
               "{\"defaultState\": \"S\", \"states\": {\"S\": {\"clip\": \"A\", \"speed\": 1e39}}, "
               "\"clips\": {\"A\": {\"tracks\": [{\"path\": \"\", \"position\": [[0, [1e30, 0, 0]]]}]}}}");
  AssetDatabase db(assets.Dir());
  std::string all;
  for (auto& e : db.ValidateAll()) all += e.Text() + "\n";
  EXPECT_NE(all.find("animations/Sub/Bad.json: expected an object of \"clips\" by name"), std::string::npos)
      << all;
  EXPECT_NE(all.find("animations/Far.json: /clips/A/tracks/0/position/0/1/0: 1e+30 is out of bounds"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("animations/Far.json: /states/S/speed: 1e+39 is out of bounds"), std::string::npos)
      << all;
  // Without this check a validator that complained about every file would pass.
  EXPECT_EQ(all.find("Good.json"), std::string::npos) << all;
}

}  // namespace
}  // namespace pf::test

#include "engine/assets/scene_saver.h"

namespace pf::test {
namespace {

// Loading resolves the name to a controller; saving must turn it back into the name, not write out
// the states and clips behind it.
TEST(AnimationFiles, TheSaverWritesTheControllerReferenceBack) {
  TempAssets assets;
  assets.Write("animations/Buddy.json", kSound);
  TestGame game(BareGameOptions(assets.Dir()));
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [{"name": "A", "components": [
      {"type": "Animator", "controller": {"animation": "Buddy"}}]}]})"))
      << ::testing::PrintToString(game.LoadErrors());
  nlohmann::json saved = SaveScene({game.Find("A")});
  // The inner braces are a key and its value, so this builds an object, not an array. Whole values
  // are compared, so an extra key in the saved reference fails too.
  EXPECT_EQ(saved["objects"][0]["components"][0]["controller"], nlohmann::json({{"animation", "Buddy"}}));
}

}  // namespace
}  // namespace pf::test
