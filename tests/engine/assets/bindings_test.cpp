// Event bindings: every kind of argument an operation may take, the errors a
// scene file gets for a wrong one, references by tag to the game root that a
// level scene reaches after the load, and the saver writing all of it back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/fields/enum_names.h"
#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/scene_saver.h"
#include "harness/probe_components.h"
#include "harness/test_game.h"

namespace pf::test {

// Loads small scenes whose onFire bindings call a recording component, fires them and compares the
// recorded text with what the JSON asked for. One table covers the kinds of argument and another
// the load errors. References by tag need an object that outlives the level load, so those tests
// first load a root scene and mark its object persistent, then load the level. The rest save
// scenes and load them again, or validate an assets folder on disk without running a game.
enum class Mood : int32_t { calm, happy, angry };
// The names stand in the order of the values, because SetMood uses the value as an index: angry is
// 2 and picks the third name.
PF_ENUM_NAMES(Mood, "calm", "happy", "angry")

// Records every call a binding makes as text: "SetMood(angry)".
class CallRecorder : public Component {
  PF_COMPONENT(CallRecorder)
 public:
  // Tests compare the whole list, so the order and the number of calls count as well as their
  // text.
  std::vector<std::string> calls;
  Ref<SceneObject> seenAtCreate;  // `watch` as OnCreate saw it
  Ref<SceneObject> watch;
  EventBinding onFire;

  // Keeps a copy of watch from the moment the hook runs, which lets a test tell a reference
  // resolved before OnCreate from one filled in later.
  void OnCreate() override { seenAtCreate = watch; }
  void Ping() { calls.push_back("Ping()"); }
  void SetFlag(bool b) { calls.push_back(std::string("SetFlag(") + (b ? "true" : "false") + ")"); }
  void Add(int n) { calls.push_back("Add(" + std::to_string(n) + ")"); }
  // Recorded in whole hundredths, so the text does not depend on float formatting: 0.25 becomes
  // Scale(25). The cast cuts off the fraction, so test values should be exact in binary, as 0.25
  // is.
  void Scale(float f) { calls.push_back("Scale(" + std::to_string(static_cast<int>(f * 100)) + ")"); }
  void Say(const std::string& s) { calls.push_back("Say(" + s + ")"); }
  void SetMood(Mood m) {
    calls.push_back("SetMood(" + EnumNamesOf<Mood>().names[static_cast<size_t>(m)] + ")");
  }
  // A null written in the scene does reach the operation and is recorded as such, unlike a
  // reference to a missing object, which stops the call.
  void LookAt(SceneObject* o) { calls.push_back("LookAt(" + (o ? o->Name() : std::string("null")) + ")"); }
  void Follow(Ref<Probe> p) {
    calls.push_back("Follow(" + (p ? p->Owner().Name() : std::string("null")) + ")");
  }
  bool IsLoud() const { return m_Loud; }
  // Records "Loud=" and not the method's name, so a call through the property can be told from a
  // plain method call.
  void SetLoud(bool loud) {
    m_Loud = loud;
    calls.push_back(std::string("Loud=") + (loud ? "true" : "false"));
  }
  int Count() const { return static_cast<int>(calls.size()); }  // returns a value: dropped when bound

 private:
  bool m_Loud = false;
};

// Bindings use the names registered here. The property is registered as Loud with SetLoud as its
// setter, so a scene writes "Loud" as the operation.
PF_REGISTER_COMPONENT(CallRecorder, Component) {
  PF_FIELD(watch);
  PF_FIELD(onFire);
  PF_METHOD(Ping);
  PF_METHOD(SetFlag);
  PF_METHOD(Add);
  PF_METHOD(Scale);
  PF_METHOD(Say);
  PF_METHOD(SetMood);
  PF_METHOD(LookAt);
  PF_METHOD(Follow);
  PF_METHOD(Count);
  PF_PROPERTY(Loud, SetLoud);
}

namespace {

// A scene of a recorder "R", an object "P" with a Probe, and the binding
// `call` on the recorder's onFire.
std::string SceneWithCall(const std::string& call) {
  // call is pasted as raw JSON into the onFire list. R has a recorder but no Probe and P a Probe
  // but no recorder; the error rows about missing components depend on that.
  return R"({"objects": [
    {"id": "r", "name": "R", "components": [{"type": "CallRecorder", "onFire": [)" +
         call + R"(]}]},
    {"id": "p", "name": "P", "components": [{"type": "Probe"}]}]})";
}

// Writes one call on the recorder with the id r. arg is JSON text, so a string brings its own
// quotes. Without an argument the whole key is left out, which the missing_argument row needs.
std::string Call(const std::string& op, const std::string& arg = "") {
  return R"({"target": {"ref": "r"}, "component": "CallRecorder", "operation": ")" + op + "\"" +
         (arg.empty() ? "" : ", \"arg\": " + arg) + "}";
}

// One row: the call as JSON text and the single entry the recorder must hold after firing.
struct ArgCase {
  const char* name;
  std::string call;
  const char* recorded;
};

class BindingArguments : public ::testing::TestWithParam<ArgCase> {};

// The whole list is compared, so a call made already while loading, or made twice, fails as well.
TEST_P(BindingArguments, ReachTheOperation) {
  TestGame game(BareGameOptions(PF_TEST_ASSETS));
  ASSERT_TRUE(game.LoadSceneJson(SceneWithCall(GetParam().call)))
      << ::testing::PrintToString(game.LoadErrors());
  auto* r = game.FindComponent<CallRecorder>("R");
  r->onFire.Invoke();
  EXPECT_EQ(r->calls, std::vector<std::string>{GetParam().recorded});
  EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
}

// The component row gives Follow a reference to an object, although it takes a Probe: the loader
// picks the Probe on that object.
INSTANTIATE_TEST_SUITE_P(EachKind, BindingArguments,
                         ::testing::Values(ArgCase{"none", Call("Ping"), "Ping()"},
                                           ArgCase{"bool", Call("SetFlag", "true"), "SetFlag(true)"},
                                           ArgCase{"int", Call("Add", "-7"), "Add(-7)"},
                                           ArgCase{"float", Call("Scale", "0.25"), "Scale(25)"},
                                           ArgCase{"string", Call("Say", "\"hi\""), "Say(hi)"},
                                           ArgCase{"enum", Call("SetMood", "\"angry\""), "SetMood(angry)"},
                                           ArgCase{"object", Call("LookAt", R"({"ref": "p"})"), "LookAt(P)"},
                                           ArgCase{"null_object", Call("LookAt", "null"), "LookAt(null)"},
                                           ArgCase{"component", Call("Follow", R"({"ref": "p"})"),
                                                   "Follow(P)"},
                                           ArgCase{"property", Call("Loud", "true"), "Loud=true"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCall {
  const char* name;
  std::string call;
  const char* expected;  // part of the error text
};

class BindingErrors : public ::testing::TestWithParam<BadCall> {};

// The errors are joined because the expected one need not come first. R itself is sound apart from
// the call, so its absence shows that the scene is refused as a whole.
TEST_P(BindingErrors, AreReportedWithThePathAndLoadNothing) {
  TestGame game(BareGameOptions(PF_TEST_ASSETS));
  EXPECT_FALSE(game.LoadSceneJson(SceneWithCall(GetParam().call), "Broken"));
  std::string all;
  for (auto& e : game.LoadErrors()) all += e + "\n";
  EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
  EXPECT_EQ(game.Find("R"), nullptr);
}

// Paths run from the field to the index of the call, 0 as there is just one, and on to the key at
// fault. A missing argument has no key to point at, so that path ends at the call. Rows that Call
// cannot express, with an extra key or another target, are written as raw JSON.
INSTANTIATE_TEST_SUITE_P(
    Table, BindingErrors,
    ::testing::Values(
        BadCall{"wrong_enum_name", Call("SetMood", "\"furious\""),
                "/onFire/0/arg: unknown value \"furious\" (one of: calm, happy, angry)"},
        BadCall{"enum_by_number", Call("SetMood", "2"), "/onFire/0/arg: expected a name, got 2"},
        BadCall{"string_for_int", Call("Add", "\"three\""), "/onFire/0/arg: expected int, got \"three\""},
        BadCall{"int_for_object", Call("LookAt", "3"), "/onFire/0/arg: expected a reference"},
        BadCall{"object_without_the_component", Call("Follow", R"({"ref": "r"})"),
                "/onFire/0/arg: the object \"r\" has no Probe"},
        BadCall{"dangling_object", Call("LookAt", R"({"ref": "ghost"})"),
                "/onFire/0/arg: reference to nothing: no object has the id \"ghost\""},
        BadCall{"missing_argument", Call("Add"), "/onFire/0: Add needs an \"arg\""},
        BadCall{"argument_to_none", Call("Ping", "1"), "/onFire/0/arg: Ping takes no argument"},
        BadCall{"unknown_key",
                R"({"target": {"ref": "r"}, "component": "CallRecorder", "operation": "Ping", "args": 1})",
                "/onFire/0/args: unknown key of a call"},
        BadCall{"component_not_on_target",
                R"({"target": {"ref": "p"}, "component": "CallRecorder", "operation": "Ping"})",
                "/onFire/0/component: the target \"p\" has no CallRecorder"},
        BadCall{"tag_not_in_project",
                R"({"target": {"tag": "Nope"}, "component": "CallRecorder", "operation": "Ping"})",
                "/onFire/0/target/tag: expected a tag of project.json"},
        BadCall{
            "bad_path",
            R"({"target": {"tag": "Canvas", "path": "A//B"}, "component": "CallRecorder", "operation": "Ping"})",
            "/onFire/0/target/path: expected child names separated by '/'"},
        BadCall{
            "unknown_key_of_tag_ref",
            R"({"target": {"tag": "Canvas", "find": "x"}, "component": "CallRecorder", "operation": "Ping"})",
            "/onFire/0/target/find: unknown key of a reference by tag"}),
    [](const auto& info) { return std::string(info.param.name); });

// The game root: a persistent object tagged "Canvas" with a panel and a hand
// under it, as the boot scene leaves it when a level loads.
constexpr const char* kRoot = R"({"objects": [
  {"id": "root", "name": "Root", "tag": "Canvas", "components": [{"type": "CallRecorder"}],
   "children": [{"id": "panel", "name": "StartPanel", "active": false,
                 "children": [{"id": "hand", "name": "Hand", "components": [{"type": "Probe"}]}]}]}]})";

// Recreates the state in which a level loads: the root scene comes first and its object is marked
// persistent, so it is still there for references by tag when a test loads its level.
struct RootFixture : ::testing::Test {
  TestGame game{BareGameOptions(PF_TEST_ASSETS)};
  void SetUp() override {
    ASSERT_TRUE(game.LoadSceneJson(kRoot, "Boot"));
    game.Find("Root")->MarkPersistent();
  }
  // Goes by child index because Find sees active objects only and StartPanel is inactive. This
  // relies on the shape of kRoot: the panel is Root's first child and the hand the panel's first.
  SceneObject* Hand() {
    SceneObject* panel = &game.Find("Root")->GetTransform().Children()[0]->Owner();
    return &panel->GetTransform().Children()[0]->Owner();
  }
};

// Uses a reference by tag as a field, as the target of a call and as an argument. The first call
// lands on Root's recorder and the second on R's, so the two lists show that each call reached its
// own target.
TEST_F(RootFixture, ALevelReachesTheRootByTagAndPathBeforeItsHooksRun) {
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [
    {"id": "r", "name": "R", "components": [{"type": "CallRecorder",
       "watch": {"tag": "Canvas", "path": "StartPanel/Hand"},
       "onFire": [{"target": {"tag": "Canvas"}, "component": "CallRecorder", "operation": "LookAt",
                   "arg": {"tag": "Canvas", "path": "StartPanel/Hand"}},
                  {"target": {"ref": "r"}, "component": "CallRecorder", "operation": "Follow",
                   "arg": {"tag": "Canvas", "path": "StartPanel/Hand", "component": "Probe"}}]}]}]})",
                                 "Level"))
      << ::testing::PrintToString(game.LoadErrors());
  auto* r = game.FindComponent<CallRecorder>("R");
  EXPECT_EQ(r->watch.Get(), Hand()) << "an inactive panel on the way is still walked";
  EXPECT_EQ(r->seenAtCreate.Get(), Hand()) << "resolved before OnCreate";
  r->onFire.Invoke();
  EXPECT_EQ(game.FindComponent<CallRecorder>("Root")->calls, std::vector<std::string>{"LookAt(Hand)"});
  EXPECT_EQ(r->calls, std::vector<std::string>{"Follow(Hand)"});
  EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
}

// An unknown id refuses the scene, but a tag reference that finds nothing does not: the load
// succeeds, the error goes to the game's errors and the field stays empty.
TEST_F(RootFixture, AnUnresolvedReferenceIsReportedWithFileAndPathAndItsCallStops) {
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [
    {"id": "r", "name": "R", "components": [{"type": "CallRecorder",
       "watch": {"tag": "Canvas", "path": "StartPanel/Foot"},
       "onFire": [{"target": {"ref": "r"}, "component": "CallRecorder", "operation": "LookAt",
                   "arg": {"tag": "Player"}},
                  {"target": {"ref": "r"}, "component": "CallRecorder", "operation": "Ping"}]}]}]})",
                                 "Level"));
  std::string all;
  for (auto& e : game.Errors()) all += e + "\n";
  EXPECT_NE(all.find("<Level>: /objects/0/components/0/watch: reference to nothing: under the object tagged "
                     "\"Canvas\" at \"StartPanel\" there is no child \"Foot\"\n"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("<Level>: /objects/0/components/0/onFire/0/arg: reference to nothing: no object tagged "
                     "\"Player\" is loaded"),
            std::string::npos)
      << all;
  auto* r = game.FindComponent<CallRecorder>("R");
  EXPECT_FALSE(r->watch);
  // The load has already reported errors, so the count is taken here to single out the one that
  // firing adds.
  size_t before = game.Errors().size();
  r->onFire.Invoke();
  EXPECT_EQ(r->calls, std::vector<std::string>{"Ping()"})
      << "the call with a missing object stops, the next runs";
  // The report names the call and the object it was made on.
  ASSERT_EQ(game.Errors().size(), before + 1);
  EXPECT_NE(game.Errors().back().find("CallRecorder.LookAt"), std::string::npos) << game.Errors().back();
  EXPECT_NE(game.Errors().back().find("'R'"), std::string::npos) << game.Errors().back();
}

// The reference was good when the scene loaded, and its object is lost only afterwards. The call
// must then stop, and not arrive as LookAt(null) the way a null written in the scene does.
TEST_F(RootFixture, ADestroyedArgumentStopsItsCall) {
  ASSERT_TRUE(game.LoadSceneJson(SceneWithCall(Call("LookAt", R"({"ref": "p"})")), "Level"));
  game.GetWorld().Destroy(*game.Find("P"));
  game.RunFrames(1);
  auto* r = game.FindComponent<CallRecorder>("R");
  r->onFire.Invoke();
  EXPECT_TRUE(r->calls.empty());
  EXPECT_FALSE(game.Errors().empty());
}

// A round trip: load, save, load the saved text and save again. Equal saves show that nothing is
// lost or altered on the way, and firing the reloaded bindings shows that they still work.
TEST(BindingsSaver, WritesEveryNewFormBackAsTheLoaderReadsIt) {
  TestGame game(BareGameOptions(PF_TEST_ASSETS));
  ASSERT_TRUE(game.LoadSceneJson(kRoot, "Boot"));
  game.Find("Root")->MarkPersistent();
  const char* level = R"({"objects": [
    {"id": "r", "name": "R", "components": [{"type": "CallRecorder",
       "watch": {"tag": "Canvas", "path": "StartPanel/Hand"},
       "onFire": [{"target": {"tag": "Canvas"}, "component": "CallRecorder", "operation": "SetMood", "arg": "happy"},
                  {"target": {"ref": "r"}, "component": "CallRecorder", "operation": "LookAt", "arg": {"ref": "p"}},
                  {"target": {"ref": "r"}, "component": "CallRecorder", "operation": "Follow",
                   "arg": {"tag": "Canvas", "path": "StartPanel/Hand"}},
                  {"target": {"ref": "r"}, "component": "CallRecorder", "operation": "Loud", "arg": true}]}]},
    {"id": "p", "name": "P", "components": [{"type": "Probe"}]}]})";
  ASSERT_TRUE(game.LoadSceneJson(level, "Level")) << ::testing::PrintToString(game.LoadErrors());
  // Only the level's own objects are handed to the saver, R first, because the checks below index
  // them in that order. Root belongs to the boot scene and stays out.
  std::vector<SceneObject*> roots{game.Find("R"), game.Find("P")};
  nlohmann::json saved = SaveScene(roots);
  const nlohmann::json& calls = saved["objects"][0]["components"][0]["onFire"];
  EXPECT_EQ(saved["objects"][0]["components"][0]["watch"],
            nlohmann::json::parse(R"({"tag": "Canvas", "path": "StartPanel/Hand"})"));
  EXPECT_EQ(calls[0]["target"], nlohmann::json::parse(R"({"tag": "Canvas"})"));
  EXPECT_EQ(calls[0]["arg"], "happy");
  // Ids are made anew on saving: the object loaded as "p" is written as "o1".
  EXPECT_EQ(calls[1]["arg"], nlohmann::json::parse(R"({"ref": "o1"})"));
  // The level gave no component for this argument. The saver adds the Probe that Follow takes, a
  // form the loader also reads.
  EXPECT_EQ(calls[2]["arg"],
            nlohmann::json::parse(R"({"tag": "Canvas", "path": "StartPanel/Hand", "component": "Probe"})"));
  EXPECT_EQ(calls[3]["arg"], true);

  ASSERT_TRUE(game.LoadSceneJson(saved.dump(), "Again")) << ::testing::PrintToString(game.LoadErrors());
  std::vector<SceneObject*> again{game.Find("R"), game.Find("P")};
  EXPECT_EQ(SaveScene(again), saved);
  auto* r = game.FindComponent<CallRecorder>("R");
  r->onFire.Invoke();
  // SetMood is not in this list because its target is the tagged Root. Root has lived through both
  // level loads, yet it holds one entry, as the bindings of the first load were never fired.
  EXPECT_EQ(r->calls, (std::vector<std::string>{"LookAt(P)", "Follow(Hand)", "Loud=true"}));
  EXPECT_EQ(game.FindComponent<CallRecorder>("Root")->calls, std::vector<std::string>{"SetMood(happy)"});
}

// A reference by tag and path means the first match. For an object that is not the first, the
// saver writes no reference, since one would load as a different object. The two Panels make the
// path ambiguous and the two Canvas objects the tag.
TEST(BindingsSaver, WritesNoReferenceByTagThatWouldNameAnotherObject) {
  TestGame game(BareGameOptions(PF_TEST_ASSETS));
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [
    {"name": "Root", "tag": "Canvas", "children": [{"name": "Panel"}, {"name": "Panel"}]},
    {"name": "Other", "tag": "Canvas"}]})",
                                 "Boot"));
  SceneObject* root = game.Find("Root");
  root->MarkPersistent();
  game.Find("Other")->MarkPersistent();
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [{"name": "R", "components": [{"type": "CallRecorder"}]}]})",
                                 "Level"));
  auto* r = game.FindComponent<CallRecorder>("R");
  // Points watch at the target, saves R alone and returns what was written. value() gives a null
  // json if the key is absent, so is_null below covers a reference that was left out.
  auto saved = [&](SceneObject* target) {
    r->watch = target;
    return SaveScene({&r->Owner()})["objects"][0]["components"][0].value("watch", nlohmann::json());
  };
  EXPECT_EQ(saved(&root->GetTransform().Children()[0]->Owner()),
            nlohmann::json::parse(R"({"tag": "Canvas", "path": "Panel"})"));
  EXPECT_TRUE(saved(&root->GetTransform().Children()[1]->Owner()).is_null())
      << "the first \"Panel\" would be found";
  EXPECT_TRUE(saved(game.Find("Other")).is_null()) << "\"Root\" is the first object tagged Canvas";
}

namespace fs = std::filesystem;

// No game runs here: validation reads the files and checks the level's references by tag against
// the objects that Boot.json describes.
TEST(BindingsValidate, ChecksReferencesByTagAgainstTheBootScene) {
  // The process id in the folder name keeps test runs at the same time apart, and anything left
  // from an earlier run with the same id is removed first.
  fs::path dir = fs::temp_directory_path() / ("pf_validate_tags_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  {
    // Starts from the test assets' project file, so that its tags are known, and replaces only the
    // scene list and the start scene. Without a known tag, the Player reference would fail for the
    // tag and not for the missing object.
    nlohmann::json project = nlohmann::json::parse(std::ifstream(fs::path(PF_TEST_ASSETS) / "project.json"));
    project["buildScenes"] = {"Boot", "Level"};
    project["startScene"] = "Boot";
    std::ofstream(dir / "project.json") << project.dump();
  }
  // The temporary stream closes at the end of the statement, so the file is complete before
  // validation reads it.
  std::ofstream(dir / "scenes" / "Boot.json") << kRoot;
  // One sound reference in watch, then four faulty calls in order: a child that does not exist, an
  // object without the Probe that Follow takes, a tag no object in Boot has, and a target without
  // a CallRecorder.
  std::ofstream(dir / "scenes" / "Level.json") << R"({"objects": [
    {"id": "r", "name": "R", "components": [{"type": "CallRecorder",
       "watch": {"tag": "Canvas", "path": "StartPanel/Hand"},
       "onFire": [{"target": {"tag": "Canvas", "path": "StartPanel/Feet"}, "component": "CallRecorder", "operation": "Ping"},
                  {"target": {"ref": "r"}, "component": "CallRecorder", "operation": "Follow",
                   "arg": {"tag": "Canvas", "path": "StartPanel"}},
                  {"target": {"ref": "r"}, "component": "CallRecorder", "operation": "LookAt",
                   "arg": {"tag": "Player"}},
                  {"target": {"tag": "Canvas", "path": "StartPanel/Hand"}, "component": "CallRecorder",
                   "operation": "Ping"}]}]}]})";
  AssetDatabase db(dir.string());
  AssetErrors errors = db.ValidateAll();
  std::string all;
  for (auto& e : errors) all += e.Text() + "\n";
  EXPECT_EQ(all.find("/watch"), std::string::npos) << "a sound reference passes: " << all;
  EXPECT_NE(
      all.find("Level.json: /objects/0/components/0/onFire/0/target: reference to nothing: under the object "
               "tagged \"Canvas\" at \"StartPanel\" there is no child \"Feet\""),
      std::string::npos)
      << all;
  EXPECT_NE(all.find("/onFire/1/arg: the object tagged \"Canvas\" at \"StartPanel\" has no Probe"),
            std::string::npos)
      << all;
  EXPECT_NE(
      all.find("/onFire/3/target: the object tagged \"Canvas\" at \"StartPanel/Hand\" has no CallRecorder"),
      std::string::npos)
      << all;
  EXPECT_NE(
      all.find("/onFire/2/arg: reference to nothing: no object tagged \"Player\" in the boot scene \"Boot\""),
      std::string::npos)
      << all;
  // The checks above use EXPECT and not ASSERT, so a failed one still gets here and the folder is
  // removed.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pf::test
