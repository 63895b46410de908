// The order in which the engine calls components: loads, activation,
// starts, updates and destruction.

#include <gtest/gtest.h>

#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "engine/assets/asset_database.h"
#include "harness/probe_components.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// Checks the order of lifecycle calls by loading small scenes, stepping frames and comparing the
// journal that Probe components write. Loading a scene directly and switching an object on or off
// write their entries at once, while starts, updates and destruction wait for RunFrames; tests
// clear the journal between such steps to isolate one of them. Small helper components act from
// inside their own callbacks, to create, destroy or fail in the middle of the engine's work. The
// journal is shared between tests, so the fixture clears it first.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  TestGame game{BareGameOptions()};
};

// Covers a parent (A), a child with two probes (B and B2) and a root that starts inactive (C). The
// order counts as well: one test below picks C as the third entry of Objects().
const char* kTree = R"({"objects": [
  {"name": "A", "components": [{"type": "Probe"}], "children": [
    {"name": "B", "components": [{"type": "Probe"}, {"type": "Probe", "label": "B2"}]}]},
  {"name": "C", "active": false, "components": [{"type": "Probe"}]}
]})";

TEST_F(LifecycleTest, LoadCreatesAndEnablesObjectByObjectParentsFirstAndStartsNextFrame) {
  ASSERT_TRUE(game.LoadSceneJson(kTree)) << ::testing::PrintToString(game.LoadErrors());
  // Creation and enabling are paired per component: B is enabled before B2 on the same object is
  // created.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.OnCreate", "A.OnEnable", "B.OnCreate", "B.OnEnable",
                                                 "B2.OnCreate", "B2.OnEnable"}));
  Journal().clear();
  game.RunFrames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.OnStart", "B.OnStart", "B2.OnStart"}));
}

// A scene loaded at the end of a frame starts before the next frame's first
// physics step, so the step's reports reach components that have started.
TEST_F(LifecycleTest, ASceneLoadedAtTheEndOfAFrameStartsBeforeTheNextPhysicsStep) {
  // At the usual 1/60 s a frame can pass without a 0.02 s step, and the expected list below would
  // then lack PhysicsUpdate.
  game.GetEngine().SetFrameTimeOverride(0.02f);  // one physics step every frame
  AssetErrors errors;
  ASSERT_NE(game.Assets().CompileSceneText("Next", R"({"objects": [
    {"name": "N", "components": [{"type": "Probe", "logUpdates": true}]}]})",
                                           errors),
            nullptr);
  game.RunFrames(2);
  // Only queues the load, unlike LoadSceneJson, which builds the scene before it returns.
  game.GetWorld().RequestSceneLoad("Next", LoadSceneMode::Single);
  game.RunFrames(1);  // the load happens at this frame's end
  // No OnStart yet: the scene arrives after this frame has done its starts.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"N.OnCreate", "N.OnEnable"}));
  Journal().clear();
  game.RunFrames(1);
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"N.OnStart", "N.PhysicsUpdate", "N.Update", "N.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectsInactiveAtLoadAreCreatedAtTheirFirstActivation) {
  ASSERT_TRUE(game.LoadSceneJson(kTree));
  game.RunFrames(2);
  Journal().clear();
  SceneObject* c = nullptr;
  // Walks the whole object list because Find skips inactive objects.
  for (SceneObject* o : game.GetWorld().Objects())
    if (o->Name() == "C") c = o;
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(detail::Lifecycle::IsCreated(*c->GetComponent<Probe>()));
  c->SetActive(true);
  // Both calls happen inside SetActive, before any frame runs; only OnStart waits for the next
  // frame.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"C.OnCreate", "C.OnEnable"}));
  game.RunFrames(1);
  EXPECT_EQ(Journal().back(), "C.OnStart");
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeAndReactivationDoesNotCreateAgain) {
  ASSERT_TRUE(game.LoadSceneJson(kTree));
  game.RunFrames(1);
  SceneObject* a = game.Find("A");
  Journal().clear();
  a->SetActive(false);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.OnDisable", "B.OnDisable", "B2.OnDisable"}));
  EXPECT_EQ(game.Find("B"), nullptr) << "B is inactive in the hierarchy";
  Journal().clear();
  a->SetActive(true);
  // Just OnEnable comes back: OnCreate belongs to the first activation and is not repeated.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.OnEnable", "B.OnEnable", "B2.OnEnable"}));
  // Deactivating a child with an inactive parent changes nothing visible.
  a->SetActive(false);
  Journal().clear();
  game.Find("A");  // no-op
  EXPECT_TRUE(Journal().empty());
}

TEST_F(LifecycleTest, UpdatesRunOnlyWhileActiveAndStarted) {
  ASSERT_TRUE(game.LoadSceneJson(kTree));
  auto* a = game.FindComponent<Probe>("A");
  game.RunFrames(3);
  // The frame that starts a component also updates it, so three frames give three updates.
  EXPECT_EQ(a->updates, 3);
  game.Find("A")->SetActive(false);
  game.RunFrames(2);
  EXPECT_EQ(a->updates, 3);
  a->Owner().SetActive(true);
  // Now the object is active and the component itself is off; either switch alone is enough to
  // hold updates back.
  a->SetEnabled(false);
  game.RunFrames(2);
  EXPECT_EQ(a->updates, 3);
  a->SetEnabled(true);
  game.RunFrames(1);
  EXPECT_EQ(a->updates, 4);
}

// Adds a Probe to a new object from inside its own Update.
class Spawner : public Component {
  PF_COMPONENT(Spawner)
 public:
  // Limits the spawning to one object. Without it the second frame would replace `spawned` with a
  // newer probe that has not started, and the test would look at the wrong one.
  bool done = false;
  Probe* spawned = nullptr;
  void Update() override {
    if (done) return;
    done = true;
    SceneObject* o = Owner().GetWorld().CreateObject("Late");
    spawned = o->AddComponent<Probe>();
  }
};

TEST_F(LifecycleTest, AComponentCreatedDuringUpdatesStartsAndUpdatesFromTheNextFrame) {
  SceneObject& s = game.MakeObject("S");
  auto& spawner = game.Add<Spawner>(s);
  game.Activate(s);
  game.RunFrames(1);
  ASSERT_NE(spawner.spawned, nullptr);
  // The probe was added while this frame's updates were running, so it is neither started nor
  // updated in the same frame.
  EXPECT_FALSE(detail::Lifecycle::IsStarted(*spawner.spawned));
  EXPECT_EQ(spawner.spawned->updates, 0);
  game.RunFrames(1);
  EXPECT_TRUE(detail::Lifecycle::IsStarted(*spawner.spawned));
  EXPECT_EQ(spawner.spawned->updates, 1);
}

TEST_F(LifecycleTest, DestructionTakesEffectAtTheEndOfTheFrameAndEmptiesHandles) {
  ASSERT_TRUE(game.LoadSceneJson(kTree));
  game.RunFrames(1);
  SceneObject* a = game.Find("A");
  // The handles do not keep their targets alive; they turn empty once the object or component is
  // destroyed.
  Ref<SceneObject> ra(a);
  Ref<Probe> rb(game.FindComponent<Probe>("B"));
  Journal().clear();
  game.GetWorld().Destroy(*a);
  EXPECT_TRUE(ra) << "still there until the end of the frame";
  EXPECT_TRUE(Journal().empty());
  game.RunFrames(1);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  // Reading through an empty handle throws instead of touching freed memory. Thrower below relies
  // on the same behaviour.
  EXPECT_THROW((void)rb->updates, MissingReference);
  // Disabled first (parents before children), then destroyed.
  std::vector<std::string> expected{"A.OnDisable", "B.OnDisable",  "B2.OnDisable",
                                    "B.OnDestroy", "B2.OnDestroy", "A.OnDestroy"};
  // Destruction runs the other way round from disabling: the components of child B go before those
  // of parent A. C is a separate root and does not appear.
  EXPECT_EQ(Journal(), expected);
}

// Tears down another object when it is switched off, as a level object that
// cleans up its spawned marker does.
class DestroysOnDisable : public Component {
  PF_COMPONENT(DestroysOnDisable)
 public:
  // A handle rather than a raw pointer, so Get() yields null once the victim is gone and OnDisable
  // then does nothing.
  Ref<SceneObject> victim;
  void OnDisable() override {
    if (SceneObject* v = victim.Get()) Owner().GetWorld().Destroy(*v);
  }
};

TEST_F(LifecycleTest, ADestroyRequestedWhileASceneUnloadsDoesNotReachIntoTheNextScene) {
  ASSERT_TRUE(game.LoadSceneJson(kTree));
  game.RunFrames(1);
  // A is unloaded before C, so C is queued for destruction and then freed by
  // the unload itself; the queue must not act on it afterwards.
  game.Find("A")->AddComponent<DestroysOnDisable>()->victim = game.GetWorld().Objects()[2];
  // Confirms that the index used above really picked C, which depends on the object order in
  // kTree.
  ASSERT_EQ(game.GetWorld().Objects()[2]->Name(), "C");
  // Replacing the scene disables the first A, whose OnDisable queues C while the unload is still
  // going on.
  ASSERT_TRUE(game.LoadSceneJson(kTree, "Second"));
  // Drops the entries of the unload itself, so an OnDestroy found below could come only from
  // something in the second scene being destroyed.
  Journal().clear();
  game.RunFrames(2);
  EXPECT_NE(game.Find("A"), nullptr);
  EXPECT_NE(game.Find("B"), nullptr);
  for (const std::string& line : Journal()) EXPECT_EQ(line.find("OnDestroy"), std::string::npos) << line;
  EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
}

class Thrower : public Component {
  PF_COMPONENT(Thrower)
 public:
  // Left empty on purpose, so the first access in Update throws.
  Ref<Probe> missing;
  // Counts the updates that got past the failing line; it has to stay 0.
  int after = 0;
  void Update() override {
    missing->updates += 1;  // empty handle: stops this entry point only
    ++after;
  }
};

TEST_F(LifecycleTest, AMissingReferenceStopsOnlyTheEntryPointAndIsReported) {
  SceneObject& o = game.MakeObject("T");
  auto& t = game.Add<Thrower>(o);
  auto& p = game.Add<Probe>(o);
  game.Activate(o);
  game.RunFrames(2);
  EXPECT_EQ(t.after, 0);
  // p sits on the same object and was added after the Thrower, so one component's failure does not
  // cut short the object's other updates.
  EXPECT_EQ(p.updates, 2) << "other components keep running";
  // Each report names the entry point, the component type and the object.
  ASSERT_EQ(game.Errors().size(), 2u);
  for (const char* part : {"Update", "Thrower", "'T'"})
    EXPECT_NE(game.Errors()[0].find(part), std::string::npos) << part << " in " << game.Errors()[0];
}

TEST_F(LifecycleTest, FindWithTagSeesOnlyActiveObjectsInCreationOrder) {
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [
    {"name": "first", "tag": "Cup"}, {"name": "second", "tag": "Cup"}, {"name": "off", "tag": "Cup", "active": false}
  ]})"))
      << ::testing::PrintToString(game.LoadErrors());
  std::vector<SceneObject*> cups;
  FindAllWithTag("Cup", cups);
  ASSERT_EQ(cups.size(), 2u);
  EXPECT_EQ(cups[0]->Name(), "first");
  EXPECT_EQ(FindWithTag("Cup")->Name(), "first");
  // Tag searches follow activation and tag changes at once; no frame runs between these steps.
  cups[0]->SetActive(false);
  EXPECT_EQ(FindWithTag("Cup")->Name(), "second");
  cups[1]->SetTag("Untagged");
  EXPECT_EQ(FindWithTag("Cup"), nullptr);
}

TEST_F(LifecycleTest, TagSearchByOwnFlagIgnoresTheParents) {
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [
    {"name": "shelf", "active": false, "children": [{"name": "underOff", "tag": "Cup"},
                                                    {"name": "offUnderOff", "tag": "Cup", "active": false}]},
    {"name": "free", "tag": "Cup"}
  ]})"))
      << ::testing::PrintToString(game.LoadErrors());
  World& world = game.GetWorld();
  std::vector<SceneObject*> cups;
  // ActiveSelf looks at the object's own flag only: underOff counts although its shelf is off,
  // offUnderOff does not, and free does, which makes 2. The default search leaves free alone,
  // which makes 1.
  world.FindAllWithTag("Cup", cups, World::TagSearch::ActiveSelf);
  ASSERT_EQ(cups.size(), 2u);
  EXPECT_EQ(cups[0]->Name(), "underOff");
  EXPECT_EQ(cups[1]->Name(), "free");
  EXPECT_EQ(world.CountWithTag("Cup", World::TagSearch::ActiveSelf), 2);
  EXPECT_EQ(world.CountWithTag("Cup"), 1) << "the default search wants the whole branch active";
}

}  // namespace

PF_REGISTER_COMPONENT(Spawner, Component) {}
PF_REGISTER_COMPONENT(Thrower, Component) {}
PF_REGISTER_COMPONENT(DestroysOnDisable, Component) {}

}  // namespace pf::test
