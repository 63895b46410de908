// Impact surfaces and struck obstacles.

#include <gtest/gtest.h>

#include <string>

#include "board/board_test_assets.h"
#include "core/physics/physics3d.h"
#include "services/object_pool.h"
#include "targets/building_obstacle.h"
#include "targets/collide_particles.h"

namespace pf::test {
namespace {

// Checks what a collision report sets off: a pooled impact effect placed at the contact, and a
// cool-down on a struck obstacle. One test lets physics make the report; the others build it by
// hand and call OnCollisionEnter, which fixes the contact point and the moment. This helper lists
// the active effects, so it needs a loaded level whose pool has an Impact entry.
std::vector<SceneObject*> ImpactsInUse() {
  std::vector<SceneObject*> out;
  for (const Ref<SceneObject>& o : ObjectPool::Instance->poolDictionary.find("Impact")->second.objects)
    if (o->ActiveSelf()) out.push_back(o.Get());
  return out;
}

TEST(CollideParticlesTest, ABodyLandingOnTheSurfaceShowsAnImpactAtTheContact) {
  BoardAssets assets;
  TestGame game(assets.Options());
  ASSERT_TRUE(game.LoadSceneJson(Level({
      R"({"name": "Floor", "layer": "Floor", "position": [0, -0.5, 0],
          "components": [{"type": "BoxCollider", "size": [10, 1, 10]}, {"type": "CollideParticles"}]})",
      R"({"name": "Ball", "position": [2, 1, 0],
          "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.25}]})",
  }))) << ::testing::PrintToString(game.LoadErrors());
  StartLevel(game);
  ASSERT_TRUE(game.RunUntil([] { return !ImpactsInUse().empty(); }, 120));
  // The ball lands at x = 2, away from the floor's own origin, so an effect placed at the
  // surface's position instead of the contact would fail.
  Vec3 at = ImpactsInUse()[0]->GetTransform().Position();
  EXPECT_NEAR(at.y, 0.0f, 0.1f);  // the floor's top
  EXPECT_NEAR(at.x, 2.0f, 0.3f);
}

TEST(CollideParticlesTest, EachReportTakesTheNextPooledEffect) {
  BoardAssets assets;
  TestGame game(assets.Options());
  ASSERT_TRUE(game.LoadSceneJson(Level({R"({"name": "Wall", "components": [{"type": "BoxCollider"},
      {"type": "CollideParticles"}]})"})));
  StartLevel(game);
  auto& wall = *game.FindComponent<CollideParticles>("Wall");
  const auto& queue = ObjectPool::Instance->poolDictionary.find("Impact")->second.objects;
  // Each report has its own x, so a position names the report that set it. The pool keeps its
  // order: report 3 moves entry 0 from x = 0 to x = 3.
  for (int i = 0; i < 4; ++i) {
    ContactPoint contact{{static_cast<float>(i), 1, 0}};
    Collision report;
    report.contacts = &contact;
    report.contactCount = 1;
    wall.OnCollisionEnter(report);
    // A pool of three: the fourth report restarts the first effect in place.
    EXPECT_EQ(queue[static_cast<size_t>(i % 3)]->GetTransform().Position(), contact.point) << i;
  }
  EXPECT_EQ(ImpactsInUse().size(), 3u);
}

TEST(BuildingObstacleTest, StrikesDuringTheCoolDownDoNotProlongIt) {
  BoardAssets assets;
  TestGame game(assets.Options());
  ASSERT_TRUE(game.LoadSceneJson(Level({
      R"({"name": "Tower", "components": [{"type": "BoxCollider"}, {"type": "BuildingObstacle"}]})",
      R"({"name": "Ball", "position": [5, 0, 0], "components": [{"type": "SphereCollider"}]})",
  })));
  StartLevel(game);
  auto& tower = *game.FindComponent<BuildingObstacle>("Tower");
  ContactPoint contact{};
  Collision report;
  // The ball stands clear of the tower and only lends its collider to the report.
  report.collider = game.FindComponent<Collider>("Ball");
  report.contacts = &contact;
  report.contactCount = 1;

  tower.OnCollisionEnter(report);
  EXPECT_TRUE(tower.m_HitCoolDown);
  TaskHandle first = tower.co;
  game.RunSeconds(0.1f);
  tower.OnCollisionEnter(report);
  EXPECT_EQ(tower.co, first);
  // The cool-down has to end between 0.17 and 0.23 s. Restarted by the strike at 0.1 s, it would
  // last past 0.27 s and fail the last checks.
  game.RunSeconds(0.07f);  // 0.17 s after the first strike
  EXPECT_TRUE(tower.m_HitCoolDown);
  game.RunSeconds(0.06f);  // 0.23 s: over, though the second strike was only 0.13 s ago
  EXPECT_FALSE(tower.m_HitCoolDown);
  EXPECT_FALSE(tower.co);
}

}  // namespace
}  // namespace pf::test
