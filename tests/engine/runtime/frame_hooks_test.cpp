// The frame loop calls only the per-frame hooks a component's type
// overrides, and every one of those: a hook a base class overrides counts
// for its subclasses too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fields/type_builder.h"
#include "harness/test_game.h"

namespace pf::test {

std::vector<std::string>& HookCalls() {
  static std::vector<std::string> calls;
  return calls;
}

class OnlyLate : public Component {
  PF_COMPONENT(OnlyLate)
 public:
  void LateUpdate() override { HookCalls().push_back("late"); }
};
PF_REGISTER_COMPONENT(OnlyLate, Component) {}

class LateAndPhysics : public OnlyLate {
  PF_COMPONENT(LateAndPhysics)
 public:
  void PhysicsUpdate() override { HookCalls().push_back("physics"); }
};
PF_REGISTER_COMPONENT(LateAndPhysics, OnlyLate) {}

class EveryHook : public Component {
  PF_COMPONENT(EveryHook)
 public:
  void Update() override { HookCalls().push_back("update"); }
  void LateUpdate() override { HookCalls().push_back("late"); }
  void PhysicsUpdate() override { HookCalls().push_back("physics"); }
};
PF_REGISTER_COMPONENT(EveryHook, Component) {}

namespace {

TEST(FrameHooks, TypesKnowWhichHooksTheyOverride) {
  struct Case {
    const TypeInfo& type;
    uint8_t hooks;
  };
  const Case cases[] = {
      // A class that declares no registration of its own reads as the bare
      // Component: every hook is called, to be safe.
      {Component::StaticType(), 0xFF},
      {OnlyLate::StaticType(), Component::kLateUpdateHook},
      {LateAndPhysics::StaticType(), Component::kLateUpdateHook | Component::kPhysicsUpdateHook},
      {EveryHook::StaticType(),
       Component::kUpdateHook | Component::kLateUpdateHook | Component::kPhysicsUpdateHook},
  };
  for (const Case& c : cases) EXPECT_EQ(c.type.frameHooks, c.hooks) << c.type.name;
}

TEST(FrameHooks, EveryOverriddenHookIsCalledOncePerFrameOrStep) {
  TestGameOptions options = BareGameOptions();
  TestGame game{options};
  SceneObject& o = game.MakeObject("Hooks");
  game.Add<LateAndPhysics>(o);
  game.Activate(o);
  game.RunFrames(2);  // the first frame starts it
  HookCalls().clear();
  int64_t stepsBefore = game.GetEngine().PhysicsStepCount();
  game.RunFrames(6);  // 0.1 s: 5 physics steps of 0.02 s
  int late = 0, physics = 0, update = 0;
  for (const std::string& c : HookCalls()) {
    late += c == "late";
    physics += c == "physics";
    update += c == "update";
  }
  EXPECT_EQ(late, 6);
  int64_t steps = game.GetEngine().PhysicsStepCount() - stepsBefore;
  EXPECT_GE(steps, 4);
  EXPECT_EQ(physics, steps);
  EXPECT_EQ(update, 0);
}

}  // namespace
}  // namespace pf::test
