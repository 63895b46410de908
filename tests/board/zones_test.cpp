// Overflow areas and the pearl and liquid cleanup zones.

#include <gtest/gtest.h>

#include <string>

#include "board/board_test_assets.h"
#include "board/delete_boba.h"
#include "board/delete_water.h"
#include "board/overflow.h"
#include "core/physics/physics2d.h"

namespace pf::test {
namespace {

// A body resting (no gravity) at x, y.
std::string BodyJson(const std::string& name, const char* tag, float x, float y) {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "layer": "Board", "position": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(, 0],
    "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.1}]})";
}

// The name doubles as the id, so another object can refer to the area with {"ref": name}. `fields`
// is spliced in right behind the component's type and must be empty or start with a comma. The box
// is 4 wide and 2 high around (0, y): at y = 40 it spans x from -2 to 2 and y from 39 to 41.
std::string AreaJson(const std::string& name, const char* component, float y,
                     const std::string& fields = "") {
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "layer": "Board", "position": [0, )" +
         std::to_string(y) + R"(, 0],
    "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [4, 2]}, {"type": ")" +
         component + "\"" + fields + "}]}";
}

// Starts with a comma because AreaJson appends it to a finished entry. The refs resolve only if
// the level also holds areas named Top and Mid.
const std::string kZoneFields = R"(, "c_OverflowTop": {"ref": "Top"}, "c_OverflowMid": {"ref": "Mid"})";

// Build must run first in each test: it loads the level, and until then top and mid are null.
class ZonesTest : public ::testing::Test {
 protected:
  // Overflow areas far from the zone so that only the test fills them.
  void Build(std::vector<std::string> extra) {
    // The four areas stand 20 apart and are 2 high, so a body can touch only the one at its own
    // height.
    std::vector<std::string> objects{AreaJson("Top", "Overflow", 40), AreaJson("Mid", "Overflow", 60),
                                     AreaJson("Zone", "DeleteBoba", 0, kZoneFields),
                                     AreaJson("Water", "DeleteWater", 20)};
    objects.insert(objects.end(), extra.begin(), extra.end());
    // The fillers rest at x = 100, outside the areas, so physics never reports them and they count
    // only where Fill lists them.
    for (int i = 0; i < 30; ++i)
      objects.push_back(BodyJson("Filler" + std::to_string(i), "Untagged", 100, i));
    // A failed ASSERT returns from Build only, so the calling test would go on with top and mid
    // still null.
    ASSERT_TRUE(game.LoadSceneJson(Level(objects))) << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
    top = game.FindComponent<Overflow>("Top");
    mid = game.FindComponent<Overflow>("Mid");
  }
  // Puts n stand-in entries in an area's list.
  void Fill(Overflow& area, int n) {
    // Counting starts at Filler0 on each call, so n may be at most 30, and a second call on the
    // same area offers entries it already lists.
    for (int i = 0; i < n; ++i) area.AddBoba(*game.Find("Filler" + std::to_string(i)));
  }
  // Relies on Find passing over bodies out of play. A misspelt name also reads as inactive.
  bool Active(const char* name) { return game.Find(name) != nullptr; }

  // Must stay above `game`: members are initialised in declaration order, and the game is built
  // from these assets' options.
  BoardAssets assets;
  TestGame game{assets.Options()};
  Overflow* top = nullptr;
  Overflow* mid = nullptr;
};

TEST_F(ZonesTest, AnOverflowAreaListsEachPearlOnce) {
  // Both pearls lie outside the areas, so the list changes only through the direct calls below.
  Build({BodyJson("P1", "2D_Boba", 100, 50), BodyJson("P2", "2D_Boba", 101, 50)});
  EXPECT_EQ(top->GetOverflowCount(), 0);
  SceneObject& p1 = *game.Find("P1");
  SceneObject& p2 = *game.Find("P2");
  top->AddBoba(p1);
  top->AddBoba(p1);
  EXPECT_EQ(top->GetOverflowCount(), 1);
  top->RemoveBoba(p2);  // a leave for a pearl not listed
  EXPECT_EQ(top->GetOverflowCount(), 1);
  top->AddBoba(p2);
  top->RemoveBoba(p1);
  ASSERT_EQ(top->GetOverflowCount(), 1);
  // Checks which entry is left, since a count of 1 would also hold if the wrong pearl had been
  // taken out.
  EXPECT_EQ(top->m_BobaList[0].Get(), &p2);
}

TEST_F(ZonesTest, AnOverflowAreaFollowsEnterAndLeaveReports) {
  // Both bodies lie inside Top's box, at x = 0 and x = 1, so only the tag can explain why one is
  // listed and the other is not.
  Build({BodyJson("Inside", "2D_Boba", 0, 40), BodyJson("Drop", "Metaball_liquid", 1, 40)});
  game.RunFrames(3);
  EXPECT_EQ(top->GetOverflowCount(), 1);  // the liquid particle is not listed
  // A pearl removed from play inside the area is reported as leaving.
  game.Find("Inside")->SetActive(false);
  // The leave report comes from the physics, so frames have to run before the count can drop.
  game.RunFrames(3);
  EXPECT_EQ(top->GetOverflowCount(), 0);
}

TEST(PearlZoneTest, PearlsAreRemovedOnlyWhileBothAreasAreFull) {
  struct Case {
    int top, mid;
    bool removed;
  };
  // Full means at least 4 on top and at least 10 in the middle. 3 / 30 and 4 / 9 each miss one
  // limit by a single pearl, which shows that a surplus in one area doesn't make up for the other.
  for (Case c :
       {Case{4, 10, true}, Case{3, 30, false}, Case{4, 9, false}, Case{0, 0, false}, Case{12, 12, true}}) {
    SCOPED_TRACE(std::to_string(c.top) + " / " + std::to_string(c.mid));
    // A new game for each case, so no list entry or removed pearl carries over.
    BoardAssets local;
    TestGame g(local.Options());
    std::vector<std::string> objects{AreaJson("Top", "Overflow", 40), AreaJson("Mid", "Overflow", 60),
                                     AreaJson("Zone", "DeleteBoba", 0, kZoneFields),
                                     BodyJson("Pearl", "2D_Boba", 0, 0)};
    for (int i = 0; i < 30; ++i)
      objects.push_back(BodyJson("Filler" + std::to_string(i), "Untagged", 100, i));
    ASSERT_TRUE(g.LoadSceneJson(Level(objects)));
    StartLevel(g);
    // Filling comes after StartLevel because the areas reset their state when they start.
    for (int i = 0; i < c.top; ++i)
      g.FindComponent<Overflow>("Top")->AddBoba(*g.Find("Filler" + std::to_string(i)));
    for (int i = 0; i < c.mid; ++i)
      g.FindComponent<Overflow>("Mid")->AddBoba(*g.Find("Filler" + std::to_string(i)));
    // The condition is read before more frames run, so a wrong limit shows up apart from a fault
    // in the removal itself.
    EXPECT_EQ(g.FindComponent<DeleteBoba>("Zone")->IsOverflow(), c.removed);
    g.RunFrames(6);
    EXPECT_EQ(g.Find("Pearl") == nullptr, c.removed);
  }
}

TEST_F(ZonesTest, FivePearlsInTheZoneGoOnePerCoolDown) {
  std::vector<std::string> pearls;
  // Puts the pearls at x = -1, -0.5, 0, 0.5 and 1: all inside the zone, and too far apart for
  // their 0.1 radii to touch.
  for (int i = 0; i < 5; ++i) pearls.push_back(BodyJson("P" + std::to_string(i), "2D_Boba", i * 0.5f - 1, 0));
  Build(pearls);
  Fill(*top, 4);
  Fill(*mid, 10);
  auto remaining = [&] {
    int n = 0;
    for (int i = 0; i < 5; ++i) n += Active(("P" + std::to_string(i)).c_str()) ? 1 : 0;
    return n;
  };
  int frames = 0;
  int last = remaining();
  ASSERT_EQ(last, 5);
  // The cap of 120 frames makes a zone that stops removing fail the check below instead of looping
  // forever.
  while (last > 0 && frames < 120) {
    game.RunFrames(1);
    ++frames;
    int now = remaining();
    EXPECT_GE(now, last - 1) << "frame " << frames;  // never more than one a frame
    last = now;
  }
  EXPECT_EQ(last, 0);
  // Follows from one pearl a frame at most: five pearls need at least five frames.
  EXPECT_GE(frames, 5);
}

TEST_F(ZonesTest, EachZoneLeavesTheOtherKindAlone) {
  Build({BodyJson("TeaInPearlZone", "Metaball_liquid", 0, 0), BodyJson("PearlInWaterZone", "2D_Boba", 0, 20),
         BodyJson("TeaInWaterZone", "Metaball_liquid", 1, 20)});
  // With both areas full the pearl zone is removing, so the liquid in it survives because of its
  // kind and not because the zone is idle.
  Fill(*top, 4);
  Fill(*mid, 10);
  game.RunFrames(10);
  EXPECT_TRUE(Active("TeaInPearlZone"));
  EXPECT_TRUE(Active("PearlInWaterZone"));
  EXPECT_FALSE(Active("TeaInWaterZone"));  // liquid needs no full areas
}

TEST_F(ZonesTest, WithoutItsOverflowAreasAPearlZoneRemovesNothing) {
  // Orphan is built without kZoneFields, so both of its area references are unset while a pearl
  // rests at its centre.
  Build({AreaJson("Orphan", "DeleteBoba", -20), BodyJson("Pearl", "2D_Boba", 0, -20)});
  game.RunFrames(6);
  EXPECT_TRUE(Active("Pearl"));
  EXPECT_FALSE(game.Errors().empty());  // the scene error is reported, the game runs on
}

}  // namespace
}  // namespace pf::test
