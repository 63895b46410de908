#pragma once
// A subsystem of the engine (physics worlds, renderer, UI, input back end).
// The frame loop calls these hooks at fixed points of the frame, in the order
// the systems were added; see docs/engine.md for the whole frame.

namespace pf {

class Engine;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual const char* Name() const = 0;

  virtual void Init(Engine&) {}
  virtual void Shutdown() {}

  // Step 2: read input for this frame (input back ends only).
  virtual void PollInput() {}
  // Step 4, once per physics step, in this order across all systems:
  virtual void SyncToPhysics() {}          // moved transforms into the world
  virtual void StepPhysics(float dt) {}    // advance the simulation
  virtual void WriteBackFromPhysics() {}   // simulated poses into transforms
  virtual void DeliverPhysicsReports() {}  // contact and trigger reports
  // Step 5: button clicks.
  virtual void DeliverClicks() {}
  // Step 10: draw (headless: the visibility pass only). alpha is the
  // fraction of a physics step since the last step, for interpolation.
  virtual void Draw(float alpha) {}
  // Before the world applies destructions and scene loads (step 12).
  virtual void BeforeEndOfFrame() {}
  // After a scene load was applied (objects of the old scene are gone).
  virtual void AfterSceneLoad() {}
};

}  // namespace pf
