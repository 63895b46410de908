/*
 * Captures the drawn frame on a key press and stores it as a PNG. Update starts a task that waits
 * for the end of the frame, then moves the picture through two temporary render targets, the raw
 * grab and a flipped copy scaled to the texture made in OnCreate, before it is read back, encoded
 * and written.
 */
#include "tools/screenshot_tool.h"

#include <exception>
#include <string>

#include "core/fields/type_builder.h"
#include "core/input.h"
#include "core/log.h"
#include "core/random.h"
#include "core/render/camera.h"
#include "core/services/services.h"

namespace pf {

PF_REGISTER_COMPONENT(ScreenshotTool, Component) {}

void ScreenshotTool::OnCreate() {
  myCamera = GetComponent<Camera>();
  m_ScreenshotTexture = std::make_unique<Texture2D>(Screen::Width(), Screen::Height(), /*alpha=*/false);
}

void ScreenshotTool::Update() {
  if (!Input::KeyDown(Key::Alpha3)) return;
  Log("width: ", Screen::Width(), ",  height: ", Screen::Height());
  StartTask(UpdateScreenshotTexture());
}

Task ScreenshotTool::UpdateScreenshotTexture() {
  co_await WaitEndOfFrame();
  Texture2D& texture = *m_ScreenshotTexture;
  RenderTexture* screen = nullptr;
  RenderTexture* flipped = nullptr;
  // Carries the error text out of the catch block, so that success and failure share the one
  // clean-up below; empty means success.
  std::string failure;
  try {
    screen = RenderTexture::GetTemporary(Screen::Width(), Screen::Height(), 24);
    ScreenCapture::CaptureIntoRenderTexture(screen);
    flipped = RenderTexture::GetTemporary(texture.Width(), texture.Height(), 24);
    // The grab arrives top row first; scale (1, -1) with offset (0, 1) turns
    // it the right way up, and a different size is scaled to the texture's.
    ScreenCapture::Blit(screen, flipped, 1, -1, 0, 1);
    // ReadPixels is given no source, so the flipped copy is made the active target first.
    RenderTexture::SetActive(flipped);
    texture.ReadPixels(0, 0, texture.Width(), texture.Height(), 0, 0);
    const int r = Random::Range(0, 1000);
    const std::string fileName = std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height()) +
                                 "_" + std::to_string(r) + ".png";
    WriteAllBytes(Application::DataPath() + "/Screenshots/" + fileName, texture.EncodeToPNG());
    Log("saved screenshot");
    if (Camera* camera = myCamera.Get()) camera->targetTexture = nullptr;
  } catch (const std::exception& e) {
    failure = e.what();
    // Without this, an exception with an empty message would pass for success below.
    if (failure.empty()) failure = "unknown error";
  }
  // The flipped copy may still be the active target, so it is unset before its release.
  RenderTexture::SetActive(nullptr);
  // A pointer is still null if the failure came before its target was handed out.
  if (screen) RenderTexture::ReleaseTemporary(screen);
  if (flipped) RenderTexture::ReleaseTemporary(flipped);
  if (failure.empty())
    texture.Apply();
  else
    ReportError("Exception: " + failure);
}

}  // namespace pf
