/*
 * Draws the world once per Draw call and shows the result from BeforeEndOfFrame. Init stores the
 * engine and brings up the GL context, the device and the passes; once it returns, m_Gpu is either
 * complete or null, and null means the game runs on without drawing. Draw picks the cameras, runs
 * visibility for them, draws each one into its target and lays the screen canvases over the frame.
 * Init has to come before Draw, which uses m_Engine without a check.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <stdexcept>

#include "core/input.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/render/camera.h"
#include "core/render/capture.h"
#include "core/render/particles.h"
#include "core/render/renderer.h"
#include "engine/render/egl_context.h"
#include "engine/render/gl_api.h"
#include "engine/render/mesh_pass.h"
#include "engine/render/overlay_line_pass.h"
#include "engine/render/render_device.h"
#include "engine/render/render_registry.h"
#include "engine/render/sprite_pass.h"
#include "engine/render/ui_pass.h"
#include "engine/render/visibility.h"
#include "engine/runtime/engine.h"
#include "engine/window/sdl_window.h"

namespace pf {

// The GL context and everything made in it; members are destroyed in reverse
// order, so the passes and the device go before the context.
struct RenderSystem::Gpu {
  SdlWindow window;
  EglContext egl;
  std::unique_ptr<RenderDevice> device;
  MeshPass meshes;
  SpritePass sprites;
  UiPass ui;
  OverlayLinePass overlay;

  // This body runs before the destructor of any member, so the GL objects go while the window and
  // the EGL context still exist. SpritePass and UiPass call Destroy again from their own
  // destructors, so it has to tolerate a second call.
  ~Gpu() {
    overlay.Destroy();
    ui.Destroy();
    sprites.Destroy();
    meshes.Destroy();
    device.reset();
  }
};

RenderSystem::RenderSystem(bool headless) : m_Headless(headless) {}

// An earlier explicit Shutdown does no harm: the second run finds m_Gpu null and skips the world.
RenderSystem::~RenderSystem() { Shutdown(); }

// Only stores the request; Init reads it, so a later call has no effect on a running context.
void RenderSystem::EnableOffscreen(int width, int height) {
  m_Offscreen = true;
  m_OffscreenWidth = width;
  m_OffscreenHeight = height;
}

bool RenderSystem::HasGpu() const { return m_Gpu != nullptr; }

void RenderSystem::Init(Engine& engine) {
  m_Engine = &engine;
  const EngineConfig& config = engine.Config();
  m_Vsync = config.vsync;
  // The screen still gets the configured size here, so game code that reads it sees real
  // dimensions although nothing is drawn.
  if (m_Headless && !m_Offscreen) {
    Screen::SetSize(config.width, config.height);
    m_GpuError = "headless run without offscreen drawing";
    return;
  }
  int width = m_Headless ? m_OffscreenWidth : config.width;
  int height = m_Headless ? m_OffscreenHeight : config.height;
  // Both sides fall back together: an offscreen request of 640 by 0 takes the configured width and
  // height, not a mix of the two.
  if (width <= 0 || height <= 0) {
    width = config.width;
    height = config.height;
  }
  Screen::SetSize(width, height);
  // A failed start leaves a half-built Gpu behind. It is dropped so that the null tests elsewhere
  // mean "no drawing", and so that Shutdown never dereferences a device that was not made.
  // m_GpuError keeps the reason.
  if (!StartGpu(width, height)) {
    ReportError("Render: no drawing this run: " + m_GpuError);
    m_Gpu.reset();
    return;
  }
  // Captures and textures of this world reach the device through the world.
  engine.GetWorld().Subsystems().Register(*m_Gpu->device);
}

// The context comes first because the device and the passes make their GL objects in it. On
// failure the reason is in m_GpuError and the caller discards m_Gpu.
bool RenderSystem::StartGpu(int width, int height) {
  m_Gpu = std::make_unique<Gpu>();
  if (m_Headless) {
    if (!m_Gpu->egl.Create(m_GpuError)) return false;
  } else {
    if (!m_Gpu->window.Open("Pearlfall", width, height, m_Vsync, m_GpuError)) return false;
    if (m_Gpu->window.IsOffscreen())
      Log("Render: no display found; the window is drawn offscreen (run with --headless for fixed-step "
          "runs)");
    // The drawable size can differ from the size asked for, so when it is known it replaces the
    // screen size that Init set.
    m_Gpu->window.DrawableSize(m_WindowWidth, m_WindowHeight);
    if (m_WindowWidth > 0 && m_WindowHeight > 0) Screen::SetSize(m_WindowWidth, m_WindowHeight);
  }
  m_Gpu->device = std::make_unique<RenderDevice>();
  if (!m_Gpu->device->Init() || !m_Gpu->meshes.Init() || !m_Gpu->sprites.Init() || !m_Gpu->ui.Init() ||
      !m_Gpu->overlay.Init()) {
    m_GpuError = "the driver refused the engine's shaders";
    return false;
  }
  m_GpuError.clear();
  return true;
}

// The world must forget the device before it is destroyed, so Unregister precedes the reset. The
// engine's world therefore has to be alive when this runs with a GPU up.
void RenderSystem::Shutdown() {
  if (m_Gpu && m_Engine) m_Engine->GetWorld().Subsystems().Unregister(*m_Gpu->device);
  m_Gpu.reset();
  m_FrameDrawn = false;
}

void RenderSystem::Draw(float alpha) {
  if (m_Gpu && !m_Headless) {
    // Follow the window: a resize reaches the game through the screen size.
    int w = 0, h = 0;
    m_Gpu->window.DrawableSize(w, h);
    // A zero size is ignored, which keeps the last usable size for the screen and the frame
    // target.
    if (w > 0 && h > 0 && (w != m_WindowWidth || h != m_WindowHeight)) {
      m_WindowWidth = w;
      m_WindowHeight = h;
      Screen::SetSize(w, h);
    }
  }

  // The camera list is filled first because the visibility pass takes it as input. Both steps run
  // without a GPU too.
  const RenderRegistry& registry = RenderRegistry::Of(m_Engine->GetWorld());
  CollectDrawingCameras(registry, m_Cameras);
  RunVisibilityPass(registry, m_Cameras);
  if (Input::KeyDown(Key::P)) m_PhysicsOverlay = !m_PhysicsOverlay;
  // Lines are collected even when nothing is drawn, so OverlayLines also works headless. Turning
  // the overlay off clears the old lines once.
  if (m_PhysicsOverlay)
    m_OverlayLines.Collect(m_Engine->GetWorld());
  else if (!m_OverlayLines.Vertices().empty())
    m_OverlayLines.Clear();
  // Reset ahead of the GPU test, so a run without drawing reports zeros.
  m_DrawCalls = 0;
  m_Instances = 0;
  m_DriverSeconds = 0;
  if (!m_Gpu) return;

  NativeRenderTarget& frame = m_Gpu->device->FrameSizedTo(Screen::Width(), Screen::Height());
  glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
  glViewport(0, 0, frame.width, frame.height);
  // A depth clear obeys the depth mask, so writes must be on before glClear or old depth would
  // survive.
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  World& world = m_Engine->GetWorld();
  // UI instances and particle systems are gathered once here and reused by each DrawCamera call
  // below.
  m_Gpu->ui.BuildInstances(world);
  CollectParticleSystems(world);
  for (Camera* camera : m_Cameras) DrawCamera(*camera, alpha, m_Cameras.size() > 1);

  DrawStats stats;
  // The last camera may have left its own texture bound with another viewport, so the frame is
  // bound again before the screen canvases.
  glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
  glViewport(0, 0, frame.width, frame.height);
  m_Gpu->ui.DrawScreenCanvases(frame.width, frame.height, stats);
  m_DrawCalls += stats.drawCalls;
  m_Instances += stats.instances;
  m_DriverSeconds += stats.driverSeconds;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  m_FrameDrawn = true;
}

void RenderSystem::DrawCamera(Camera& camera, float alpha, bool severalCameras) {
  RenderDevice& device = *m_Gpu->device;
  NativeRenderTarget& target = camera.targetTexture ? device.TargetOf(*camera.targetTexture) : device.Frame();
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, target.width, target.height);
  glDepthMask(GL_TRUE);
  // Clearing depth alone keeps the colours of earlier cameras, so this camera's picture lands on
  // top of theirs.
  if (camera.clearDepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  ViewState view;
  view.camera = &camera;
  view.view = camera.ViewMatrix();
  view.projection = camera.ProjectionMatrix();
  view.viewProjection = view.projection * view.view;
  const Transform& t = camera.GetTransform();
  view.cameraPosition = t.Position();
  view.cameraForward = t.Forward();
  view.cameraRight = t.Right();
  view.cameraUp = t.Up();
  view.orthographic = camera.projection == Projection::Orthographic;
  view.cullPerCamera = severalCameras;
  // Without a main light the view keeps its default light values. The colour is scaled by
  // intensity up front: red 0.5 at intensity 2 is passed as 1.
  if (Light* light = Light::Main()) {
    view.lightDirection = light->Direction();
    view.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                       light->color.b * light->intensity, 1};
    view.ambient = light->ambient;
  }

  DrawStats stats;
  RenderRegistry& registry = RenderRegistry::Of(m_Engine->GetWorld());
  m_Gpu->meshes.Draw(view, registry.meshes, stats);
  // The sprite pass keeps a pointer to `view` from Begin to Flush, so `view` must stay in place
  // until then. Particles go in after the sprites with sorting order 0: they cover sprites of
  // order 0 and lie under those of order 1.
  m_Gpu->sprites.Begin(view);
  m_Gpu->sprites.AddSprites(registry.sprites, alpha);
  for (const ParticleSystem* ps : m_ParticleSystems) {
    const Mat4& toWorld = ps->GetTransform().LocalToWorld();
    for (const Particle& p : ps->Particles()) {
      Vec3 at = ps->worldSpace ? p.position : toWorld.MultiplyPoint(p.position);
      m_Gpu->sprites.AddParticle(at, p.size, p.color, 0);
    }
  }
  m_Gpu->sprites.Flush(stats);
  m_Gpu->ui.DrawWorldCanvases(view, stats);
  // Cameras that draw into a texture are left out, so the debug lines do not end up in game
  // textures.
  if (m_PhysicsOverlay && !camera.targetTexture)
    m_Gpu->overlay.Draw(view, m_OverlayLines.Vertices(), target.width, target.height, stats);
  m_DrawCalls += stats.drawCalls;
  m_Instances += stats.instances;
  m_DriverSeconds += stats.driverSeconds;
}

void RenderSystem::CollectParticleSystems(const World& world) {
  // From the world's list of the type, not a walk of every object (idle
  // objects cost drawing nothing), drawn in the order of their objects.
  m_ParticleSystems.clear();
  for (const Component* c : world.ComponentsOfType(ParticleSystem::StaticType()))
    if (c && c->Enabled() && c->Owner().ActiveInHierarchy())
      m_ParticleSystems.push_back(static_cast<const ParticleSystem*>(c));
  // Creation order makes the drawing order repeatable. Two systems on one object tie on the
  // owner's serial, so their own serials decide.
  std::sort(m_ParticleSystems.begin(), m_ParticleSystems.end(), [](const Component* a, const Component* b) {
    uint64_t oa = a->Owner().CreationSerial(), ob = b->Owner().CreationSerial();
    return oa != ob ? oa < ob : detail::Lifecycle::CreationSerial(*a) < detail::Lifecycle::CreationSerial(*b);
  });
}

void RenderSystem::BeforeEndOfFrame() {
  if (!m_Gpu || m_Headless || !m_FrameDrawn) return;
  // Show the frame: copy it into the window's back buffer, then swap.
  NativeRenderTarget& frame = m_Gpu->device->Frame();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The frame's own size stands in until a window size is known; if the two sizes differ, the blit
  // scales the picture with linear filtering.
  int w = m_WindowWidth > 0 ? m_WindowWidth : frame.width;
  int h = m_WindowHeight > 0 ? m_WindowHeight : frame.height;
  glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  m_Gpu->window.Present();
}

void RenderSystem::FinishGpu() {
  if (m_Gpu) glFinish();
}

bool RenderSystem::SaveFramePNG(const std::string& path) {
  // A missing GPU is thrown as well, so it takes the same path as a failed read, encode or write:
  // one report and a false result.
  try {
    if (!m_Gpu) throw std::runtime_error("no frame was drawn: " + m_GpuError);
    NativeRenderTarget& frame = m_Gpu->device->Frame();
    Texture2D image(frame.width, frame.height, false);
    RenderTexture* previous = RenderTexture::Active();
    RenderTexture::SetActive(nullptr);
    image.ReadPixels(0, 0, frame.width, frame.height, 0, 0);
    RenderTexture::SetActive(previous);
    WriteAllBytes(path, image.EncodeToPNG());
    return true;
  } catch (const std::exception& e) {
    ReportError(std::string("Render: could not save the frame to ") + path + ": " + e.what());
    return false;
  }
}

}  // namespace pf
