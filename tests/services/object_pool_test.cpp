// The object pool: the build per level, rotation, re-activation, particle
// start, unknown and empty keys, list errors and level reloads.

#include "core/render/particles.h"
#include "core/scene.h"
#include "flow/flow_fixture.h"
#include "harness/allocation_counter.h"

namespace pf::test {
namespace {

json PoolEntry(const char* key, const char* templateName, int size) {
  json t = templateName ? json{{"template", templateName}} : json(nullptr);
  return json{{"tag", key}, {"templateObject", t}, {"size", size}};
}

class ObjectPoolTest : public FlowTest {
 protected:
  void Build(json pools) {
    RootOptions o;
    o.levelManager = false;  // the level hook is called by hand
    o.pools = std::move(pools);
    LoadRoot(o, "PoolScene");
    RunFramesLogging(1);
    Compile("NextScene", SceneText(json::array({{{"name", "Other"}}})));
    pool().OnLoadLevel();
  }
  ObjectPool& pool() { return RootComponent<ObjectPool>(); }
  SceneObject* Spawn(const char* key, Vec3 at) { return ObjectPool::Instance->SpawnFromPool(key, at); }
  std::vector<SceneObject*> Copies(const char* key) {
    std::vector<SceneObject*> out;
    for (auto& r : pool().poolDictionary.at(key).objects) out.push_back(r.Get());
    return out;
  }
};

TEST_F(ObjectPoolTest, BuildMakesInactiveTopLevelCopiesInListOrder) {
  Build(json::array({PoolEntry("Tap", "Marker", 3), PoolEntry("Splat1", "Plain", 2)}));
  EXPECT_EQ(ObjectPool::Instance.Get(), &pool());
  ASSERT_EQ(pool().poolDictionary.size(), 2u);
  std::vector<SceneObject*> taps = Copies("Tap");
  std::vector<SceneObject*> splats = Copies("Splat1");
  ASSERT_EQ(taps.size(), 3u);
  ASSERT_EQ(splats.size(), 2u);
  for (SceneObject* o : taps) {
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(o->GetTransform().Parent(), nullptr);
    EXPECT_EQ(o->Name(), "Marker");
    EXPECT_EQ(o->GetTransform().Position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(o->GetTransform().LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_FALSE(o->IsPersistent());
  }
  // Built in list order: every "Tap" copy was made before every "Splat1" copy.
  for (SceneObject* t : taps)
    for (SceneObject* s : splats) EXPECT_LT(t->CreationSerial(), s->CreationSerial());
  // Spawning works for every key once the hook has returned.
  EXPECT_NE(Spawn("Tap", {}), nullptr);
  EXPECT_NE(Spawn("Splat1", {}), nullptr);
}

TEST_F(ObjectPoolTest, SpawnRotatesThroughTheQueueAndTakesObjectsOverInPlace) {
  Build(json::array({PoolEntry("Tap", "Marker", 3)}));
  std::vector<SceneObject*> handed;
  for (int i = 0; i < 3; ++i) handed.push_back(Spawn("Tap", {float(i), 0, 0}));
  EXPECT_EQ(handed, Copies("Tap"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(handed[i]->ActiveSelf());
    EXPECT_EQ(handed[i]->GetTransform().Position(), (Vec3{float(i), 0, 0}));
  }
  // The first object is turned and deactivated by its user...
  Quat turned = Quat::Euler({0, 0, 45});
  handed[0]->GetTransform().SetRotation(turned);
  handed[0]->SetActive(false);
  // ...and the fourth spawn hands it out again: active, moved, still turned.
  SceneObject* fourth = Spawn("Tap", {5, 6, 7});
  EXPECT_EQ(fourth, handed[0]);
  EXPECT_TRUE(fourth->ActiveSelf());
  EXPECT_EQ(fourth->GetTransform().Position(), (Vec3{5, 6, 7}));
  Quat r = fourth->GetTransform().Rotation();
  EXPECT_NEAR(std::abs(r.x * turned.x + r.y * turned.y + r.z * turned.z + r.w * turned.w), 1.0f, 1e-5f);
  EXPECT_EQ(Spawn("Tap", {}), handed[1]);
  EXPECT_EQ(Copies("Tap").size(), 3u);
}

TEST_F(ObjectPoolTest, SpawnStartsTheParticleSystemOfTheObjectItselfOnly) {
  Build(json::array({PoolEntry("Tap", "Marker", 1), PoolEntry("Impact", "ChildParticles", 1)}));
  SceneObject* marker = Spawn("Tap", {});
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->GetComponent<ParticleSystem>()->IsPlaying());
  SceneObject* impact = Spawn("Impact", {});
  ASSERT_NE(impact, nullptr);
  auto* sparks = impact->GetComponentInChildren<ParticleSystem>();
  ASSERT_NE(sparks, nullptr);
  EXPECT_FALSE(sparks->IsPlaying());
}

TEST_F(ObjectPoolTest, UnknownKeyYieldsNothingAndLeavesTheQueuesAlone) {
  Build(json::array({PoolEntry("Tap", "Marker", 2)}));
  SceneObject* first = Spawn("Tap", {});
  EXPECT_EQ(Spawn("Nope", {1, 1, 1}), nullptr);
  EXPECT_EQ(pool().poolDictionary.count("Nope"), 0u);
  // The rotation did not move: the next "Tap" is the second copy.
  SceneObject* second = Spawn("Tap", {});
  EXPECT_NE(second, first);
  EXPECT_EQ(second, Copies("Tap")[1]);
}

TEST_F(ObjectPoolTest, EmptyPoolYieldsNothingWithoutAWarning) {
  Build(json::array({PoolEntry("Tea", "Plain", 0)}));
  game->Logs().Clear();
  EXPECT_EQ(Spawn("Tea", {}), nullptr);
  EXPECT_TRUE(game->Logs().Warnings().empty());
}

TEST_F(ObjectPoolTest, NothingSpawnsBeforeTheFirstLevelLoad) {
  RootOptions o;
  o.levelManager = false;
  o.pools = json::array({PoolEntry("Tap", "Marker", 1)});
  LoadRoot(o, "PoolScene");
  EXPECT_FALSE(ObjectPool::Instance);
  EXPECT_TRUE(pool().poolDictionary.empty());
  EXPECT_THROW(ObjectPool::Instance->SpawnFromPool("Tap", {}), MissingReference);
}

TEST_F(ObjectPoolTest, RepeatedKeyKeepsTheFirstEntry) {
  Build(json::array(
      {PoolEntry("Tap", "Marker", 2), PoolEntry("Tap", "Plain", 5), PoolEntry("Splat2", "Plain", 1)}));
  ASSERT_EQ(Copies("Tap").size(), 2u);
  for (SceneObject* o : Copies("Tap")) EXPECT_EQ(o->Name(), "Marker");
  EXPECT_EQ(Copies("Splat2").size(), 1u);  // entries after the repeat are still built
  bool warned = false;
  for (const auto& w : game->Logs().Warnings()) warned = warned || w.find("Tap") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(ObjectPoolTest, EntryWithoutTemplateStopsTheBuildThere) {
  Build(json::array(
      {PoolEntry("Tap", "Marker", 1), PoolEntry("Broken", nullptr, 2), PoolEntry("Splat3", "Plain", 1)}));
  bool reported = false;
  for (const auto& e : game->Errors()) reported = reported || e.find("Broken") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_EQ(pool().poolDictionary.count("Tap"), 1u);
  EXPECT_EQ(pool().poolDictionary.count("Broken"), 0u);
  EXPECT_EQ(pool().poolDictionary.count("Splat3"), 0u);
  // The pools built so far serve as usual.
  EXPECT_EQ(ObjectPool::Instance.Get(), &pool());
  EXPECT_NE(Spawn("Tap", {}), nullptr);
}

// Size times the template's objects is bounded: a pool refused for it makes
// one copy at most (to count), not size of them, and the build stops there.
TEST_F(ObjectPoolTest, APoolWhoseCopiesWouldHoldTooManyObjectsIsRefusedBeforeTheyAreMade) {
  json children = json::array();
  for (int i = 0; i < 19; ++i) children.push_back({{"name", "Part" + std::to_string(i)}});
  m_Assets.Write("templates/Bunch.json", json{{"root", {{"name", "Bunch"}, {"children", children}}}}.dump());
  size_t before = game->GetWorld().Objects().size();
  Build(json::array({PoolEntry("Tap", "Plain", 3), PoolEntry("Crowd", "Bunch", kMaxPoolObjects / 20 + 1),
                     PoolEntry("Splat3", "Plain", 1)}));
  RunFramesLogging(1);
  ASSERT_EQ(game->Errors().size(), 1u) << ::testing::PrintToString(game->Errors());
  EXPECT_NE(game->Errors()[0].find("\"Crowd\" would hold 100020 objects (5001 copies of 20)"),
            std::string::npos)
      << game->Errors()[0];
  EXPECT_EQ(pool().poolDictionary.count("Tap"), 1u);
  EXPECT_EQ(pool().poolDictionary.count("Crowd"), 0u);
  EXPECT_EQ(pool().poolDictionary.count("Splat3"), 0u);
  EXPECT_LT(game->GetWorld().Objects().size(), before + 100u) << "the copies were made before the refusal";
}

TEST_F(ObjectPoolTest, LevelReloadHandsOutFreshCopies) {
  Build(json::array({PoolEntry("Tap", "Marker", 2)}));
  Ref<SceneObject> old = Spawn("Tap", {});
  Ref<SceneObject> oldIdle = Copies("Tap")[1];
  SceneManager::LoadScene("NextScene");
  RunFramesLogging(1);
  EXPECT_FALSE(old);  // gone with its scene
  EXPECT_FALSE(oldIdle);
  pool().OnLoadLevel();
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = Spawn("Tap", {});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetScene()->name, "NextScene");
  }
}

// The level hook called again in the same scene (a scene's binding may call
// it every frame): the pool takes back the copies it made instead of making
// more, so it never holds more than one build however often it is called.
struct RebuildCase {
  const char* name;
  int rebuilds;
  int spawnedBefore;  // copies handed out before each rebuild
  bool destroyOne;    // one copy destroyed (by someone else) before the first rebuild
  int sizeAfter;      // the entry's size at the rebuilds (the first build makes 3)
};

void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }

class ObjectPoolRebuild : public ObjectPoolTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(ObjectPoolRebuild, TakesBackItsCopiesInsteadOfMakingMore) {
  const RebuildCase& c = GetParam();
  Build(json::array({PoolEntry("Tap", "Marker", 3), PoolEntry("Splat1", "Plain", 2)}));
  // Marker and Plain are single objects: the scenes and 3 + 2 copies.
  const size_t withoutTaps = game->GetWorld().Objects().size() - 3;
  std::vector<SceneObject*> first = Copies("Tap");
  if (c.destroyOne) game->GetWorld().Destroy(*first[1]);
  pool().pools[0].size = c.sizeAfter;
  for (int r = 0; r < c.rebuilds; ++r) {
    for (int i = 0; i < c.spawnedBefore; ++i) ASSERT_NE(Spawn("Tap", {}), nullptr);
    pool().OnLoadLevel();
  }
  RunFramesLogging(1);
  EXPECT_EQ(game->GetWorld().Objects().size(), withoutTaps + static_cast<size_t>(c.sizeAfter));
  std::vector<SceneObject*> now = Copies("Tap");
  ASSERT_EQ(now.size(), static_cast<size_t>(c.sizeAfter));
  for (size_t i = 0; i < now.size(); ++i) {
    ASSERT_NE(now[i], nullptr) << "copy " << i;
    EXPECT_FALSE(now[i]->ActiveSelf()) << "copy " << i;
    bool reused = std::find(first.begin(), first.end(), now[i]) != first.end();
    bool replacesTheDestroyed = c.destroyOne && i + 1 == now.size() && static_cast<int>(i) >= 2;
    EXPECT_EQ(reused, !replacesTheDestroyed && i < 3) << "copy " << i;
  }
  EXPECT_TRUE(game->Errors().empty()) << ::testing::PrintToString(game->Errors());
}

INSTANTIATE_TEST_SUITE_P(Table, ObjectPoolRebuild,
                         ::testing::Values(RebuildCase{"once", 1, 0, false, 3},
                                           RebuildCase{"a_thousand_times", 1000, 0, false, 3},
                                           RebuildCase{"with_copies_out", 3, 2, false, 3},
                                           RebuildCase{"after_one_copy_was_destroyed", 2, 0, true, 3},
                                           RebuildCase{"smaller", 2, 1, false, 1},
                                           RebuildCase{"larger", 2, 1, false, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectPoolTest, DestroyedCopyYieldsNothingAndTheRotationGoesOn) {
  Build(json::array({PoolEntry("Tap", "Marker", 2)}));
  game->GetWorld().Destroy(*Copies("Tap")[0]);
  RunFramesLogging(1);
  SceneObject* survivor = Copies("Tap")[1];
  EXPECT_EQ(Spawn("Tap", {}), nullptr);
  EXPECT_FALSE(game->Errors().empty());
  EXPECT_EQ(Spawn("Tap", {}), survivor);
}

TEST_F(ObjectPoolTest, SteadySpawningAllocatesNothing) {
  Build(json::array({PoolEntry("Tap", "Marker", 4), PoolEntry("BobaPearl", "Plain", 3)}));
  auto spawnRound = [&](float x) {
    for (int i = 0; i < 4; ++i) {
      SceneObject* marker = Spawn("Tap", {x, float(i), 0});
      SceneObject* pearl = Spawn("BobaPearl", {x, -float(i), 0});
      if (pearl) pearl->SetActive(false);  // users switch their objects off again
      (void)marker;
    }
  };
  spawnRound(0);  // every copy has been handed out once
  game->RunFrames(2);
  logging::SetEnabled(false);  // as in play, where the game-feel services switch it off
  AllocationCounter counter;
  for (int round = 1; round <= 4; ++round) spawnRound(float(round));
  EXPECT_EQ(Spawn("Missing", {}), nullptr);  // with the logger off the warning costs nothing
  EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace
}  // namespace pf::test
