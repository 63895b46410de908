// A world's subsystems by type: absent ones read as null (or throw when
// required), owners replace and remove only their own entry, and an object
// registered through a base pointer is found as its own class.
#include "core/object/subsystem_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace pf {
namespace {

struct Audio {
  int volume = 3;
};
struct Clock {
  int ticks = 0;
};

TEST(SubsystemTable, AnAbsentSubsystemIsNullOrAnErrorNamingItsType) {
  SubsystemTable table;
  EXPECT_EQ(table.Find<Audio>(), nullptr);
  try {
    table.Get<Audio>();
    ADD_FAILURE() << "Get of an absent subsystem returned";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("pf::(anonymous namespace)::Audio"), std::string::npos) << e.what();
  }
}

TEST(SubsystemTable, EntriesAreKeptApartByTypeAndRemovedOnlyByTheirOwnObject) {
  SubsystemTable table;
  Audio first, second;
  Clock clock;
  table.Register(first);
  table.Register(clock);
  EXPECT_EQ(table.Find<Audio>(), &first);
  EXPECT_EQ(&table.Get<Clock>(), &clock);

  table.Register(second);  // a new owner takes the type over
  EXPECT_EQ(table.Find<Audio>(), &second);
  EXPECT_EQ(table.Count(), 2u);

  table.Unregister(first);  // the old owner leaving late changes nothing
  EXPECT_EQ(table.Find<Audio>(), &second);
  table.Unregister(second);
  EXPECT_EQ(table.Find<Audio>(), nullptr);
  EXPECT_EQ(table.Find<Clock>(), &clock);
}

// Two bases, so a pointer to the second base is not the address of the
// whole object: the entry must hold the whole object's address.
struct Named {
  virtual ~Named() = default;
  int name = 1;
};
struct System {
  virtual ~System() = default;
  int hooks = 2;
};
struct Physics final : Named, System {
  int bodies = 7;
};

TEST(SubsystemTable, AnObjectRegisteredThroughABaseIsFoundAsItsOwnClass) {
  SubsystemTable table;
  Physics physics;
  System& base = physics;
  ASSERT_NE(static_cast<void*>(&base), static_cast<void*>(&physics));
  table.RegisterAs(typeid(base), dynamic_cast<void*>(&base));
  ASSERT_EQ(table.Find<Physics>(), &physics);
  EXPECT_EQ(table.Find<Physics>()->bodies, 7);
  EXPECT_EQ(table.Find<System>(), nullptr) << "entries are by exact class";
  table.UnregisterAs(typeid(base), dynamic_cast<const void*>(&base));
  EXPECT_EQ(table.Find<Physics>(), nullptr);
}

struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() { --alive; }
  int uses = 0;
};

TEST(SubsystemTable, AnOwnedEntryIsMadeOnceAndFreedWithTheTable) {
  {
    SubsystemTable table;
    Counted& made = table.FindOrCreate<Counted>();
    made.uses = 4;
    EXPECT_EQ(&table.FindOrCreate<Counted>(), &made);
    EXPECT_EQ(table.Get<Counted>().uses, 4);
    EXPECT_EQ(Counted::alive, 1);
  }
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
}  // namespace pf
