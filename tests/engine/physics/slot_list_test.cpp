// The physics systems' record lists: every listed record's slot is its index
// whatever order records come and go in, and an owning list frees what it
// made exactly once.
#include "engine/physics/slot_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pf::test {
namespace {

struct Record {
  int id = 0;
  int slot = -1;       // in the list under test
  int otherSlot = -1;  // in a second list
};

using List = SlotList<Record, &Record::slot>;

// Every listed record sits at its slot; the unlisted ones say -1.
void ExpectConsistent(const List& list, const std::vector<Record>& records) {
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].slot, static_cast<int>(i));
  for (const Record& r : records) {
    bool listed = false;
    for (const auto& p : list) listed |= p == &r;
    EXPECT_EQ(list.Contains(r), listed) << "record " << r.id;
    if (!listed) {
      EXPECT_EQ(r.slot, -1) << "record " << r.id;
    }
  }
}

struct Case {
  std::string name;
  std::vector<int> adds;     // ids added first, in order
  std::vector<int> removes;  // then removed, in order
  std::vector<int> left;     // ids listed afterwards, in list order
};

class SlotListTest : public ::testing::TestWithParam<Case> {};

TEST_P(SlotListTest, SlotsFollowTheRecordsThroughAddsAndRemoves) {
  const Case& c = GetParam();
  std::vector<Record> records(6);
  for (int i = 0; i < 6; ++i) records[i].id = i;
  List list;
  for (int id : c.adds) list.Add(&records[id]);
  ExpectConsistent(list, records);
  for (int id : c.removes) {
    list.Remove(records[id]);
    ExpectConsistent(list, records);
  }
  std::vector<int> left;
  for (const auto& p : list) left.push_back(p->id);
  EXPECT_EQ(left, c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SlotListTest,
    ::testing::Values(Case{"RemoveLast", {0, 1, 2}, {2}, {0, 1}},
                      Case{"RemoveFirstMovesTheLastIntoItsPlace", {0, 1, 2, 3}, {0}, {3, 1, 2}},
                      Case{"RemoveMiddleTwice", {0, 1, 2, 3, 4}, {1, 2}, {0, 4, 3}},
                      Case{"RemoveOnlyOne", {5}, {5}, {}},
                      Case{"RemoveEverythingFromTheFront", {0, 1, 2}, {0, 1, 2}, {}},
                      Case{"RemovingAnUnlistedRecordChangesNothing", {0, 1}, {4, 1, 1}, {0}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(SlotListTest, ARecordIsInSeveralListsAtOnceWithASlotEach) {
  std::vector<Record> records(3);
  List a;
  SlotList<Record, &Record::otherSlot> b;
  for (Record& r : records) a.Add(&r);
  b.Add(&records[2]);
  b.Add(&records[0]);
  a.Remove(records[0]);
  EXPECT_TRUE(b.Contains(records[0]));
  EXPECT_EQ(records[0].otherSlot, 1);
  EXPECT_EQ(&b[1], &records[0]);
  a.clear();
  for (const Record& r : records) EXPECT_EQ(r.slot, -1);
  EXPECT_EQ(b.size(), 2u);
}

struct Counted {
  Counted() { ++alive; }
  ~Counted() { --alive; }
  static inline int alive = 0;
  int slot = -1;
};

TEST(OwnedSlotsTest, FreesWhatItMadeOnceOnDestroyAndTheRestWhenCleared) {
  {
    OwnedSlots<Counted, &Counted::slot> owned;
    Counted& first = owned.Make();
    owned.Make();
    Counted& third = owned.Make();
    EXPECT_EQ(Counted::alive, 3);
    owned.Destroy(first);
    EXPECT_EQ(Counted::alive, 2);
    EXPECT_EQ(third.slot, 0);  // the last took the freed place
    EXPECT_EQ(&owned[0], &third);
  }
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
}  // namespace pf::test
