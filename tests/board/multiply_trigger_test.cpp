// Multiplier gates: copies per factor, once-only records, the label, the
// copies' impulses, and pearls falling through two gates under real physics.

#include "board/multiply_trigger.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_test_assets.h"
#include "board/boba.h"
#include "core/physics/physics2d.h"
#include "core/ui/ui.h"
#include "services/object_pool.h"

namespace pf::test {
namespace {

// Loads small board levels from JSON text and checks what a multiplier gate does to a pearl that
// enters it. Most tests hand the pearl's collider straight to the gate's trigger callback, so the
// result can be read before any physics step; the two-gate test lets falling pearls cause the
// entries instead. Copies come out of the shared "BobaPearl" pool, so they are found by looking
// for its active objects, while the gate's own record is read from m_Boba. The level must be
// loaded and started before either is read.
std::string GateJson(const std::string& name, int factor, float y) {
  return R"({"name": ")" + name + R"(", "layer": "Board", "position": [0, )" + std::to_string(y) + R"(, 0],
    "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [40, 0.5]},
      {"type": "MultiplyTrigger", "c_Multiply": )" +
         std::to_string(factor) + R"(, "c_Text": {"ref": ")" + name +
         R"(Label"}}],
    "children": [{"id": ")" +
         name + R"(Label", "name": ")" + name +
         R"(Label", "components": [{"type": "Text"}, {"type": "AnimatedText"}]}]})";
}

// Zero gravity keeps the pearl at y = 10, clear of the gate at y = 3, so physics reports no entry
// of its own. Interpolation starts switched on so that a test can see the gate switch it off.
const char* kStillPearl = R"({"name": "Pearl", "tag": "2D_Boba", "layer": "Board", "position": [1, 10, 0],
    "components": [{"type": "Rigidbody2D", "gravityScale": 0, "interpolation": "Interpolate"},
                   {"type": "CircleCollider2D", "radius": 0.1}]})";

// The pool's pearls that are handed out (active).
std::vector<SceneObject*> PooledPearlsInUse() {
  // The pool must exist here, because the result of find is dereferenced directly. The returned
  // list is a snapshot: pearls handed out later do not appear in it.
  std::vector<SceneObject*> out;
  for (const Ref<SceneObject>& o : ObjectPool::Instance->poolDictionary.find("BobaPearl")->second.objects)
    if (o->ActiveSelf()) out.push_back(o.Get());
  return out;
}

struct Gate {
  // Declared before the game because members are initialised in order and the game is built from
  // assets.Options().
  BoardAssets assets;
  TestGame game{assets.Options()};
  MultiplyTrigger* gate = nullptr;
  Collider2D* pearl = nullptr;

  // Extra objects join the same level after the gate and the pearl.
  explicit Gate(int factor, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> objects{GateJson("Gate", factor, 3), kStillPearl};
    objects.insert(objects.end(), extra.begin(), extra.end());
    // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(game.LoadSceneJson(Level(objects))) << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
    gate = game.FindComponent<MultiplyTrigger>("Gate");
    pearl = game.FindComponent<Collider2D>("Pearl");
  }
  std::string Label() { return game.FindComponent<AnimatedText>("GateLabel")->CurrentText(); }
};

TEST(MultiplyTriggerTest, ANewPearlLeavesAsFactorPearls) {
  // Factors 0 and 1 are the edge cases: no copies are made, yet the pearl is still recorded and
  // the label still changes.
  for (int factor : {0, 1, 2, 3, 5}) {
    SCOPED_TRACE(factor);
    Gate g(factor);
    g.gate->OnTriggerEnter2D(*g.pearl);
    // The entering pearl counts as one of the factor, so 5 needs 4 copies and leaves 5 records,
    // while 0 needs none and leaves 1.
    int copies = factor > 1 ? factor - 1 : 0;
    std::vector<SceneObject*> made = PooledPearlsInUse();
    ASSERT_EQ(static_cast<int>(made.size()), copies);
    EXPECT_EQ(static_cast<int>(g.gate->m_Boba.size()), 1 + copies);
    EXPECT_FALSE(g.gate->IsValidBoba(g.pearl->Owner()));
    EXPECT_EQ(g.Label(), "x" + std::to_string(factor));
    EXPECT_EQ(g.pearl->Owner().GetComponent<Rigidbody2D>()->interpolation, Interpolation2D::None);
    EXPECT_EQ(g.pearl->Owner().GetComponent<Rigidbody2D>()->Velocity(), Vec2(0, 0));  // no push for the pearl
    for (SceneObject* copy : made) {
      EXPECT_FALSE(g.gate->IsValidBoba(*copy));
      // No frame runs between the callback and these reads, so neither gravity nor the impulse has
      // moved a copy yet.
      EXPECT_EQ(copy->GetTransform().Position(), g.pearl->Owner().GetTransform().Position());
      auto* body = copy->GetComponent<Rigidbody2D>();
      EXPECT_EQ(body->interpolation, Interpolation2D::None);
      // An impulse of (x, 1) on a body of mass 1.
      Vec2 v = body->Velocity();
      EXPECT_NEAR(v.y, 1.0f, 1e-4f);
      EXPECT_GE(v.x, -5.0f);
      EXPECT_LE(v.x, 5.0f);
    }
  }
}

TEST(MultiplyTriggerTest, SidewaysImpulsesSpreadOverTheWholeRange) {
  Gate g(40);
  g.gate->OnTriggerEnter2D(*g.pearl);
  // Both start outside [-5, 5] so that the first draw replaces them. With no copies at all, lo
  // would stay 10 and the check against -2.5 would fail.
  float lo = 10, hi = -10;
  for (SceneObject* copy : PooledPearlsInUse()) {
    float x = copy->GetComponent<Rigidbody2D>()->Velocity().x;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  EXPECT_GE(lo, -5.0f);
  EXPECT_LE(hi, 5.0f);
  EXPECT_LT(lo, -2.5f);  // 39 draws from [-5, 5] do not all sit in one half
  // If the draws are uniform, the chance that none of 39 lands in the top quarter is 0.75^39,
  // about 1 in 75,000.
  EXPECT_GT(hi, 2.5f);
}

TEST(MultiplyTriggerTest, APearlIsMultipliedOncePerGate) {
  Gate g(3);
  g.gate->OnTriggerEnter2D(*g.pearl);
  g.gate->OnTriggerEnter2D(*g.pearl);  // bounced back up into the gate
  EXPECT_EQ(PooledPearlsInUse().size(), 2u);
  // The first pass records the pearl and its 2 copies; the second finds the pearl on record and
  // adds nothing.
  EXPECT_EQ(g.gate->m_Boba.size(), 3u);
  // The gate's own copies pass it unchanged when their entries are reported.
  for (SceneObject* copy : PooledPearlsInUse()) g.gate->OnTriggerEnter2D(*copy->GetComponent<Collider2D>());
  EXPECT_EQ(PooledPearlsInUse().size(), 2u);
}

TEST(MultiplyTriggerTest, LiquidPassesUnchanged) {
  Gate g(3, {R"({"name": "Tea", "tag": "Metaball_liquid", "layer": "Board", "position": [0, 10, 0],
      "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.1}]})"});
  // Compared with itself later rather than with a fixed string, so the test holds whatever the
  // label reads before the first pearl.
  std::string labelBefore = g.Label();
  g.gate->OnTriggerEnter2D(*g.game.FindComponent<Collider2D>("Tea"));
  EXPECT_TRUE(PooledPearlsInUse().empty());
  EXPECT_TRUE(g.gate->m_Boba.empty());
  EXPECT_EQ(g.Label(), labelBefore);
}

TEST(MultiplyTriggerTest, WithoutALabelThePassStopsBeforeAnyCopy) {
  BoardAssets assets;
  TestGame game(assets.Options());
  // Written out by hand because GateJson gives its gate a label reference, which this one must
  // lack.
  ASSERT_TRUE(game.LoadSceneJson(Level({R"({"name": "Gate", "components": [
      {"type": "BoxCollider2D", "isTrigger": true}, {"type": "MultiplyTrigger", "c_Multiply": 3}]})",
                                        kStillPearl})));
  StartLevel(game);
  auto* gate = game.FindComponent<MultiplyTrigger>("Gate");
  EXPECT_THROW(gate->OnTriggerEnter2D(*game.FindComponent<Collider2D>("Pearl")), MissingReference);
  EXPECT_TRUE(PooledPearlsInUse().empty());
  EXPECT_EQ(gate->m_Boba.size(), 1u);  // recorded before the label was needed
}

// A level without the "BobaPearl" pool: the first copy finds nothing, so the
// pass stops there (the missing copy ends it) and the pearl keeps falling
// recorded and unchanged.
TEST(MultiplyTriggerTest, WithoutThePearlPoolThePassStopsAtTheFirstCopy) {
  Gate g(4);
  // Removed after the level has started, so only the handing out of copies is affected.
  ObjectPool::Instance->poolDictionary.erase("BobaPearl");
  EXPECT_THROW(g.gate->OnTriggerEnter2D(*g.pearl), MissingReference);
  // A complete pass at factor 4 would leave 4 records. One record and a label of "x4" show the
  // order: record the pearl, set the label, then make copies.
  EXPECT_EQ(g.gate->m_Boba.size(), 1u);
  EXPECT_EQ(g.Label(), "x4");
  EXPECT_EQ(g.pearl->Owner().GetComponent<Rigidbody2D>()->Velocity(), Vec2(0, 0));
}

TEST(MultiplyTriggerTest, APearlFallingThroughTwoDoublingGatesArrivesAsFour) {
  BoardAssets assets;
  TestGame game(assets.Options());
  ASSERT_TRUE(game.LoadSceneJson(Level({GateJson("GateA", 2, 3), GateJson("GateB", 2, 0),
                                        R"({"name": "Pearl", "tag": "2D_Boba", "layer": "Board",
      "position": [0, 6, 0], "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.1}]})"})))
      << ::testing::PrintToString(game.LoadErrors());
  StartLevel(game);
  game.RunSeconds(3.0f);  // the last copies start at rest at gate B
  std::vector<SceneObject*> pearls;
  game.GetWorld().FindAllWithTag("2D_Boba", pearls);
  ASSERT_EQ(pearls.size(), 4u);
  // Gate B reaches down to y = -0.25 and a pearl's radius is 0.1, so below -0.5 a pearl has left
  // the gate entirely.
  for (SceneObject* p : pearls) EXPECT_LT(p->GetTransform().Position().y, -0.5f) << p->Name();
  EXPECT_EQ(game.FindComponent<MultiplyTrigger>("GateA")->m_Boba.size(), 2u);
  // Two pearls arrive from gate A and each gains one copy here, which makes 4 records; gate A saw
  // one pearl and made one copy.
  EXPECT_EQ(game.FindComponent<MultiplyTrigger>("GateB")->m_Boba.size(), 4u);
}

TEST(BobaTest, RecordsEachGateOnce) {
  BoardAssets assets;
  TestGame game(assets.Options());
  ASSERT_TRUE(game.LoadSceneJson(Level({R"({"name": "Pearl", "components": [{"type": "Boba"}]})",
                                        R"({"name": "GateA"})", R"({"name": "GateB"})"})));
  StartLevel(game);
  Boba& boba = *game.FindComponent<Boba>("Pearl");
  SceneObject& a = *game.Find("GateA");
  SceneObject& b = *game.Find("GateB");
  EXPECT_TRUE(boba.IsValidMultiplier(a));
  boba.AddMultiplier(a);
  // The repeated add must leave a single entry, which the size check at the end confirms.
  boba.AddMultiplier(a);
  EXPECT_FALSE(boba.IsValidMultiplier(a));
  EXPECT_TRUE(boba.IsValidMultiplier(b));
  EXPECT_EQ(boba.m_Multipliers.size(), 1u);
}

TEST(MultiplyTriggerTest, DebugSphereMarksThePosition) {
  Gate g(2);
  int before = static_cast<int>(g.game.GetWorld().Objects().size());
  g.gate->DebugSpawnSphere({1, 2, 3});
  EXPECT_EQ(static_cast<int>(g.game.GetWorld().Objects().size()), before + 1);
  // Relies on the world appending new objects to the end of its list.
  EXPECT_EQ(g.game.GetWorld().Objects().back()->GetTransform().Position(), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace pf::test
