#pragma once
// Screen capture: render targets, copies with scale and offset, read-back,
// PNG files.

#include <cstdint>
#include <string>
#include <vector>

#include "core/object/handle.h"

namespace pf {

struct NativeRenderTarget;  // engine-private

class RenderTexture {
 public:
  int width = 0, height = 0, depthBits = 24;
  NativeRenderTarget* native = nullptr;

  // Temporary targets come from a pool and go back with Release.
  static RenderTexture* GetTemporary(int width, int height, int depthBits = 24);
  static void ReleaseTemporary(RenderTexture* rt);
  static void SetActive(RenderTexture* rt);  // null: the screen
  static RenderTexture* Active();
};

// 8-bit RGB(A) pixels in memory, row 0 at the bottom.
class Texture2D {
 public:
  Texture2D(int width, int height, bool alpha = false);
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  int Channels() const { return m_Channels; }
  // Reads from the active render target into this texture at (dx, dy).
  void ReadPixels(int x, int y, int w, int h, int dx, int dy);
  void Apply();  // uploads to the GPU (no-op headless)
  std::vector<uint8_t>& Pixels() { return m_Pixels; }
  const std::vector<uint8_t>& Pixels() const { return m_Pixels; }
  // PNG bytes (rows written top to bottom as PNG expects).
  std::vector<uint8_t> EncodeToPNG() const;

 private:
  int m_Width, m_Height, m_Channels;
  std::vector<uint8_t> m_Pixels;
};

class ScreenCapture {
 public:
  // Copies the last drawn frame into `target` (only valid at the end of a frame).
  static void CaptureIntoRenderTexture(RenderTexture* target);
  // Copies src into dst with texture-coordinate scale and offset (1,-1)/(0,1)
  // flips vertically; scales when the sizes differ.
  static void Blit(RenderTexture* src, RenderTexture* dst, float scaleX, float scaleY, float offsetX,
                   float offsetY);
};

// Writes bytes to a file, replacing it; throws std::runtime_error on failure.
void WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pf
