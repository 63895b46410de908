#pragma once
// The GPU side shared by the passes and the capture functions: the frame
// target every camera and canvas draws into (the window shows a copy of it,
// captures read it), the GL objects behind render textures, and blits.
// One device exists while a render system has a GL context, registered in
// the render system's world; a world without one (headless without offscreen
// drawing) has none, and the capture functions then fail with a clear error.

#include <memory>
#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/gl_program.h"

namespace pf {

class RenderTexture;
class Texture2D;

// A colour texture (RGBA8) with a depth buffer, as a framebuffer object.
struct NativeRenderTarget {
  GLuint framebuffer = 0;
  GLuint color = 0;
  GLuint depth = 0;
  int width = 0, height = 0, depthBits = 0;
  RenderTexture* owner = nullptr;  // null for the frame target
};

class RenderDevice {
 public:
  RenderDevice();
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // Builds the shared programs; false (reported) when the driver refuses them.
  bool Init();

  // The frame target, resized (contents lost) when the size changes.
  NativeRenderTarget& FrameSizedTo(int width, int height);
  NativeRenderTarget& Frame() { return m_Frame; }

  // The GL target of a render texture, made or remade to match its size.
  NativeRenderTarget& TargetOf(RenderTexture& rt);
  // A render texture going away gives its GL objects back.
  void ReleaseTarget(RenderTexture& rt);
  // The GL texture name of a Texture2D's uploaded copy (0 = none yet).
  GLuint UploadTexture(const Texture2D& texture);
  void ReleaseTexture(const Texture2D& texture);

  // Draws src's colour into dst's whole area, sampling at uv * scale + offset
  // (linear filtering, so different sizes scale).
  void Blit(const NativeRenderTarget& src, NativeRenderTarget& dst, float scaleX, float scaleY, float offsetX,
            float offsetY);

  // A triangle covering the viewport (for full-screen passes).
  void DrawFullScreenTriangle();

 private:
  void Create(NativeRenderTarget& t, int width, int height, int depthBits);
  void Destroy(NativeRenderTarget& t);

  NativeRenderTarget m_Frame;
  std::vector<std::unique_ptr<NativeRenderTarget>> m_Targets;
  std::vector<std::pair<const Texture2D*, GLuint>> m_Textures;
  GlProgram m_BlitProgram;
  GLint m_BlitScaleOffset = -1;
  GLuint m_EmptyVao = 0;
};

}  // namespace pf
