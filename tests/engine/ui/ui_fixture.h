#pragma once
// A tiny headless engine with the UI system and a screen-space canvas, for
// the UI tests. Input is written straight into the frame's input state
// (there is no input back end), so each helper below sets it for exactly
// one frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input.h"
#include "core/object/world.h"
#include "core/render/camera.h"
#include "core/time.h"
#include "core/ui/tween.h"
#include "core/ui/ui.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system_factories.h"

namespace pf::test {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : engine(EngineConfig{}) {
    engine.AddSystem(CreateUISystem());
    engine.InitSystems();
    Screen::SetSize(1080, 1920);
  }
  ~UiFixture() override {
    // Tear the scene down through the world's own end of frame, so that the
    // engine finds nothing left to destroy.
    std::vector<SceneObject*> roots;
    for (SceneObject* o : world().Objects())
      if (o && !o->GetTransform().Parent()) roots.push_back(o);
    for (SceneObject* o : roots) world().Destroy(*o);
    world().EndOfFrame();
    Tween::CancelAll();
    GetInputState() = InputState{};
    Time::SetTimeScale(1);
  }

  World& world() { return engine.GetWorld(); }

  // A root object carrying a canvas, in play.
  SceneObject& MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
    SceneObject* o = world().CreateObject(name, nullptr, false);
    o->AddComponent<Canvas>()->sortOrder = sortOrder;
    world().ActivateTree(*o);
    return *o;
  }

  // A UI element of the given size placed by its anchored position (centre
  // anchors and pivot), in play.
  SceneObject& MakeElement(const std::string& name, SceneObject& parent, Vec2 anchored, Vec2 size) {
    SceneObject* o = world().CreateObject(name, &parent, false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = {anchored.x, anchored.y, 0};
    rt->sizeDelta = size;
    world().ActivateTree(*o);
    return *o;
  }

  void Frame(int n = 1) { engine.RunFrames(n); }

  // One frame with the pointer going down (and optionally up) at `p`.
  void PointerDownFrame(Vec2 p, bool alsoUp = false) {
    InputState& in = GetInputState();
    in.pointerPosition = p;
    in.pointerDown = true;
    in.pointerHeld = !alsoUp;
    in.pointerUp = alsoUp;
    Frame();
    in.pointerDown = in.pointerUp = false;
  }
  void PointerUpFrame(Vec2 p) {
    InputState& in = GetInputState();
    in.pointerPosition = p;
    in.pointerDown = false;
    in.pointerHeld = false;
    in.pointerUp = true;
    Frame();
    in.pointerUp = false;
  }

  Engine engine;
};

}  // namespace pf::test
