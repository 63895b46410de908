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

class Listener : public Component {
  PF_COMPONENT(Listener)
 public:
  static Event<int> Channel;
  std::vector<int> got;
  Listener* subscribeOnRaise = nullptr;
  Listener* unsubscribeOnRaise = nullptr;
  bool raiseAgain = false;  // raises the channel once more from inside a raise
  void Handle(int v) {
    got.push_back(v);
    if (subscribeOnRaise) Channel.Subscribe<&Listener::Handle>(subscribeOnRaise);
    if (unsubscribeOnRaise) Channel.Unsubscribe<&Listener::Handle>(unsubscribeOnRaise);
    subscribeOnRaise = unsubscribeOnRaise = nullptr;
    if (raiseAgain) {
      raiseAgain = false;
      Channel.Raise(v + 100);
    }
  }
};
Event<int> Listener::Channel;

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override { Listener::Channel.Clear(); }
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

TEST_F(EventTest, ARaiseCallsTheSubscribersAsTheyWereWhenItBegan) {
  Listener& a = Make("a");
  Listener& b = Make("b");
  Listener& c = Make("c");
  Listener::Channel.Subscribe<&Listener::Handle>(&a);
  Listener::Channel.Subscribe<&Listener::Handle>(&b);
  a.subscribeOnRaise = &c;    // added during the raise: not called by it
  a.unsubscribeOnRaise = &b;  // removed during the raise: still called by it
  Listener::Channel.Raise(7);
  EXPECT_EQ(a.got, std::vector<int>{7});
  EXPECT_EQ(b.got, std::vector<int>{7});
  EXPECT_TRUE(c.got.empty());
  Listener::Channel.Raise(8);
  EXPECT_EQ(b.got, std::vector<int>{7}) << "b left";
  EXPECT_EQ(c.got, std::vector<int>{8}) << "c joined";
}

TEST_F(EventTest, ARaiseFromInsideARaiseSeesTheListAsItIsThen) {
  Listener& a = Make("a");
  Listener& b = Make("b");
  Listener& c = Make("c");
  Listener::Channel.Subscribe<&Listener::Handle>(&a);
  Listener::Channel.Subscribe<&Listener::Handle>(&b);
  a.unsubscribeOnRaise = &b;
  a.subscribeOnRaise = &c;
  a.raiseAgain = true;
  Listener::Channel.Raise(1);
  EXPECT_EQ(a.got, (std::vector<int>{1, 101}));
  EXPECT_EQ(b.got, std::vector<int>{1}) << "gone before the inner raise began, present when the outer did";
  EXPECT_EQ(c.got, std::vector<int>{101}) << "joined before the inner raise began, after the outer did";
  EXPECT_EQ(Listener::Channel.SubscriberCount(), 2u);
}

TEST_F(EventTest, ADestroyedSubscriberIsSkippedNotCalled) {
  Listener& a = Make("a");
  Listener::Channel.Subscribe<&Listener::Handle>(&a);
  game.GetWorld().Destroy(a.Owner());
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
  ASSERT_NE(game.Assets().CompileSceneText(
                "Second", R"({"objects": [{"name": "New", "components": [{"type": "Probe"}]}]})", errors),
            nullptr);
  std::vector<std::string> seenAtEvent;
  struct Ctx {
    std::vector<std::string>* seen;
  } ctx{&seenAtEvent};
  auto handler = [](void* c, const Scene& s, LoadSceneMode) {
    auto* cx = static_cast<Ctx*>(c);
    cx->seen->push_back(s.name);
    for (auto& j : Journal()) cx->seen->push_back(j);
  };
  SceneManager::SceneLoaded().Subscribe(handler, &ctx);
  Journal().clear();
  SceneManager::LoadScene("Second");
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First") << "applied at the end of the frame";
  game.RunFrames(1);
  SceneManager::SceneLoaded().Unsubscribe(handler, &ctx);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
  EXPECT_NE(game.Find("Root"), nullptr);
  EXPECT_EQ(game.Find("Old"), nullptr);
  ASSERT_FALSE(seenAtEvent.empty());
  EXPECT_EQ(seenAtEvent.front(), "Second");
  // Old went away (disabled, destroyed), New was created and enabled, all
  // before the event; Root was untouched.
  std::vector<std::string> tail(seenAtEvent.begin() + 1, seenAtEvent.end());
  std::vector<std::string> expected{"Root.OnStart",  "Old.OnStart",  "Old.OnDisable",
                                    "Old.OnDestroy", "New.OnCreate", "New.OnEnable"};
  EXPECT_EQ(tail, expected);
}

TEST_F(SceneLoadTest, LoadByBuildIndexAndUnknownScenes) {
  SceneManager::LoadScene(999);
  EXPECT_FALSE(game.Errors().empty()) << "an index outside the build list is reported";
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
  EXPECT_EQ(&ha->other->GetTransform().Root(), &a->GetTransform()) << "points into its own copy";
  EXPECT_EQ(&hb->other->GetTransform().Root(), &b->GetTransform());
  EXPECT_EQ(ha->count, 7);
  EXPECT_EQ(a->GetTransform().Position(), (Vec3{1, 2, 3})) << "at the template's pose";
}

}  // namespace

PF_REGISTER_COMPONENT(Listener, Component) {}

}  // namespace pf::test
