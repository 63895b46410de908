// The world's lists stay in creation order and lose nothing while objects
// change tags, leave their parents and are destroyed in batches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "harness/probe_components.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// Compares by name instead of by pointer, so a failed expectation prints a readable list. Every
// pointer is dereferenced, so the list may hold no null.
std::vector<std::string> NamesOf(const std::vector<SceneObject*>& objs) {
  std::vector<std::string> names;
  for (SceneObject* o : objs) names.push_back(o->Name());
  return names;
}

// Searches afresh on each call and copies the names out, so a result stays valid after the objects
// it came from are retagged or destroyed.
std::vector<std::string> Tagged(World& world, const char* tag) {
  std::vector<SceneObject*> found;
  world.FindAllWithTag(tag, found);
  return NamesOf(found);
}

// Each case retags objects o0..o5 (built in that order, all "Untagged") one
// step at a time; the searches must list each tag's objects once, in
// creation order, whatever the order of the changes.
TEST(WorldListsTest, TagSearchesKeepCreationOrderThroughRetagging) {
  // A step is an object index and its new tag. Objects that no step names must still turn up in
  // `untagged`, so each case also checks the list the others leave behind.
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> steps;
    std::vector<std::string> cups, players, untagged;
  };
  // In "between tags", o0 becomes a Player, o5 a Cup, then o0 a Cup and o3 a Player. Cups must
  // read o0, o5 although o5 got the tag first: the place in the list comes from creation, not from
  // the time of tagging.
  const std::vector<Case> cases = {
      {"newest first", {{5, "Cup"}, {3, "Cup"}, {1, "Cup"}}, {"o1", "o3", "o5"}, {}, {"o0", "o2", "o4"}},
      {"oldest first", {{0, "Cup"}, {2, "Cup"}, {4, "Cup"}}, {"o0", "o2", "o4"}, {}, {"o1", "o3", "o5"}},
      {"there and back",
       {{2, "Cup"}, {2, "Player"}, {2, "Untagged"}},
       {},
       {},
       {"o0", "o1", "o2", "o3", "o4", "o5"}},
      {"the same tag twice",
       {{4, "Cup"}, {4, "Cup"}, {1, "Cup"}},
       {"o1", "o4"},
       {},
       {"o0", "o2", "o3", "o5"}},
      {"between tags",
       {{0, "Player"}, {5, "Cup"}, {0, "Cup"}, {3, "Player"}},
       {"o0", "o5"},
       {"o3"},
       {"o1", "o2", "o4"}},
  };
  for (const Case& c : cases) {
    // A new world for each case, so neither objects nor tags carry over from the one before.
    TestGame game{BareGameOptions()};
    World& world = game.GetWorld();
    std::vector<SceneObject*> objs;
    for (int i = 0; i < 6; ++i) objs.push_back(world.CreateObject("o" + std::to_string(i)));
    for (auto [index, tag] : c.steps) objs[static_cast<size_t>(index)]->SetTag(tag);
    EXPECT_EQ(Tagged(world, "Cup"), c.cups) << c.name;
    EXPECT_EQ(Tagged(world, "Player"), c.players) << c.name;
    EXPECT_EQ(Tagged(world, "Untagged"), c.untagged) << c.name;
  }
}

// Tags o2 before o0 and then destroys o2, so the entry that leaves was the first one added to the
// tag.
TEST(WorldListsTest, RetaggedObjectsLeaveTheSearchesWhenDestroyed) {
  TestGame game{BareGameOptions()};
  World& world = game.GetWorld();
  std::vector<SceneObject*> objs;
  for (int i = 0; i < 4; ++i) objs.push_back(world.CreateObject("o" + std::to_string(i)));
  objs[2]->SetTag("Cup");
  objs[0]->SetTag("Cup");
  // Destroy is followed by a frame before the search; the tests that use DestroyImmediate look at
  // the lists without running one.
  world.Destroy(*objs[2]);
  game.RunFrames(1);
  EXPECT_EQ(Tagged(world, "Cup"), (std::vector<std::string>{"o0"}));
  // "later" gets its tag before o3 but was created after it, so the search must give o0, o3,
  // later. This shows that the order still holds once an object has left the list.
  SceneObject* later = world.CreateObject("later");
  later->SetTag("Cup");
  objs[3]->SetTag("Cup");
  EXPECT_EQ(Tagged(world, "Cup"), (std::vector<std::string>{"o0", "o3", "later"}));
}

// Children leave their parent's list wherever they sit in it.
TEST(WorldListsTest, DestroyingAChildKeepsItsSiblingsInOrder) {
  // Takes the first, both middle and the last child in turn, each in a new world, since removal at
  // an end and in the middle can go wrong in different ways.
  for (int victim = 0; victim < 4; ++victim) {
    TestGame game{BareGameOptions()};
    World& world = game.GetWorld();
    SceneObject* parent = world.CreateObject("parent");
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 4; ++i) kids.push_back(world.CreateObject("c" + std::to_string(i), parent));
    world.DestroyImmediate(*kids[static_cast<size_t>(victim)]);
    std::vector<std::string> expected, left;
    for (int i = 0; i < 4; ++i)
      if (i != victim) expected.push_back("c" + std::to_string(i));
    for (Transform* t : parent->GetTransform().Children()) left.push_back(t->Owner().Name());
    EXPECT_EQ(left, expected) << "destroyed c" << victim;
  }
}

// Destroys another object while it is itself destroyed.
class TakesOtherAlong : public Component {
  PF_COMPONENT(TakesOtherAlong)
 public:
  // A handle and not a plain pointer, because the target may be destroyed before this component
  // is. Get() then gives null and the hook does nothing.
  Ref<SceneObject> other;
  void OnDestroy() override {
    // Runs inside the destruction of the owner, so the world has to cope with a nested
    // DestroyImmediate while the outer one is still under way.
    if (SceneObject* o = other.Get()) Owner().GetWorld().DestroyImmediate(*o);
  }
};

TEST(WorldListsTest, ABatchOfImmediateDestructionsSurvivesHooksThatDestroyOthersOfTheBatch) {
  TestGame game{BareGameOptions()};
  World& world = game.GetWorld();
  Journal().clear();
  // Handles again, since r5 is destroyed by a hook before the batch reaches its entry. With raw
  // pointers that entry would dangle.
  std::vector<Ref<SceneObject>> roots;
  std::vector<Ref<Probe>> probes;
  for (int i = 0; i < 6; ++i) {
    SceneObject* o = world.CreateObject("r" + std::to_string(i), nullptr, false);
    probes.emplace_back(o->AddComponent<Probe>());
    world.CreateObject("kid" + std::to_string(i), o);
    roots.emplace_back(o);
  }
  // r0 takes r5 along (later in the batch), r3 takes r1 (earlier, gone).
  roots[0]->AddComponent<TakesOtherAlong>()->other = roots[5].Get();
  roots[3]->AddComponent<TakesOtherAlong>()->other = roots[1].Get();
  // The roots are activated only after their components and links are in place, so each tree
  // starts complete.
  for (auto& r : roots) world.ActivateTree(*r);
  // Drops what creation and activation wrote, leaving only lines from the destruction to be
  // counted.
  Journal().clear();
  size_t before = world.Objects().size();
  // Six roots with one child each make 12 objects. The batch names only the roots, so the children
  // must go with their parents.
  ASSERT_EQ(before, 12u);

  world.DestroyImmediate(roots);

  EXPECT_TRUE(world.Objects().empty());
  EXPECT_EQ(world.ComponentCount(), 0u);
  for (auto& p : probes) EXPECT_FALSE(p) << "every probe's handle reads as empty";
  int destroyed = 0;
  // One probe sits on each root, so six lines are due. Destroying r5 twice would give seven, and
  // losing a root would give five.
  for (const std::string& line : Journal()) destroyed += line.ends_with(".OnDestroy") ? 1 : 0;
  EXPECT_EQ(destroyed, 6) << ::testing::PrintToString(Journal());
  EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
}

// The list of one type holds its live components in creation order, whatever
// objects they sit on, and loses a destroyed one at once.
TEST(WorldListsTest, ComponentsOfATypeAreListedInCreationOrderAndLeaveWhenDestroyed) {
  TestGame game{BareGameOptions()};
  World& world = game.GetWorld();
  // Null entries are skipped, so this checks order and content but not the raw length of the list.
  // The cast holds because the list is asked for by Probe's own type.
  auto listed = [&world] {
    std::vector<std::string> labels;
    for (Component* c : world.ComponentsOfType(Probe::StaticType()))
      if (c) labels.push_back(static_cast<Probe*>(c)->label);
    return labels;
  };
  SceneObject* a = world.CreateObject("a");
  SceneObject* b = world.CreateObject("b");
  a->AddComponent<Probe>()->label = "a1";
  b->AddComponent<Probe>()->label = "b1";
  // A component of another type between b1 and a2 must not show up in the Probe list; it is
  // counted in its own list below.
  b->AddComponent<TakesOtherAlong>();
  a->AddComponent<Probe>()->label = "a2";
  EXPECT_EQ(listed(), (std::vector<std::string>{"a1", "b1", "a2"}));
  EXPECT_EQ(world.ComponentsOfType(TakesOtherAlong::StaticType()).size(), 1u);
  // Object a owns the first and the last probe, so both ends of the list go at once and b1 stays.
  world.Destroy(*a);
  game.RunFrames(1);
  EXPECT_EQ(listed(), (std::vector<std::string>{"b1"}));
  world.DestroyImmediate(*b);
  EXPECT_TRUE(listed().empty());
  // Asks for the raw list, unlike `listed`, so here not even a null entry may remain.
  EXPECT_TRUE(world.ComponentsOfType(TakesOtherAlong::StaticType()).empty());
  // A list that has become empty must still accept new components.
  SceneObject* c = world.CreateObject("c");
  c->AddComponent<Probe>()->label = "c1";
  EXPECT_EQ(listed(), (std::vector<std::string>{"c1"}));
}

}  // namespace

// Registers the type declared in the unnamed namespace above, with `other` as its one field.
PF_REGISTER_COMPONENT(TakesOtherAlong, Component) { PF_FIELD(other); }

}  // namespace pf::test
