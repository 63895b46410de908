#pragma once
// Developer screenshots: the main-row "3" key captures the drawn frame at the
// end of the frame, turns it the right way up into ScreenshotTexture and
// writes it as <width>x<height>_<r>.png (r random, 0..999) into the data
// folder's "Screenshots/". The folder belongs to the data folder service; the
// tool does not make it. A failed capture or write is reported as
// "Exception: <what>" on the error channel (game lines are switched off by
// then), writes nothing, and gives its render targets back like any capture.

#include <memory>

#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/render/capture.h"
#include "core/task/task.h"

namespace pf {

class Camera;

class ScreenshotTool : public Component {
  PF_COMPONENT(ScreenshotTool)
 public:
  // RGB, the screen's size when the tool was created; reused by every capture.
  const Texture2D& ScreenshotTexture() const { return *m_ScreenshotTexture; }

  Ref<Camera> myCamera;  // the camera on the same object (may be empty)

  void OnCreate() override;
  void Update() override;
  Task UpdateScreenshotTexture();

 private:
  std::unique_ptr<Texture2D> m_ScreenshotTexture;
};

}  // namespace pf
