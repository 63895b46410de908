#pragma once
// The render system: the window and its GL context (or none headless), the
// visibility pass, and the frame's drawing: for each camera (lowest depth
// first) the meshes, world-space canvases, sprites and particles; then the
// screen-space canvases on top. Everything is drawn into the device's frame
// target; the window shows a copy of it and captures read it.
//
// Headless the Draw hook runs the visibility pass only, unless
// EnableOffscreen was called before Init: then an offscreen EGL context
// draws the frames as a window would, so that captures work.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/physics_overlay.h"
#include "engine/runtime/engine_system.h"

namespace pf {

class Camera;
class Engine;
class ParticleSystem;
class World;

class RenderSystem final : public EngineSystem {
 public:
  explicit RenderSystem(bool headless);
  ~RenderSystem() override;
  const char* Name() const override { return "Render"; }

  // Headless only, before Init: draw frames of this size without a window.
  void EnableOffscreen(int width, int height);

  void Init(Engine& engine) override;
  void Shutdown() override;
  void Draw(float alpha) override;
  void BeforeEndOfFrame() override;

  // Whether frames are drawn (a window or an offscreen context is up).
  bool HasGpu() const;
  // Why there is no GPU context, when there is none ("" otherwise).
  const std::string& GpuError() const { return m_GpuError; }
  // Writes the last drawn frame as a PNG; false (reported) on failure.
  bool SaveFramePNG(const std::string& path);
  // Waits until the GPU has finished every command given so far (benchmarks
  // use it to time the software rasteriser apart from the submission).
  void FinishGpu();
  int DrawCallsLastFrame() const { return m_DrawCalls; }
  int InstancesLastFrame() const { return m_Instances; }
  // The physics overlay (physics_overlay.h): off until asked for; the
  // developer key "P" toggles it in a running game.
  void SetPhysicsOverlay(bool on) { m_PhysicsOverlay = on; }
  bool PhysicsOverlay() const { return m_PhysicsOverlay; }
  // The lines of the last frame drawn with the overlay on (empty while off).
  const PhysicsOverlayLines& OverlayLines() const { return m_OverlayLines; }
  // Seconds of the last Draw spent inside the driver's upload and draw calls.
  double DriverSecondsLastFrame() const { return m_DriverSeconds; }

 private:
  struct Gpu;
  bool StartGpu(int width, int height);
  void DrawCamera(Camera& camera, float alpha, bool severalCameras);
  void CollectParticleSystems(const World& world);

  Engine* m_Engine = nullptr;
  bool m_Headless;
  bool m_Offscreen = false;
  bool m_Vsync = true;
  int m_OffscreenWidth = 0, m_OffscreenHeight = 0;
  std::string m_GpuError;
  std::unique_ptr<Gpu> m_Gpu;
  std::vector<Camera*> m_Cameras;
  std::vector<const ParticleSystem*> m_ParticleSystems;
  int m_DrawCalls = 0;
  int m_Instances = 0;
  double m_DriverSeconds = 0;
  int m_WindowWidth = 0, m_WindowHeight = 0;
  bool m_FrameDrawn = false;
  bool m_PhysicsOverlay = false;
  PhysicsOverlayLines m_OverlayLines;
};

}  // namespace pf
