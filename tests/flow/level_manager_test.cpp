// The level lifecycle: the boot sequence, the scene-loaded fan-out to the
// root's managers, and the duplicate-root guard.

#include "flow/level_manager.h"

#include "core/scene.h"
#include "core/services/services.h"
#include "flow/dont_destroy.h"
#include "flow/flow_fixture.h"
#include "flow/save.h"
#include "services/utility.h"

namespace pf::test {
namespace {

class LevelManagerTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    RegisterLevelScenes();
  }
  RootOptions RootWithPool() {
    RootOptions o;
    o.pools = json::array({{{"tag", "Tap"}, {"templateObject", {{"template", "Plain"}}}, {"size", 2}}});
    return o;
  }
};

TEST_F(LevelManagerTest, BootLoadsTheStoredLevelAndAnnouncesIt) {
  KeyValueStore::SetInt("levelKey", 3);
  LoadRoot(RootWithPool());
  // The boot scene's report arrives while the root is created: the store
  // has asked for the level scene, and no level hook has run yet.
  EXPECT_TRUE(Analytics::IsInitialized());
  EXPECT_EQ(RootComponent<Save>().levelNum, 3);
  EXPECT_TRUE(game->GetWorld().HasPendingSceneLoad());
  EXPECT_FALSE(Child("StartPanel").ActiveSelf()) << "the hub's level hook ran for the boot scene";
  EXPECT_FALSE(ObjectPool::Instance);
  ASSERT_EQ(game->AnalyticsEvents().size(), 1u);
  EXPECT_EQ(game->AnalyticsEvents()[0].name, "Level 3");

  game->RunFrames(1);
  EXPECT_EQ(ActiveSceneName(), "Scene3");
  ASSERT_NE(game->Find("GameRoot"), nullptr);
  EXPECT_EQ(game->Find("GameRoot"), root);
  // The three level hooks ran.
  EXPECT_TRUE(UIManager::s_IsPaused);
  EXPECT_FALSE(UIManager::s_IsLevelOver);
  EXPECT_TRUE(Child("StartPanel").ActiveSelf());
  EXPECT_EQ(ObjectPool::Instance.Get(), &RootComponent<ObjectPool>());
  EXPECT_EQ(RootComponent<ObjectPool>().poolDictionary.count("Tap"), 1u);
  // No second Start event: the level scene's report is not the boot's.
  EXPECT_EQ(game->AnalyticsEvents().size(), 1u);
}

struct SceneNameCase {
  const char* name;
  bool boot;
};

TEST_F(LevelManagerTest, OnlyTheExactBootNameLoadsTheStoredLevel) {
  LoadRoot(RootWithPool());
  RunFramesLogging(1);  // now in Scene1
  const SceneNameCase cases[] = {{"Scene0", true},  {"scene0", false},  {"SCENE0", false},
                                 {"Scene3", false}, {"Scene0 ", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UIManager::s_IsLevelOver = true;
    ObjectPool::Instance = {};
    Child("StartPanel").SetActive(false);
    size_t events = game->AnalyticsEvents().size();
    Scene scene;
    scene.name = c.name;
    RootComponent<LevelManager>().OnLevelFinishedLoading(scene, LoadSceneMode::Single);
    if (c.boot) {
      EXPECT_TRUE(game->GetWorld().HasPendingSceneLoad());
      EXPECT_EQ(game->AnalyticsEvents().size(), events + 1);
      EXPECT_TRUE(UIManager::s_IsLevelOver);  // the hub's hook did not run
      EXPECT_FALSE(ObjectPool::Instance);     // nor the pool's
    } else {
      EXPECT_FALSE(game->GetWorld().HasPendingSceneLoad());
      EXPECT_EQ(game->AnalyticsEvents().size(), events);
      EXPECT_FALSE(UIManager::s_IsLevelOver);
      EXPECT_TRUE(UIManager::s_IsPaused);
      EXPECT_TRUE(Child("StartPanel").ActiveSelf()) << "the level waits for its first tap";
      EXPECT_TRUE(ObjectPool::Instance);
    }
    game->RunFrames(1);  // apply the boot branch's load before the next case
  }
}

TEST_F(LevelManagerTest, ReloadingTheShownSceneRunsTheHooksAgain) {
  RootOptions o = RootWithPool();
  o.utility = json{{"type", "Utility"}, {"resetSaveData", true}};
  LoadRoot(o);
  game->RunFrames(1);
  ASSERT_EQ(ActiveSceneName(), "Scene1");
  Ref<SceneObject> firstCopy = RootComponent<ObjectPool>().poolDictionary.at("Tap").objects.at(0);
  ASSERT_TRUE(firstCopy);

  UIManager::s_IsLevelOver = true;
  Child("WinPanel").SetActive(true);
  KeyValueStore::SetInt("levelKey", 9);
  SceneManager::LoadScene("Scene1");
  game->RunFrames(1);

  EXPECT_EQ(ActiveSceneName(), "Scene1");
  // Hub: level state reset and panels back to the start panel.
  EXPECT_FALSE(UIManager::s_IsLevelOver);
  EXPECT_FALSE(Child("WinPanel").ActiveSelf());
  EXPECT_TRUE(Child("StartPanel").ActiveSelf());
  // Services: the store was erased (developer setting).
  EXPECT_FALSE(KeyValueStore::HasKey("levelKey"));
  // Pool: fresh copies for the new scene; the old ones went with their scene.
  EXPECT_FALSE(firstCopy);
  Ref<SceneObject> secondCopy = RootComponent<ObjectPool>().poolDictionary.at("Tap").objects.at(0);
  EXPECT_TRUE(secondCopy);
}

struct MissingManagerCase {
  const char* missing;  // the root component left out
  bool hubRan;
  bool servicesRan;  // resetSaveData erased the store
};

TEST_F(LevelManagerTest, MissingRootManagerStopsTheFanOutThereAndTheGameRunsOn) {
  // The hooks run hub, services, pool: leaving one manager out shows which
  // ran before the missing reference stopped the handler.
  const MissingManagerCase cases[] = {
      {"UIManager", false, false},
      {"Utility", true, false},
      {"ObjectPool", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    TearDown();
    SetUp();
    RootOptions o = RootWithPool();
    o.utility = json{{"type", "Utility"}, {"resetSaveData", true}};
    json rootJson = GameRoot(o);
    auto& comps = rootJson["components"];
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i]["type"] == c.missing) comps.erase(i);
    ASSERT_TRUE(game->LoadSceneJson(SceneText(json::array({rootJson})), "Scene0"));
    root = game->Find("GameRoot");
    game->RunFrames(1);
    EXPECT_EQ(ActiveSceneName(), "Scene1");
    EXPECT_EQ(UIManager::s_IsPaused, c.hubRan);
    EXPECT_EQ(KeyValueStore::HasKey("levelKey"), !c.servicesRan);
    EXPECT_FALSE(ObjectPool::Instance);  // the pool's hook comes last
    EXPECT_FALSE(game->Errors().empty());
    game->RunFrames(3);  // frames go on
    EXPECT_EQ(ActiveSceneName(), "Scene1");
  }
}

TEST_F(LevelManagerTest, FirstRunBootStoresLevelOneAndAsksForItsScene) {
  ASSERT_FALSE(KeyValueStore::HasKey("levelKey"));
  LoadRoot(RootWithPool());
  EXPECT_TRUE(game->GetWorld().HasPendingSceneLoad());
  EXPECT_EQ(KeyValueStore::GetInt("levelKey", -1), 1);
  ASSERT_EQ(game->AnalyticsEvents().size(), 1u);
  EXPECT_EQ(game->AnalyticsEvents()[0].status, ProgressionStatus::Start);
  EXPECT_EQ(game->AnalyticsEvents()[0].name, "Level 1");
  game->RunFrames(1);
  EXPECT_EQ(ActiveSceneName(), "Scene1");
  // The root started in that frame and switched the game's logger off.
  EXPECT_FALSE(logging::Enabled());
}

TEST_F(LevelManagerTest, DisabledManagerHearsNoSceneLoadsAndSubscribesOnceWhenEnabledAgain) {
  LoadRoot(RootWithPool());
  RunFramesLogging(1);
  auto& manager = RootComponent<LevelManager>();
  const size_t listeners = SceneManager::SceneLoaded().SubscriberCount();
  manager.SetEnabled(false);
  EXPECT_EQ(SceneManager::SceneLoaded().SubscriberCount(), listeners - 1);
  UIManager::s_IsLevelOver = true;
  SceneManager::LoadScene("Scene2");
  RunFramesLogging(1);
  EXPECT_EQ(ActiveSceneName(), "Scene2");
  EXPECT_TRUE(UIManager::s_IsLevelOver);

  manager.SetEnabled(true);
  manager.SetEnabled(false);
  manager.SetEnabled(true);
  EXPECT_EQ(SceneManager::SceneLoaded().SubscriberCount(), listeners) << "subscribed once";
  SceneManager::LoadScene("Scene3");
  RunFramesLogging(1);
  EXPECT_FALSE(UIManager::s_IsLevelOver);
}

// --- DontDestroy -----------------------------------------------------------

struct DuplicateCase {
  const char* name;
  const char* secondObjectTag;
  const char* countedTag;
  bool secondRemoved;
};

TEST_F(LevelManagerTest, DuplicateGuardRemovesOnlyTheLaterCopy) {
  const DuplicateCase cases[] = {
      {"second root", "Canvas", "Canvas", true},
      // Not tagged itself: only the first root carries the counted tag.
      {"new object not tagged", "Untagged", "Canvas", false},
      {"counts a tag nobody carries", "Canvas", "Collector", false},
  };
  LoadRoot(RootWithPool());
  game->RunFrames(1);
  Ref<LevelManager> firstManager = &RootComponent<LevelManager>();
  int nextScene = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& second = game->MakeObject("SecondRoot");
    second.SetTag(c.secondObjectTag);
    game->Add<DontDestroy>(second).tag = c.countedTag;
    game->Activate(second);
    Ref<SceneObject> secondRef = &second;
    EXPECT_TRUE(second.IsPersistent());
    game->RunFrames(1);
    EXPECT_EQ(!secondRef, c.secondRemoved);

    // The first root is untouched and still hears scene loads; a kept copy
    // is persistent and survives them too.
    EXPECT_TRUE(firstManager);
    EXPECT_TRUE(root->IsPersistent());
    UIManager::s_IsLevelOver = true;
    std::string scene = "Scene" + std::to_string(nextScene++);
    SceneManager::LoadScene(scene);
    game->RunFrames(1);
    EXPECT_EQ(ActiveSceneName(), scene);
    EXPECT_EQ(game->Find("GameRoot"), root);
    EXPECT_FALSE(UIManager::s_IsLevelOver);
    if (!c.secondRemoved) {
      ASSERT_TRUE(secondRef);
      game->GetWorld().Destroy(*secondRef.Get());
      game->RunFrames(1);
    }
  }
}

TEST_F(LevelManagerTest, SecondRootInALoadedSceneLeavesTheLevelToTheFirst) {
  LoadRoot(RootWithPool());
  game->RunFrames(1);
  logging::SetEnabled(true);
  // A level scene that carries a copy of the root (the same pool list).
  json objects = json::array({GameRoot(RootWithPool())});
  objects[0]["name"] = "CopiedRoot";
  objects.push_back({{"name", "Level5Marker"}});
  Compile("Scene5", SceneText(objects));
  UIManager::s_IsLevelOver = true;
  SceneManager::LoadScene("Scene5");
  game->RunFrames(1);
  EXPECT_EQ(ActiveSceneName(), "Scene5");
  EXPECT_FALSE(UIManager::s_IsLevelOver) << "the level was announced";
  game->RunFrames(1);  // the copy goes at the end of the frame after its creation
  EXPECT_EQ(game->Find("CopiedRoot"), nullptr);
  EXPECT_EQ(game->Find("GameRoot"), root);
  // The first root's pool serves the level.
  ASSERT_TRUE(ObjectPool::Instance);
  EXPECT_EQ(ObjectPool::Instance.Get(), &RootComponent<ObjectPool>());
  EXPECT_NE(ObjectPool::Instance->SpawnFromPool("Tap", {}), nullptr);
  EXPECT_TRUE(UIManager::s_IsPaused);
  EXPECT_TRUE(Child("StartPanel").ActiveSelf());
}

TEST_F(LevelManagerTest, TwoRootsInTheBootSceneKeepTheFirst) {
  // Both copies are active while either is created; only the later one may
  // go, or the game is left without a root.
  json second = {{"name", "SecondRoot"},
                 {"tag", "Canvas"},
                 {"components", {{{"type", "DontDestroy"}, {"tag", "Canvas"}}, {{"type", "Save"}}}}};
  ASSERT_TRUE(game->LoadSceneJson(SceneText(json::array({GameRoot(RootWithPool()), second})), "Scene0"))
      << (game->LoadErrors().empty() ? std::string("?") : game->LoadErrors().front());
  root = game->Find("GameRoot");
  ASSERT_NE(root, nullptr);
  game->RunFrames(2);
  EXPECT_EQ(game->Find("SecondRoot"), nullptr);
  ASSERT_EQ(game->Find("GameRoot"), root);
  EXPECT_TRUE(root->IsPersistent());
  // The kept root boots into the level and serves it.
  EXPECT_EQ(ActiveSceneName(), "Scene1");
  ASSERT_TRUE(ObjectPool::Instance);
  EXPECT_EQ(ObjectPool::Instance.Get(), &RootComponent<ObjectPool>());
  EXPECT_TRUE(Child("StartPanel").ActiveSelf());
}

TEST_F(LevelManagerTest, DuplicateCopyStillRunsItsCreationHooksInThatFrame) {
  LoadRoot(RootWithPool());
  game->RunFrames(1);
  SceneObject& second = game->MakeObject("SecondRoot");
  second.SetTag("Canvas");
  game->Add<DontDestroy>(second).tag = "Canvas";
  auto& save = game->Add<Save>(second);
  game->Activate(second);
  EXPECT_TRUE(detail::Lifecycle::IsCreated(save));
  EXPECT_TRUE(second.IsDestroyRequested());
  Ref<SceneObject> secondRef = &second;
  game->RunFrames(1);
  EXPECT_FALSE(secondRef);
}

}  // namespace
}  // namespace pf::test
