// Event channels, scene loads and template copies.

#include <gtest/gtest.h>

#include "core/event.h"
#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "core/scene.h"
#include "engine/assets/asset_database.h"
#include "harness/probe_components.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// Exercises three engine services through a small running game: a static event channel, scene
// replacement and template instantiation. Listener components share one int channel, and the table
// of raise cases sets one-shot flags that make a handler change the subscriber list or raise again
// while a raise is under way. Because the channel outlives each game, the fixture empties it on
// both sides of a test. The scene tests read the journal that Probe components write, and run a
// frame after a load request so that it is applied before they check the result.
class Listener : public Component {
  PF_COMPONENT(Listener)
 public:
  // Shared by every Listener and kept for the whole program, so a subscription left behind would
  // outlast the game that owns the component.
  static Event<int> Channel;
  std::vector<int> got;
  // One-shot orders for the next Handle call: a non-null pointer names the listener to add or
  // remove, and Handle resets both to null afterwards.
  Listener* subscribeOnRaise = nullptr;
  Listener* unsubscribeOnRaise = nullptr;
  bool raiseAgain = false;  // raises the channel once more from inside a raise
  // Records the value before it touches the subscriber list, so a listener that removes itself
  // still shows the raise it did so in.
  void Handle(int v) {
    got.push_back(v);
    if (subscribeOnRaise) Channel.Subscribe<&Listener::Handle>(subscribeOnRaise);
    if (unsubscribeOnRaise) Channel.Unsubscribe<&Listener::Handle>(unsubscribeOnRaise);
    subscribeOnRaise = unsubscribeOnRaise = nullptr;
    if (raiseAgain) {
      // The flag drops before the nested raise, so it is tried once only: the later raise of 8
      // does not repeat it and the case sees a single error line.
      raiseAgain = false;
      // The inner value is shifted by 100, so a delivered inner raise of 7 would show up as 107 in
      // the heard lists; {7, 8} shows it was refused.
      Channel.Raise(v + 100);
    }
  }
};
Event<int> Listener::Channel;

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override { Listener::Channel.Clear(); }
  // Runs before the fixture's game member is destroyed, so the channel lets go of the listeners
  // while they still exist.
  void TearDown() override { Listener::Channel.Clear(); }
  Listener& Make(const char* name) {
    SceneObject& o = game.MakeObject(name);
    Listener& l = game.Add<Listener>(o);
    game.Activate(o);
    return l;
  }
  TestGame game{BareGameOptions(PF_TEST_ASSETS)};
};

TEST_F(EventTest, RaiseWithNoSubscribersDoesNothing) {
  EXPECT_FALSE(Listener::Channel.HasSubscribers());
  Listener::Channel.Raise(1);  // must not crash
  EXPECT_TRUE(game.Errors().empty());
}

// a and b subscribe, in that order; `arrange` sets what their handlers do
// on their first call; the channel is raised with 7, then with 8.
struct RaiseCase {
  const char* name;
  // A plain function pointer, so the table's lambdas cannot capture; they get the listeners as
  // arguments because these do not exist yet when the table is built.
  void (*arrange)(Listener& a, Listener& b, Listener& c);
  std::vector<int> a, b, c;  // what each heard
  const char* error;         // part of the one error line, or null for none
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const RaiseCase& c, std::ostream* os) { *os << c.name; }

class ListChangesDuringARaise : public EventTest, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(ListChangesDuringARaise, CallOnlyWhoIsSubscribedWhenTheirTurnComes) {
  const RaiseCase& c = GetParam();
  Listener& a = Make("a");
  Listener& b = Make("b");
  // Not subscribed here: it hears something only if another listener's handler subscribes it.
  Listener& other = Make("c");
  Listener::Channel.Subscribe<&Listener::Handle>(&a);
  Listener::Channel.Subscribe<&Listener::Handle>(&b);
  c.arrange(a, b, other);
  // Two raises tell the two effects apart: 7 shows what a change does to the raise in progress, 8
  // shows the list it leaves behind. A listener added during 7 therefore ends with {8}.
  Listener::Channel.Raise(7);
  Listener::Channel.Raise(8);
  EXPECT_EQ(a.got, c.a);
  EXPECT_EQ(b.got, c.b);
  EXPECT_EQ(other.got, c.c);
  if (!c.error) {
    EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
    return;
  }
  // ASSERT rather than EXPECT, so the test ends here instead of reading element 0 of an empty
  // list.
  ASSERT_EQ(game.Errors().size(), 1u) << ::testing::PrintToString(game.Errors());
  EXPECT_NE(game.Errors()[0].find(c.error), std::string::npos) << game.Errors()[0];
}

// The last argument turns each case name into part of the test's name, so names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ListChangesDuringARaise,
    ::testing::Values(
        RaiseCase{"nothing_changes", [](Listener&, Listener&, Listener&) {}, {7, 8}, {7, 8}, {}, nullptr},
        RaiseCase{"one_added_is_called_from_the_next_raise",
                  [](Listener& a, Listener&, Listener& c) { a.subscribeOnRaise = &c; },
                  {7, 8},
                  {7, 8},
                  {8},
                  nullptr},
        RaiseCase{"one_removed_by_an_earlier_handler_is_not_called",
                  [](Listener& a, Listener& b, Listener&) { a.unsubscribeOnRaise = &b; },
                  {7, 8},
                  {},
                  {},
                  nullptr},
        RaiseCase{"one_removing_itself_hears_that_raise_only",
                  [](Listener&, Listener& b, Listener&) { b.unsubscribeOnRaise = &b; },
                  {7, 8},
                  {7},
                  {},
                  nullptr},
        RaiseCase{"one_removed_and_added_again_is_called_from_the_next_raise",
                  [](Listener& a, Listener& b, Listener&) {
                    // Handle subscribes before it unsubscribes, whichever order the flags are set
                    // in. b briefly has two subscriptions; the older one goes and the one added
                    // during the raise of 7 stays, hence {8}.
                    a.subscribeOnRaise = &b;
                    a.unsubscribeOnRaise = &b;
                  },
                  {7, 8},
                  {8},
                  {},
                  nullptr},
        RaiseCase{
            "a_raise_inside_its_own_raise_is_refused_and_the_outer_goes_on",
            [](Listener& a, Listener&, Listener&) { a.raiseAgain = true; },
            {7, 8},
            {7, 8},
            {},
            "event handler stopped: an event channel was raised inside its own raise; the inner raise is "
            "refused"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventTest, ADestroyedSubscriberIsSkippedNotCalled) {
  Listener& a = Make("a");
  Listener::Channel.Subscribe<&Listener::Handle>(&a);
  game.GetWorld().Destroy(a.Owner());
  // Destroy only queues the object; this frame's end carries it out.
  game.RunFrames(1);
  Listener::Channel.Raise(3);  // a's memory is gone: calling it would be a use after free
  EXPECT_FALSE(Listener::Channel.HasSubscribers());
}

class SceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  TestGame game{BareGameOptions(PF_TEST_ASSETS)};
};

TEST_F(SceneLoadTest, SingleLoadKeepsPersistentObjectsAndRaisesTheEventAfterBuilding) {
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [{"name": "Root", "components": [{"type": "Probe"}]},
                                                {"name": "Old", "components": [{"type": "Probe"}]}]})",
                                 "First"));
  game.Find("Root")->MarkPersistent();
  AssetErrors errors;
  // Registers the text under the name "Second", so LoadScene can find it by name without a scene
  // file.
  ASSERT_NE(game.Assets().CompileSceneText(
                "Second", R"({"objects": [{"name": "New", "components": [{"type": "Probe"}]}]})", errors),
            nullptr);
  std::vector<std::string> seenAtEvent;
  struct Ctx {
    std::vector<std::string>* seen;
  } ctx{&seenAtEvent};
  // Copies the journal at the moment of the event, which is what proves the order: calls made
  // after the event would be missing from the copy. The lambda captures nothing and reaches the
  // test's vector through the context pointer.
  auto handler = [](void* c, const Scene& s, LoadSceneMode) {
    auto* cx = static_cast<Ctx*>(c);
    cx->seen->push_back(s.name);
    for (auto& j : Journal()) cx->seen->push_back(j);
  };
  SceneManager::SceneLoaded().Subscribe(handler, &ctx);
  // Drops the entries written while "First" was built, so the copy starts with the frame that
  // swaps the scenes.
  Journal().clear();
  SceneManager::LoadScene("Second");
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First") << "applied at the end of the frame";
  game.RunFrames(1);
  // Takes the same handler and context pair as Subscribe, and must come before ctx and seenAtEvent
  // go out of scope.
  SceneManager::SceneLoaded().Unsubscribe(handler, &ctx);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
  EXPECT_NE(game.Find("Root"), nullptr);
  EXPECT_EQ(game.Find("Old"), nullptr);
  ASSERT_FALSE(seenAtEvent.empty());
  EXPECT_EQ(seenAtEvent.front(), "Second");
  // Old went away (disabled, destroyed), New was created and enabled, all
  // before the event; Root was untouched.
  std::vector<std::string> tail(seenAtEvent.begin() + 1, seenAtEvent.end());
  // The two OnStart calls belong to "First": no frame had run since it was loaded, so this frame
  // first starts its probes and swaps the scenes at its end.
  std::vector<std::string> expected{"Root.OnStart",  "Old.OnStart",  "Old.OnDisable",
                                    "Old.OnDestroy", "New.OnCreate", "New.OnEnable"};
  EXPECT_EQ(tail, expected);
}

TEST_F(SceneLoadTest, LoadByBuildIndexAndUnknownScenes) {
  SceneManager::LoadScene(999);
  EXPECT_FALSE(game.Errors().empty()) << "an index outside the build list is reported";
  // The count so far, so that the unknown name has to add an error of its own; that one is looked
  // for after a frame has run.
  size_t n = game.Errors().size();
  SceneManager::LoadScene("NoSuchScene");
  game.RunFrames(1);
  EXPECT_GT(game.Errors().size(), n);
}

TEST_F(SceneLoadTest, TemplateCopiesGetTheirOwnPartsAndRefsPointInsideTheCopy) {
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": []})"));
  AssetErrors errors;
  const TemplateAsset* t = game.Assets().GetTemplate("Test/Pair", errors);
  ASSERT_NE(t, nullptr) << (errors.empty() ? "" : errors[0].Text());
  SceneObject* a = Instantiate(*t);
  SceneObject* b = Instantiate(*t);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  auto* ha = a->GetComponent<RefHolder>();
  auto* hb = b->GetComponent<RefHolder>();
  ASSERT_TRUE(ha->other);
  // Compares hierarchy roots: a reference still aimed at the template or at the other copy would
  // lead to a different root.
  EXPECT_EQ(&ha->other->GetTransform().Root(), &a->GetTransform()) << "points into its own copy";
  EXPECT_EQ(&hb->other->GetTransform().Root(), &b->GetTransform());
  EXPECT_EQ(ha->count, 7);
  EXPECT_EQ(a->GetTransform().Position(), (Vec3{1, 2, 3})) << "at the template's pose";
}

}  // namespace

PF_REGISTER_COMPONENT(Listener, Component) {}

}  // namespace pf::test
