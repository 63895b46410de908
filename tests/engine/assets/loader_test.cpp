// Scene files: every field kind, and every kind of bad input reported with
// the file and the JSON path, with nothing half-loaded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/object/world.h"
#include "core/project.h"
#include "engine/assets/asset_database.h"
#include "harness/probe_components.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// Feeds JSON to the loader and checks what it makes of it: the live values of RefHolder's fields,
// the errors for bad input, and a world that survives being saved and loaded again. Tests of
// single scenes pass text to a TestGame, while the validation tests write a project, scenes and
// templates to a temporary folder and run AssetDatabase::ValidateAll over it without a game. Bad
// input is kept in tables with one row for each case, matched against the error text. The saver
// test loads, saves, loads and saves once more, then compares the two saves.
TEST(Loader, ReadsEveryFieldKind) {
  TestGame game(BareGameOptions(PF_TEST_ASSETS));
  // "h" refers to "p", which comes after it in the file, and also to itself, so a reference must
  // resolve whatever the order of the objects.
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [
    {"id": "h", "name": "Holder", "tag": "Cup", "layer": "3D", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "RefHolder", "flag": true, "count": 5, "speed": 0.25, "label": "x", "mode": "Fast",
                     "offset": [1, 2], "target": [3, 4, 5], "tint": "#ff000080", "mask": ["3D", "Hitable"],
                     "other": {"ref": "p"}, "probe": {"ref": "p"}, "list": [{"ref": "p"}, null, {"ref": "h"}],
                     "numbers": [1, 2, 3], "prefab": {"template": "Test/Pair"},
                     "onFire": [{"target": {"ref": "h"}, "component": "RefHolder", "operation": "Receive", "arg": 4},
                                {"target": {"ref": "h"}, "component": "RefHolder", "operation": "Ping"}]}]},
    {"id": "p", "name": "P", "components": [{"type": "Probe", "label": "probe"}]}
  ]})"))
      << ::testing::PrintToString(game.LoadErrors());
  auto* h = game.FindComponent<RefHolder>("Holder");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->flag);
  EXPECT_EQ(h->count, 5);
  EXPECT_FLOAT_EQ(h->speed, 0.25f);
  EXPECT_EQ(h->label, "x");
  EXPECT_EQ(h->mode, RefHolder::Mode::Fast);
  EXPECT_EQ(h->offset, (Vec2{1, 2}));
  EXPECT_EQ(h->target, (Vec3{3, 4, 5}));
  EXPECT_FLOAT_EQ(h->tint.r, 1);
  // The last two digits of "#ff000080" are the alpha: hex 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6);
  // Layers are looked up by name because their numbers come from project.json.
  EXPECT_TRUE(h->mask.Contains(Project().LayerFromName("3D")));
  EXPECT_TRUE(h->mask.Contains(Project().LayerFromName("Hitable")));
  // The mask names two layers, and a layer it does not name must stay out of it.
  EXPECT_FALSE(h->mask.Contains(0));
  EXPECT_EQ(h->other.Get(), game.Find("P"));
  EXPECT_EQ(h->probe.Get(), game.FindComponent<Probe>("P"));
  ASSERT_EQ(h->list.size(), 3u);
  // A null entry keeps its place as an empty reference, so the list has three elements and the one
  // after it stays at index 2.
  EXPECT_FALSE(h->list[1]);
  EXPECT_EQ(h->list[2].Get(), &h->Owner());
  EXPECT_EQ(h->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_TRUE(h->prefab);
  EXPECT_EQ(h->prefab.name, "Test/Pair");
  EXPECT_EQ(h->Owner().Tag(), "Cup");
  EXPECT_EQ(h->Owner().Layer(), Project().LayerFromName("3D"));
  EXPECT_NEAR(h->Owner().GetTransform().EulerAngles().y, 90, 1e-3);
  // Runs the calls read from "onFire": Receive with the argument 4, and Ping, which was given
  // none.
  h->onFire.Invoke();
  EXPECT_EQ(h->received, 5);
  EXPECT_EQ(h->count, 5) << "fields left out keep their defaults elsewhere";
}

TEST(Loader, DefaultsHoldForFieldsLeftOut) {
  TestGame game(BareGameOptions(PF_TEST_ASSETS));
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [{"name": "H", "components": [{"type": "RefHolder"}]}]})"));
  auto* h = game.FindComponent<RefHolder>("H");
  // These are the values the component reference prints for RefHolder: 3, "default" and "Slow".
  EXPECT_EQ(h->count, 3);
  EXPECT_EQ(h->label, "default");
  EXPECT_EQ(h->mode, RefHolder::Mode::Slow);
  EXPECT_FALSE(h->other);
}

// The text is a C string and would end at a raw zero byte, so a row can hold other control bytes
// but not that one.
struct BadCase {
  const char* name;
  const char* json;
  const char* expected;  // part of the error text
};

class LoaderErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(LoaderErrors, AreReportedWithFileAndPathAndLoadNothing) {
  TestGame game(BareGameOptions(PF_TEST_ASSETS));
  size_t before = game.GetWorld().Objects().size();
  EXPECT_FALSE(game.LoadSceneJson(GetParam().json, "Broken"));
  ASSERT_FALSE(game.LoadErrors().empty());
  // The errors are joined because a row's text may belong to a later error than the first; the
  // last row of the table depends on this.
  std::string all;
  for (auto& e : game.LoadErrors()) all += e + "\n";
  EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
  // Position 0 means the joined text starts with the scene's name, so this checks the first error
  // only.
  EXPECT_EQ(all.find("<Broken>"), 0u) << "names the file first: " << all;
  EXPECT_EQ(game.GetWorld().Objects().size(), before) << "nothing half-loaded";
}

// Adjacent string literals are joined by the compiler, so `comp` must be a literal itself. The
// object has the id "a", which lets a row refer back to it, and its component is found at
// /objects/0/components/0.
#define OBJ(comp) "{\"objects\": [{\"id\": \"a\", \"name\": \"A\", \"components\": [" comp "]}]}"
// Several rows depend on where the input fails. 1e400 is beyond a double, so the parser refuses it
// before any field is looked at. In "component_missing" the id "a" does exist, but its object
// carries only a RefHolder and no Probe. "second_error_still_reported" has a bad tag in object 0
// and expects the error of object 1, so loading must go on after the first mistake. Paths go down
// to the list element, as in mask/1 for the second layer of a mask.
INSTANTIATE_TEST_SUITE_P(
    Table, LoaderErrors,
    ::testing::Values(
        BadCase{"malformed", "{\"objects\": [", "malformed JSON: parse error at line 1"},
        // The parser quotes what it last read: the file's own bytes, escaped and cut short.
        BadCase{"malformed_with_control_bytes", "{\"offset\"\n \"r\x7fo\n   {\n   ",
                "last read: '\"r\\x7fo<U+000A>'"},
        BadCase{"malformed_after_a_long_string",
                "{\"objects\": "
                "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                "aaaaa"
                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\x01\"]}",
                "last read: '\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa... (181 bytes)'"},
        BadCase{"number_too_large", "{\"objects\": [{\"name\": \"A\", \"position\": [1e400, 0, 0]}]}",
                "malformed JSON: number overflow"},
        BadCase{"no_objects", "{\"things\": []}", "\"objects\" array"},
        BadCase{"unknown_component", OBJ("{\"type\": \"Nope\"}"),
                "/objects/0/components/0/type: unknown component \"Nope\""},
        BadCase{"unknown_field", OBJ("{\"type\": \"RefHolder\", \"bogus\": 1}"),
                "/objects/0/components/0/bogus: unknown field \"bogus\" of RefHolder"},
        BadCase{"wrong_type", OBJ("{\"type\": \"RefHolder\", \"count\": \"three\"}"),
                "/objects/0/components/0/count: expected int, got \"three\""},
        BadCase{"float_for_int", OBJ("{\"type\": \"RefHolder\", \"count\": 2.5}"), "expected int, got 2.5"},
        BadCase{"dangling_reference", OBJ("{\"type\": \"RefHolder\", \"other\": {\"ref\": \"ghost\"}}"),
                "/objects/0/components/0/other: reference to nothing: no object has the id \"ghost\""},
        BadCase{"component_missing", OBJ("{\"type\": \"RefHolder\", \"probe\": {\"ref\": \"a\"}}"),
                "the object \"a\" has no Probe"},
        BadCase{"unknown_tag", "{\"objects\": [{\"name\": \"A\", \"tag\": \"Nope\"}]}",
                "/objects/0/tag: unknown tag \"Nope\""},
        BadCase{"unknown_layer", "{\"objects\": [{\"name\": \"A\", \"layer\": \"Nope\"}]}",
                "/objects/0/layer: unknown layer \"Nope\""},
        BadCase{"unknown_mask_layer", OBJ("{\"type\": \"RefHolder\", \"mask\": [\"3D\", \"Nope\"]}"),
                "/objects/0/components/0/mask/1: unknown layer \"Nope\""},
        BadCase{"unknown_enum", OBJ("{\"type\": \"RefHolder\", \"mode\": \"Turbo\"}"),
                "unknown value \"Turbo\" (one of: Off, Slow, Fast)"},
        BadCase{"unknown_template", OBJ("{\"type\": \"RefHolder\", \"prefab\": {\"template\": \"Missing\"}}"),
                "/objects/0/components/0/prefab: unknown template \"Missing\""},
        BadCase{"template_outside_assets",
                OBJ("{\"type\": \"RefHolder\", \"prefab\": {\"template\": \"../../../etc/passwd\"}}"),
                "is outside assets/templates"},
        BadCase{"unknown_operation",
                OBJ("{\"type\": \"RefHolder\", \"onFire\": [{\"target\": {\"ref\": \"a\"}, \"component\": "
                    "\"RefHolder\", \"operation\": \"Explode\"}]}"),
                "/objects/0/components/0/onFire/0/operation: RefHolder has no operation \"Explode\""},
        BadCase{"bad_argument",
                OBJ("{\"type\": \"RefHolder\", \"onFire\": [{\"target\": {\"ref\": \"a\"}, \"component\": "
                    "\"RefHolder\", \"operation\": \"Receive\", \"arg\": \"x\"}]}"),
                "/onFire/0/arg: expected int"},
        BadCase{"duplicate_id", "{\"objects\": [{\"id\": \"a\"}, {\"id\": \"a\"}]}", "is used twice"},
        BadCase{"bad_position", "{\"objects\": [{\"name\": \"A\", \"position\": [1, 2]}]}",
                "/objects/0/position: expected [x, y, z]"},
        BadCase{
            "second_error_still_reported",
            "{\"objects\": [{\"name\": \"A\", \"tag\": \"Nope\"}, {\"name\": \"B\", \"layer\": \"Nope\"}]}",
            "/objects/1/layer"}),
    [](const auto& info) { return std::string(info.param.name); });
#undef OBJ

namespace fs = std::filesystem;

// One sound scene stands beside a broken scene and a broken template: both broken files must be
// reported in one run, and the sound one must not be named.
TEST(Validate, ReportsEveryBrokenFileOfAFolder) {
  fs::path dir = fs::temp_directory_path() / ("pf-validate-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "templates");
  // Tags and layers are checked against the project, so the folder needs one for "Nope" to be
  // reported as an unknown tag.
  fs::copy_file(fs::path(PF_TEST_ASSETS) / "project.json", dir / "project.json");
  std::ofstream(dir / "scenes" / "Good.json") << R"({"objects": [{"name": "A"}]})";
  // Indices in a path count from 0: E is the fifth object and RefHolder its second component,
  // which gives /objects/4/components/1.
  std::ofstream(dir / "scenes" / "Scene3.json")
      << R"({"objects": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"},
             {"name": "E", "components": [{"type": "Probe"}, {"type": "RefHolder", "count": "three"}]}]})";
  std::ofstream(dir / "templates" / "Bad.json") << R"({"root": {"name": "x", "tag": "Nope"}})";
  AssetDatabase db(dir.string());
  AssetErrors errors = db.ValidateAll();
  std::string all;
  for (auto& e : errors) all += e.Text() + "\n";
  fs::remove_all(dir);
  // Searched for rather than compared as a whole, since the fixture's project names scenes this
  // folder lacks and may add errors of its own.
  EXPECT_NE(all.find("scenes/Scene3.json: /objects/4/components/1/count: expected int, got \"three\""),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("templates/Bad.json: /root/tag: unknown tag \"Nope\""), std::string::npos) << all;
  EXPECT_EQ(all.find("Good.json"), std::string::npos) << all;
}

// A folder whose files are all sound with the fixture's project: a start
// scene, and a template and a scene that use its tags and layers.
struct ValidateCase {
  const char* name;
  std::string project;              // project.json as written
  std::string scene;                // scenes/Start.json
  std::vector<std::string> errors;  // every error line, after "<dir>/"
};

// The fixture's project with Start as its one scene, then `extra` keys
// (a key given again wins over the earlier one).
std::string ProjectWith(const std::string& extra) {
  // Runs while the table below is being initialised, before main, so the fixture's project.json
  // must already be readable then.
  std::ifstream in(fs::path(PF_TEST_ASSETS) / "project.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Cuts the text at its last brace, which closes the root object, then adds the keys and closes
  // it again. `extra` must be empty or begin with a comma. With `, "startScene": "Nowhere"` the
  // key appears twice, first as "Start" and then as "Nowhere", and the second one counts.
  return text.substr(0, text.rfind('}')) + R"(, "buildScenes": ["Start"], "startScene": "Start")" + extra +
         "}\n";
}

// Must stay above the table, which copies it: variables of one file are initialised from top to
// bottom. "Tagged" is the template that the test writes into each folder.
const std::string kSoundScene =
    R"({"objects": [{"name": "A", "tag": "Cup", "layer": "Board"}, {"template": "Tagged"}]})";

const ValidateCase kValidateCases[] = {
    {"sound", ProjectWith(""), kSoundScene, {}},
    {"start_scene_with_no_file",
     ProjectWith(R"(, "startScene": "Nowhere")"),
     kSoundScene,
     {"project.json: /startScene: scene \"Nowhere\" has no file"}},
    // The files that follow read the project's tags and layers: while it
    // does not load, its own errors are the only ones.
    {"empty_build_stops_follow_on_errors",
     ProjectWith(R"(, "buildScenes": [])"),
     kSoundScene,
     {"project.json: /buildScenes: the build needs at least one scene"}},
    {"control_bytes_in_a_key_are_escaped",
     ProjectWith(R"(, "fo\u0000o\u001b[2J": 1)"),
     kSoundScene,
     {"project.json: /fo\\0o\\x1b[2J: unknown key"}},
    {"long_key_is_cut_to_an_excerpt",
     ProjectWith(", \"" + std::string(100000, 'k') + "\": 1"),
     kSoundScene,
     {"project.json: /" + std::string(60, 'k') + "... (100000 bytes): unknown key"}},
    {"template_name_with_a_nul",
     ProjectWith(""),
     R"({"objects": [{"template": "Tag\u0000ged"}]})",
     {"scenes/Start.json: /objects/0/template: template path \"Tag\\0ged\" is outside assets/templates (only "
      "plain names)"}},
    {"del_in_a_value_is_escaped",
     ProjectWith(""),
     R"({"objects": [{"name": "A", "tag": "Cup\u007f\u0000"}]})",
     {"scenes/Start.json: /objects/0/tag: unknown tag \"Cup\\x7f\\0\" (not in project.json)"}},
    {"long_value_is_cut_to_an_excerpt",
     ProjectWith(""),
     R"({"objects": [{"name": "A", "layer": ")" + std::string(5000, 'L') + R"("}]})",
     {"scenes/Start.json: /objects/0/layer: unknown layer \"" + std::string(60, 'L') + "... (5000 bytes)\""}},
    {"long_template_name",
     ProjectWith(""),
     R"({"objects": [{"template": ")" + std::string(5000, 'T') + R"("}]})",
     {"scenes/Start.json: /objects/0/template: template path \"" + std::string(60, 'T') +
      "... (5000 bytes)\" is outside assets/templates (only plain names)"}},
};

class ValidateFolder : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(ValidateFolder, ReportsTheCauseOnceWithContentQuotedSafely) {
  const ValidateCase& c = GetParam();
  // The case name is part of the folder name, so the cases do not share a folder even within one
  // process.
  fs::path dir = fs::temp_directory_path() / ("pf-validate-" + std::to_string(::getpid()) + "-" + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "templates");
  std::ofstream(dir / "project.json") << c.project;
  std::ofstream(dir / "scenes" / "Start.json") << c.scene;
  std::ofstream(dir / "templates" / "Tagged.json")
      << R"({"root": {"name": "t", "tag": "Cup", "layer": "Board"}})";
  AssetDatabase db(dir.string());
  std::vector<std::string> errors;
  // The error text starts with the name of the asset folder, which holds the process id and would
  // differ from run to run; the table leaves it out.
  const std::string prefix = dir.filename().string() + "/";
  for (const AssetError& e : db.ValidateAll()) {
    std::string text = e.Text();
    // rfind with position 0 can match only at the very start. A text without the prefix is kept
    // whole, so it shows up in the comparison instead of being lost.
    errors.push_back(text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text);
  }
  fs::remove_all(dir);
  // The whole list is compared, order included: a follow-on error or a repeated one fails the
  // case, and the "sound" row allows none at all.
  EXPECT_EQ(errors, c.errors);
}

// The case name becomes the test's name, so it must be unique in the table and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Folders, ValidateFolder, ::testing::ValuesIn(kValidateCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf::test

#include "engine/assets/scene_saver.h"

namespace pf::test {
namespace {

// World::Objects lists children beside their parents. Only objects without a parent are kept, in
// the world's order; the saver reaches the rest through them, as the check of P's Probe after the
// reload shows.
std::vector<SceneObject*> Roots(World& w) {
  std::vector<SceneObject*> roots;
  for (SceneObject* o : w.Objects())
    if (!o->GetTransform().Parent()) roots.push_back(o);
  return roots;
}

TEST(Saver, WritesWhatTheLoaderReadsBack) {
  // P is an inactive child that its own parent refers to, and "speed" is not given, so it holds
  // its default when the scene is saved.
  const char* scene = R"({"objects": [
    {"id": "h", "name": "Holder", "tag": "Cup", "layer": "3D", "position": [1, 2, 3], "active": true,
     "components": [{"type": "RefHolder", "flag": true, "count": 5, "mode": "Fast", "tint": "#ff000080",
                     "mask": ["3D"], "other": {"ref": "p"}, "probe": {"ref": "p"}, "list": [{"ref": "p"}, null],
                     "numbers": [4], "prefab": {"template": "Test/Pair"},
                     "onFire": [{"target": {"ref": "h"}, "component": "RefHolder", "operation": "Receive", "arg": 4}]}],
     "children": [{"id": "p", "name": "P", "active": false, "components": [{"type": "Probe", "label": "x"}]}]}
  ]})";
  TestGame a(BareGameOptions(PF_TEST_ASSETS));
  ASSERT_TRUE(a.LoadSceneJson(scene)) << ::testing::PrintToString(a.LoadErrors());
  nlohmann::json first = SaveScene(Roots(a.GetWorld()));
  // Index 0 relies on Holder being the first root of the world.
  EXPECT_FALSE(first["objects"][0]["components"][0].contains("speed")) << "defaults are left out";

  // A second game gives the saved text a world of its own, so nothing found there can be left over
  // from the first load.
  TestGame b(BareGameOptions(PF_TEST_ASSETS));
  ASSERT_TRUE(b.LoadSceneJson(first.dump(), "Saved")) << ::testing::PrintToString(b.LoadErrors());
  nlohmann::json second = SaveScene(Roots(b.GetWorld()));
  // The two saves are compared, not the first save with the handwritten scene, so the saver is
  // free in how it writes ids and values as long as it does the same both times.
  EXPECT_EQ(first, second);
  // Equal saves could still have lost the same thing twice, so some values are checked directly in
  // the reloaded world.
  auto* h = b.FindComponent<RefHolder>("Holder");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 5);
  ASSERT_TRUE(h->probe.Get());
  EXPECT_EQ(h->probe->label, "x");
  EXPECT_EQ(h->onFire.calls.size(), 1u);
}

}  // namespace
}  // namespace pf::test
