// The projectile's flight and hits, fired from the pool as the shooter does,
// against cups, walls and empty space.

#include "targets/projectile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/board_test_assets.h"
#include "core/physics/physics2d.h"
#include "core/physics/physics3d.h"
#include "core/random.h"
#include "core/render/particles.h"
#include "services/object_pool.h"
#include "targets/boba_cup.h"

namespace pf::test {
namespace {

std::string Vec(Vec3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A still cup (no gravity) on layer "3D", holding one pearl.
std::string CupJson(const std::string& name, Vec3 at) {
  return R"({"id": ")" + name + R"(", "name": ")" + name + R"(", "tag": "Cup", "layer": "3D", "position": )" +
         Vec(at) + R"(,
    "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false},
      {"type": "MeshRenderer", "mesh": "Cup", "material": {"material": "CupPink"}},
      {"type": "CupContents", "c_Contents": [{"ref": ")" +
         name + R"(Pearl"}]},
      {"type": "BobaCup", "c_CupContents": {"ref": ")" +
         name + R"("}, "c_CupMat": {"material": "CupPink"},
       "c_FlashColor": {"material": "FlashWhite"}, "c_MeshRenderer": {"ref": ")" +
         name + R"("}}],
    "children": [{"id": ")" +
         name + R"(Pearl", "name": ")" + name + R"(Pearl", "tag": "2D_Boba", "layer": "Board",
      "position": [0, 0.2, 0], "components": [{"type": "Rigidbody2D", "gravityScale": 0},
                                               {"type": "CircleCollider2D", "radius": 0.1}]}]})";
}

std::string WallJson(const char* name, const char* layer, Vec3 at, const char* extra = "") {
  return std::string(R"({"name": ")") + name + R"(", "layer": ")" + layer + R"(", "position": )" + Vec(at) +
         R"(, "components": [{"type": "BoxCollider", "size": [10, 10, 1]})" + extra + "]}";
}

struct Range {
  BoardAssets assets;
  TestGame game{assets.Options()};
  Projectile* shot = nullptr;

  explicit Range(const std::vector<std::string>& objects) {
    EXPECT_TRUE(game.LoadSceneJson(Level(objects))) << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
  }
  // Takes a projectile from the pool at `from` and fires it as the shooter does.
  Projectile& Fire(Vec3 from, Vec3 target) {
    SceneObject* o = ObjectPool::Instance->SpawnFromPool("BobaProjectile", from);
    o->GetComponent<Rigidbody>()->SetUseGravity(false);
    shot = o->GetComponent<Projectile>();
    shot->Fire(target);
    return *shot;
  }
  // The pool's objects of `key` that are in use (active).
  std::vector<SceneObject*> InUse(const char* key) {
    std::vector<SceneObject*> out;
    for (const Ref<SceneObject>& o : ObjectPool::Instance->poolDictionary.find(key)->second.objects)
      if (o->ActiveSelf()) out.push_back(o.Get());
    return out;
  }
  std::vector<SceneObject*> Splats() {
    std::vector<SceneObject*> out;
    for (const char* key : {"Splat1", "Splat2", "Splat3"})
      for (SceneObject* o : InUse(key)) out.push_back(o);
    return out;
  }
  // Every hit leaves one splat (the pools hold more than a test fires).
  int Hits() { return static_cast<int>(Splats().size()); }
};

TEST(ProjectileTest, HitsACupOnContact) {
  Range r({CupJson("Cup", {0, 0, 10})});
  Projectile& shot = r.Fire({0, 0, 0}, {0, 0, 10});
  ASSERT_TRUE(r.game.RunUntil([&] { return !shot.IsFiring(); }, 60));
  EXPECT_EQ(r.Hits(), 1);
  EXPECT_FALSE(shot.Owner().ActiveSelf());

  std::vector<SceneObject*> effects = r.InUse("BobaHit");
  ASSERT_EQ(effects.size(), 1u);
  Vec3 contact = effects[0]->GetTransform().Position();
  EXPECT_NEAR(contact.z, 9.5f, 0.2f);  // the cup's near face
  EXPECT_NEAR(contact.x, 0.0f, 0.2f);
  EXPECT_TRUE(effects[0]->GetComponent<ParticleSystem>()->IsPlaying());

  BobaCup& cup = *r.game.FindComponent<BobaCup>("Cup");
  EXPECT_TRUE(cup.m_Hit);
  EXPECT_EQ(r.game.Find("CupPearl")->GetTransform().Parent(), nullptr);  // let go of its contents

  std::vector<SceneObject*> splats = r.Splats();
  ASSERT_EQ(splats.size(), 1u);
  Vec3 splat = splats[0]->GetTransform().Position();
  Vec3 last = shot.GetTransform().Position();
  EXPECT_EQ(splat, Vec3(last.x, last.y, 16.7f));

  // One knock away from the contact (depth is not shaped): the cup's body
  // of mass 1 moves at the cup's depth less the contact's.
  r.game.RunFrames(8);  // the hit pause runs out
  EXPECT_NEAR(cup.c_Rb->Velocity().z, 10 - contact.z, 0.05f);
}

TEST(ProjectileTest, TimesOutInEmptySpaceAndStaysWhereItIs) {
  Range r({});
  Projectile& shot = r.Fire({0, 0, 0}, {0, 0, 10});
  r.game.RunSeconds(0.3f);
  EXPECT_GT(shot.m_Timer, 0.0f);
  r.game.RunSeconds(0.2f);
  EXPECT_LE(shot.m_Timer, 0.0f);
  EXPECT_TRUE(shot.IsFiring());
  EXPECT_TRUE(shot.Owner().ActiveSelf());
  EXPECT_EQ(r.Hits(), 0);
  EXPECT_NEAR(shot.GetTransform().Position().z, 10.0f, 1.2f);  // within a step of the target
  EXPECT_TRUE(r.InUse("BobaHit").empty());
}

// A projectile put on a hit layer that its own c_Layers search includes finds
// its own collider when its time runs out; it must not count that as a hit.
TEST(ProjectileTest, ATimedOutProjectileOnAHitLayerDoesNotHitItself) {
  Range r({});
  SceneObject* o = ObjectPool::Instance->SpawnFromPool("BobaProjectile", {0, 0, 0});
  o->SetLayer(Physics::NameToLayer("3D"));
  ASSERT_TRUE(o->GetComponent<Projectile>()->c_Layers.Contains(o->Layer()));
  Projectile& shot = *o->GetComponent<Projectile>();
  shot.Fire({0, 0, 10});
  r.game.RunSeconds(0.5f);
  ASSERT_LE(shot.m_Timer, 0.0f);
  EXPECT_EQ(r.Hits(), 0);
  EXPECT_TRUE(shot.IsFiring());
  EXPECT_TRUE(o->ActiveSelf());
  EXPECT_TRUE(r.InUse("BobaHit").empty());
}

TEST(ProjectileTest, EveryFlightGetsTheFullFlightTime) {
  Range r({});
  Projectile& shot = r.Fire({0, 0, 0}, {0, 0, 10});
  r.game.RunSeconds(0.5f);
  ASSERT_LE(shot.m_Timer, 0.0f);
  shot.Fire({0, 0, -10});
  EXPECT_GT(shot.m_Timer, 0.3f);
  r.game.RunSeconds(0.2f);
  EXPECT_LT(shot.GetTransform().Position().z, 0.0f);  // still flying back
}

// A projectile handed out again while still flying (a pool smaller than the
// shots in the air) flies only its new flight.
TEST(ProjectileTest, FiringAgainMidFlightReplacesTheFlight) {
  Range r({});
  Projectile& shot = r.Fire({0, 0, 0}, {0, 0, 10});
  r.game.RunSeconds(0.1f);
  ASSERT_GT(shot.GetTransform().Position().z, 1.0f);
  shot.Fire({0, 0, -10});
  r.game.RunSeconds(0.25f);
  // One flight spends its 0.4 s alone; the old one running alongside would
  // spend the same timer twice as fast and end the new flight early.
  EXPECT_NEAR(shot.m_Timer, 0.15f, 0.03f);
  EXPECT_LT(shot.GetTransform().Position().z, 0.0f);
}

TEST(ProjectileTest, ABodyOnAnotherLayerDoesNotStopTheFlight) {
  Range r({WallJson("Glass", "Default", {0, 0, 5})});
  Projectile& shot = r.Fire({0, 0, 0}, {0, 0, 10});
  r.game.RunSeconds(0.6f);
  EXPECT_TRUE(shot.IsFiring());
  EXPECT_TRUE(shot.Owner().ActiveSelf());
  EXPECT_EQ(r.Hits(), 0);
  EXPECT_LT(shot.GetTransform().Position().z, 4.6f);  // held at the glass, not through it
}

TEST(ProjectileTest, AHitOnAnImpactSurfaceShowsBothEffects) {
  Range r({WallJson("Backdrop", "Hitable", {0, 0, 10}, R"(, {"type": "CollideParticles"})")});
  Projectile& shot = r.Fire({0, 0, 0}, {0, 0, 12});
  ASSERT_TRUE(r.game.RunUntil([&] { return !shot.IsFiring(); }, 60));
  ASSERT_EQ(r.InUse("BobaHit").size(), 1u);
  ASSERT_EQ(r.InUse("Impact").size(), 1u);
  EXPECT_NEAR(r.InUse("Impact")[0]->GetTransform().Position().z, 9.5f, 0.2f);
  EXPECT_NEAR(r.InUse("BobaHit")[0]->GetTransform().Position().z, 9.5f, 0.2f);
}

TEST(ProjectileTest, ATimedHitTreatsEveryHitLayerColliderInReach) {
  // Two cups beside the flight line, near enough for the timed search but not
  // touched by the projectile.
  Range r({CupJson("Left", {-1.2f, 0, 8.2f}), CupJson("Right", {1.2f, 0, 8.2f})});
  Projectile& shot = r.Fire({0, 0, 0}, {0, 0, 8.2f});
  ASSERT_TRUE(r.game.RunUntil([&] { return !shot.IsFiring(); }, 60));
  EXPECT_EQ(r.Hits(), 2);
  EXPECT_EQ(r.InUse("BobaHit").size(), 2u);
  EXPECT_EQ(r.Splats().size(), 2u);
  int knocks = 0;
  for (const std::string& line : r.game.Logs().Lines()) knocks += line.rfind("Cup Direction ", 0) == 0;
  EXPECT_EQ(knocks, 4);  // each treatment knocks both cups
  EXPECT_TRUE(r.game.FindComponent<BobaCup>("Left")->m_Hit);
  EXPECT_TRUE(r.game.FindComponent<BobaCup>("Right")->m_Hit);
}

// The cup search of a hit: every cup whose collider comes within 1 of the
// hit point, on the projectile's search layers, with a 3D body of its own.
TEST(ProjectileTest, TheCupSearchReachesCupsWithinOneOnTheSearchLayers) {
  struct Case {
    const char* what;
    Vec3 at;  // the cup's position (a unit box); the hit is at the origin
    const char* layer;
    bool body;
    bool hit;
  };
  const Case cases[] = {
      {"face 0.9 away", {1.4f, 0, 0}, "3D", true, true},
      {"face 1.1 away", {1.6f, 0, 0}, "3D", true, false},
      {"below the hit point", {0, -1.3f, 0}, "3D", true, true},
      {"on a layer outside the search", {0.5f, 0, 0}, "Floor", true, false},
      {"without a 3D body", {0.5f, 0, 0}, "3D", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Range r({R"({"id": "cup", "name": "Cup", "tag": "Cup", "layer": ")" + std::string(c.layer) +
                 R"(", "position": )" + Vec(c.at) + R"(, "components": [{"type": "BoxCollider"},)" +
                 (c.body ? R"({"type": "Rigidbody", "useGravity": false},)" : "") +
                 R"({"type": "MeshRenderer", "mesh": "Cup"}, {"type": "CupContents"},
               {"type": "BobaCup", "c_CupContents": {"ref": "cup"}, "c_CupMat": {"material": "CupPink"},
                "c_FlashColor": {"material": "FlashWhite"}, "c_MeshRenderer": {"ref": "cup"}}]})",
             WallJson("Wall", "Hitable", {0, 0, 30})});
    // A hit on the far wall, reported at the origin.
    SceneObject* o = ObjectPool::Instance->SpawnFromPool("BobaProjectile", {0, 0, -20});
    o->GetComponent<Projectile>()->ProcessHit(*r.game.FindComponent<Collider>("Wall"), {0, 0, 0});
    EXPECT_EQ(r.Hits(), 1);
    EXPECT_EQ(r.game.FindComponent<BobaCup>("Cup")->m_Hit, c.hit);
  }
}

// Pearls near a hit are pushed away from the projectile, harder the farther
// they are: impulse = (pearl - projectile) in x and y, times 20.
TEST(ProjectileTest, PushesNearbyPearlsAwayFromTheProjectile) {
  struct Case {
    Vec3 center;
    Vec2 pearl;
    Vec2 velocity;  // of a pearl of mass 1
    const char* layer = "Board";
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 0}, {20, 0}},
      {{0, 0, 0}, {0.5f, 0}, {10, 0}},
      {{0, 0, 0}, {0, -0.5f}, {0, -10}},
      {{0, 0, 0}, {3, 0}, {0, 0}},
      {{0.5f, 0, 4}, {1.4f, 0}, {28, 0}},
      {{0.5f, 0, 0}, {-0.4f, 0}, {-8, 0}},      // toward the centre, away from the projectile
      {{0, 0, 0}, {0.5f, 0}, {0, 0}, "Floor"},  // outside the projectile's search layers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.pearl));
    Range r({R"({"name": "P", "tag": "2D_Boba", "layer": ")" + std::string(c.layer) + R"(", "position": [)" +
             std::to_string(c.pearl.x) + ", " + std::to_string(c.pearl.y) +
             R"(, 3], "components": [{"type": "Rigidbody2D", "gravityScale": 0},
                 {"type": "CircleCollider2D", "radius": 0.1}]})"});
    r.game.RunFrames(2);
    SceneObject* o = ObjectPool::Instance->SpawnFromPool("BobaProjectile", {0, 0, 0});
    o->GetComponent<Projectile>()->BobaHit2D(c.center, 1);
    Vec2 v = r.game.FindComponent<Rigidbody2D>("P")->Velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-3f);
  }
}

TEST(ProjectileTest, TheTwoDPushSkipsCollidersWithoutABody) {
  Range r({R"({"name": "Shelf", "layer": "Board", "position": [0.5, 0, 0],
      "components": [{"type": "BoxCollider2D", "size": [0.5, 0.5]}]})"});
  SceneObject* o = ObjectPool::Instance->SpawnFromPool("BobaProjectile", {0, 0, 0});
  o->GetComponent<Projectile>()->BobaHit2D({0, 0, 0}, 1);
  EXPECT_TRUE(r.game.Errors().empty()) << ::testing::PrintToString(r.game.Errors());
}

// A level whose pool lacks the hit effect or the splats still knocks the cup
// and pushes the pearls; only the missing piece is skipped.
TEST(ProjectileTest, MissingEffectKeysSkipOnlyTheirPart) {
  struct Case {
    std::vector<const char*> missing;
    size_t hitEffects, splats;
  };
  const Case cases[] = {{{"BobaHit"}, 0, 1}, {{"Splat1", "Splat2", "Splat3"}, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing[0]);
    Range r({CupJson("Cup", {0, 0, 10})});
    for (const char* key : c.missing) ObjectPool::Instance->poolDictionary.erase(key);
    Projectile& shot = r.Fire({0, 0, 0}, {0, 0, 10});
    ASSERT_TRUE(r.game.RunUntil([&] { return !shot.IsFiring(); }, 60));
    EXPECT_FALSE(shot.Owner().ActiveSelf());
    EXPECT_TRUE(r.game.FindComponent<BobaCup>("Cup")->m_Hit);
    EXPECT_EQ(r.game.Find("CupPearl")->GetTransform().Parent(), nullptr);
    EXPECT_NE(r.game.FindComponent<Rigidbody2D>("CupPearl")->Velocity(), Vec2(0, 0)) << "pushed by the hit";
    EXPECT_EQ(r.game.Logs().Warnings().size(), 1u) << ::testing::PrintToString(r.game.Logs().Warnings());
    // Only the keys still in the pool can be looked at.
    if (c.hitEffects) {
      EXPECT_EQ(r.InUse("BobaHit").size(), c.hitEffects);
    }
    if (c.splats) {
      EXPECT_EQ(r.Splats().size(), c.splats);
    }
  }
}

TEST(ProjectileTest, RandomSplatPicksEachKeyEvenly) {
  Random::Seed(7);
  std::map<std::string, int> counts;
  for (int i = 0; i < 3000; ++i) counts[Projectile::RandomSplat()]++;
  ASSERT_EQ(counts.size(), 3u);
  for (const char* key : {"Splat1", "Splat2", "Splat3"}) {
    EXPECT_GT(counts[key], 850) << key;
    EXPECT_LT(counts[key], 1150) << key;
  }
}

}  // namespace
}  // namespace pf::test
