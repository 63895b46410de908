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
  RenderTexture() = default;
  RenderTexture(int w, int h, int depth = 24) : width(w), height(h), depthBits(depth) {}
  ~RenderTexture();  // gives its GPU target back
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width = 0, height = 0, depthBits = 24;
  NativeRenderTarget* native = nullptr;  // made on first use while a GPU context exists

  // Temporary targets come from a pool and go back with Release.
  static RenderTexture* GetTemporary(int width, int height, int depthBits = 24);
  static void ReleaseTemporary(RenderTexture* rt);
  static void SetActive(RenderTexture* rt);  // null: the screen
  static RenderTexture* Active();
  // Temporary targets handed out and not yet given back (for leak checks).
  static int TemporariesInUse();
};

// 8-bit RGB(A) pixels in memory, row 0 at the bottom.
class Texture2D {
 public:
  Texture2D(int width, int height, bool alpha = false);
  ~Texture2D();
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  int Channels() const { return m_Channels; }
  // Reads from the active render target (null: the drawn frame) into this
  // texture at (dx, dy); the parts of the rectangle outside either are
  // skipped. Throws std::runtime_error without a GPU context.
  void ReadPixels(int x, int y, int w, int h, int dx, int dy);
  void Apply();                                    // uploads to the GPU (no-op headless)
  int ApplyCount() const { return m_ApplyCount; }  // uploads asked so far
  std::vector<uint8_t>& Pixels() { return m_Pixels; }
  const std::vector<uint8_t>& Pixels() const { return m_Pixels; }
  // PNG bytes (rows written top to bottom as PNG expects).
  std::vector<uint8_t> EncodeToPNG() const;

 private:
  int m_Width, m_Height, m_Channels;
  int m_ApplyCount = 0;
  std::vector<uint8_t> m_Pixels;
};

// Captures and copies throw std::runtime_error when there is no GPU context
// (a headless run without offscreen drawing) or a target is missing.
class ScreenCapture {
 public:
  // Copies the last drawn frame into `target` (only valid at the end of a
  // frame), scaled to its size. Like a phone's screen grab it arrives upside
  // down (its first row is the top of the screen): a Blit with scale (1,-1)
  // and offset (0,1) turns it the right way up.
  static void CaptureIntoRenderTexture(RenderTexture* target);
  // Copies src into dst with texture-coordinate scale and offset (1,-1)/(0,1)
  // flips vertically; scales when the sizes differ. Null src or dst: the
  // drawn frame.
  static void Blit(RenderTexture* src, RenderTexture* dst, float scaleX, float scaleY, float offsetX,
                   float offsetY);
};

// Writes bytes to a file, replacing it; throws std::runtime_error on failure.
void WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pf
