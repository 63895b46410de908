// Render textures and their pool, screen captures, blits, read-back into
// textures, PNG encoding and file writes.
#include "core/render/capture.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "core/object/world.h"
#include "engine/assets/regular_file.h"
#include "engine/render/render_device.h"

namespace pf {

namespace {

struct PoolEntry {
  std::unique_ptr<RenderTexture> texture;
  bool inUse = false;
};

// Built on the first call and kept until the program ends. Entries are added but not removed, so
// the pool stays as large as its peak demand.
std::vector<PoolEntry>& Pool() {
  static std::vector<PoolEntry> pool;
  return pool;
}

// Borrowed, not owned; null stands for the frame. Destroying or releasing the texture resets it,
// so ReadPixels does not follow a pointer to a texture that is gone.
RenderTexture* g_Active = nullptr;

// Textures are not components: they reach the device of the world in play.
RenderDevice* CurrentDevice() {
  // Null when no world is in play and also when that world has no device. Destructors and Apply
  // then skip their GPU work, while captures, blits and reads throw through RequireDevice.
  World* world = World::Current();
  return world ? world->Find<RenderDevice>() : nullptr;
}

RenderDevice& RequireDevice(const char* what) {
  RenderDevice* device = CurrentDevice();
  if (!device)
    throw std::runtime_error(
        std::string(what) +
        " needs a GPU context, and this run has none (headless without offscreen drawing)");
  return *device;
}

NativeRenderTarget& TargetOrFrame(RenderDevice& device, RenderTexture* rt) {
  return rt ? device.TargetOf(*rt) : device.Frame();
}

}  // namespace

RenderTexture::~RenderTexture() {
  // Clears the selection before the texture goes; a later ReadPixels then reads the frame.
  if (g_Active == this) g_Active = nullptr;
  if (native)
    if (RenderDevice* device = CurrentDevice()) device->ReleaseTarget(*this);
}

// Reuses a free entry with exactly the same size and depth, or adds one. Sizes below 1 are raised
// before the search, so a request for 0 × 64 can take a free 1 × 64 texture. Nothing here clears a
// reused texture: draw over its whole area before reading it.
RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits) {
  width = std::max(1, width);
  height = std::max(1, height);
  for (PoolEntry& e : Pool())
    if (!e.inUse && e.texture->width == width && e.texture->height == height &&
        e.texture->depthBits == depthBits) {
      e.inUse = true;
      return e.texture.get();
    }
  // Growing the vector moves the unique_ptrs but not the textures they own, so pointers handed out
  // earlier stay valid.
  Pool().push_back({std::make_unique<RenderTexture>(width, height, depthBits), true});
  return Pool().back().texture.get();
}

// Marks the entry free without destroying the texture, so the caller must drop its pointer: the
// next matching request may hand it to someone else. Null and textures from outside the pool are
// ignored.
void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
  if (!rt) return;
  for (PoolEntry& e : Pool())
    if (e.texture.get() == rt) {
      e.inUse = false;
      if (g_Active == rt) g_Active = nullptr;
      return;
    }
}

int RenderTexture::TemporariesInUse() {
  return static_cast<int>(
      std::count_if(Pool().begin(), Pool().end(), [](const PoolEntry& e) { return e.inUse; }));
}

void RenderTexture::SetActive(RenderTexture* rt) { g_Active = rt; }
RenderTexture* RenderTexture::Active() { return g_Active; }

// Negative sizes become 0 and leave no pixels. The factors are widened before multiplying, so the
// byte count of a large texture does not overflow int.
Texture2D::Texture2D(int width, int height, bool alpha)
    : m_Width(std::max(0, width)), m_Height(std::max(0, height)), m_Channels(alpha ? 4 : 3) {
  m_Pixels.assign(
      static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * static_cast<size_t>(m_Channels), 0);
}

Texture2D::~Texture2D() {
  if (RenderDevice* device = CurrentDevice()) device->ReleaseTexture(*this);
}

// Copies from the active render texture, or from the frame when none is set, into the CPU pixels.
// The GPU copy is not touched; call Apply afterwards to upload.
void Texture2D::ReadPixels(int x, int y, int w, int h, int dx, int dy) {
  RenderDevice& device = RequireDevice("reading pixels");
  NativeRenderTarget& source = TargetOrFrame(device, RenderTexture::Active());
  // Clip the rectangle to the source, then to this texture.
  if (x < 0) {
    // A cut at the low edge moves the destination by the same amount: x = -10, w = 50, dx = 0
    // become w = 40, dx = 10, x = 0. x is zeroed last because both other steps use it.
    w += x;
    dx -= x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    dy -= y;
    y = 0;
  }
  if (dx < 0) {
    w += dx;
    x -= dx;
    dx = 0;
  }
  if (dy < 0) {
    h += dy;
    y -= dy;
    dy = 0;
  }
  // Both origins are now at least 0, so only the far edges remain: x = 80 and w = 50 in a source
  // 100 wide leave 20. A rectangle wholly outside ends at 0 or less and changes no pixel.
  w = std::min({w, source.width - x, m_Width - dx});
  h = std::min({h, source.height - y, m_Height - dy});
  if (w <= 0 || h <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source.framebuffer);
  // Rows here are packed without padding. With the default alignment of 4, an RGB row of 5 pixels
  // would take 16 bytes instead of 15 and skew the image.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Makes OpenGL step a full texture row between lines, so a rectangle narrower than the texture
  // lands in its own columns.
  glPixelStorei(GL_PACK_ROW_LENGTH, m_Width);
  uint8_t* first =
      m_Pixels.data() + (static_cast<size_t>(dy) * static_cast<size_t>(m_Width) + static_cast<size_t>(dx)) *
                            static_cast<size_t>(m_Channels);
  glReadPixels(x, y, w, h, m_Channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, first);
  // Pack state belongs to the context, so the defaults are put back for later reads.
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

void Texture2D::Apply() {
  ++m_ApplyCount;
  if (RenderDevice* device = CurrentDevice()) device->UploadTexture(*this);
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<uint8_t> png;
  if (m_Width == 0 || m_Height == 0) throw std::runtime_error("cannot encode an empty texture as PNG");
  // Our rows run bottom to top, a PNG's top to bottom: start at the last row
  // and step backwards.
  const int stride = m_Width * m_Channels;
  const uint8_t* lastRow = m_Pixels.data() + static_cast<size_t>(m_Height - 1) * static_cast<size_t>(stride);
  // stb takes a plain function pointer, which a capturing lambda cannot become; the output vector
  // therefore travels through the context argument.
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, m_Width, m_Height, m_Channels, lastRow, -stride))
    throw std::runtime_error("PNG encoding failed");
  return png;
}

void ScreenCapture::CaptureIntoRenderTexture(RenderTexture* target) {
  RenderDevice& device = RequireDevice("screen capture");
  if (!target) throw std::runtime_error("screen capture has no target render texture");
  NativeRenderTarget& frame = device.Frame();
  NativeRenderTarget& dst = device.TargetOf(*target);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst.framebuffer);
  // Upside down, as the screen grab of a phone gives it.
  glBlitFramebuffer(0, 0, frame.width, frame.height, 0, dst.height, dst.width, 0, GL_COLOR_BUFFER_BIT,
                    frame.width == dst.width && frame.height == dst.height ? GL_NEAREST : GL_LINEAR);
  // Resets both the read and the draw binding.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ScreenCapture::Blit(RenderTexture* src, RenderTexture* dst, float scaleX, float scaleY, float offsetX,
                         float offsetY) {
  RenderDevice& device = RequireDevice("blit");
  // Null means the frame on either side, so two nulls are also refused.
  if (src == dst) throw std::runtime_error("blit source and destination are the same render texture");
  NativeRenderTarget& from = TargetOrFrame(device, src);
  NativeRenderTarget& to = TargetOrFrame(device, dst);
  device.Blit(from, to, scaleX, scaleY, offsetX, offsetY);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Through the game's one check of written files: never half a file, never
  // over a FIFO or a device.
  std::string why;
  if (!ReplaceFileContents(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                           why))
    throw std::runtime_error("could not write " + path + ": " + why);
}

}  // namespace pf
