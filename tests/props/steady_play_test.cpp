// The props in steady play allocate nothing: a scene of every kind, warmed
// up, then counted over two seconds of motion, colour cycling and pixie-dust
// presses.

#include <gtest/gtest.h>

#include "core/log.h"
#include "engine/input/scripted_input.h"
#include "harness/allocation_counter.h"
#include "props/props_fixture.h"
#include "props/rainbow.h"

namespace pf::test {
namespace {

TEST_F(PropsTest, EveryPropRunsWithoutHeapAllocationsOnceWarmedUp) {
  json box = {{"type", "MeshRenderer"}, {"mesh", "Box"}, {"material", {{"material", "Post"}}}};
  json dust = {{"type", "ParticleSystem"},         {"rateOverTime", 40},      {"looping", true},
               {"attractor", {{"ref", "Target"}}}, {"attractorStrength", 10}, {"maxParticles", 100}};
  Load(
      {WithComponent("Up", {{"type", "ObjectMove"}, {"c_Speed", 2}, {"c_MoveUp", true}, {"c_MaxHeight", 1}}),
       WithComponent("Left",
                     {{"type", "ObjectMove"}, {"c_Speed", 2}, {"c_MoveLeft", true}, {"c_MaxRight", 1}}),
       WithComponent("Spin", {{"type", "ObjectMove"},
                              {"c_SpinRight", true},
                              {"c_GateToRotate", {{"ref", "Blade"}}},
                              {"c_CounterRotate", {{"ref", "Hub"}}}}),
       {{"id", "Blade"}, {"name", "Blade"}},
       {{"id", "Hub"}, {"name", "Hub"}},
       WithComponent("Rotate", {{"type", "Rotate"}}),
       WithComponent("Propeller", {{"type", "Propeller"}}),
       WithComponent("Bob", {{"type", "SinFloat"}}),
       {{"id", "Bird"},
        {"name", "Bird"},
        {"components", {{{"type", "WingFlap"}, {"leftWing", {{"ref", "L"}}}, {"rightWing", {{"ref", "R"}}}}}},
        {"children", {{{"id", "L"}, {"name", "L"}}, {{"id", "R"}, {"name", "R"}}}}},
       {{"id", "Sign"},
        {"name", "Sign"},
        {"components",
         {box, {{"type", "RainbowBaby"}, {"c_MeshRenderer", {{"ref", "Sign"}}}, {"m_IsRainbow", true}}}}},
       {{"id", "Cup"},
        {"name", "Cup"},
        {"components", {box, {{"type", "RainbowObject"}, {"c_MeshRenderer", {{"ref", "Cup"}}}}}}},
       WithComponent("Wand", {{"type", "PixieDustConstant"},
                              {"target", {{"ref", "Target"}}},
                              {"fairyDust", {{"ref", "Dust"}}}}),
       WithComponent(
           "Puff",
           {{"type", "PixieDustBurst"}, {"target", {{"ref", "Target"}}}, {"fairyDust", {{"ref", "Dust"}}}}),
       {{"id", "Target"}, {"name", "Target"}},
       WithComponent("Dust", dust),
       {{"id", "Camera"},
        {"name", "Camera"},
        {"tag", "MainCamera"},
        {"position", {0, 0, -10}},
        {"components", {{{"type", "Camera"}, {"projection", "Orthographic"}}}}}});
  game->RunFrames(1);
  Obj("Cup").GetComponent<RainbowObject>()->SetIsRainbow(true);
  // Warm-up: the first recolour makes each renderer's copy; the first press
  // logs and fills the particle buffer.
  for (int i = 0; i < 3; ++i) {
    game->Tap({300.0f + 100 * i, 900});
    game->RunFrames(30);
  }
  // The input of the counted stretch is scripted beforehand: queuing it is
  // the test's own work. The running game has its logger off (the root
  // switches it off), so the stream's "start" and "stop" lines cost nothing
  // there.
  ScriptedInput& input = game->Input();
  int64_t frame = input.NextFrame();
  for (int i = 0; i < 4; ++i, frame += 30) {
    input.Move(frame, 200.0f + 150 * i, 600.0f + 200 * i);
    input.Press(frame + 15, 500, 1000);
    input.Release(frame + 16);
  }
  logging::SetEnabled(false);
  AllocationCounter counter;
  game->RunFrames(120);
  size_t allocations = counter.Count();
  logging::SetEnabled(true);
  EXPECT_EQ(allocations, 0u);
  EXPECT_TRUE(game->Errors().empty());
}

}  // namespace
}  // namespace pf::test
