/*
 * Draws a square app icon from code and writes it as a PNG. WriteAppIcon checks the size, has
 * DrawAppIcon fill an RGBA buffer, encodes that in memory and only then touches the target path.
 * For each of its sample points DrawAppIcon calls Shade, which tests the point against the shapes
 * from back to front and blends the colour of each one that contains it. Shapes live in unit
 * coordinates, so the same picture comes out at any size.
 */
#include "app/app_icon.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/regular_file.h"

namespace pf {
namespace {

struct Rgba {
  float r, g, b, a;
};

// Takes 0xRRGGBB, with alpha passed separately: 0xff5c8a gives 1.0, 0.36, 0.54.
Rgba Hex(unsigned v, float a = 1.f) {
  return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, a};
}

// Over-compositing of one colour onto a premultiplied-free float pixel.
void Blend(Rgba& dst, const Rgba& src, float coverage) {
  // The colour sums below never divide by dst.a, so a translucent source needs an opaque
  // destination. Shade keeps to this by painting the opaque tile under every translucent shape.
  float a = src.a * coverage;
  dst.r = src.r * a + dst.r * (1 - a);
  dst.g = src.g * a + dst.g * (1 - a);
  dst.b = src.b * a + dst.b * (1 - a);
  dst.a = a + dst.a * (1 - a);
}

// Shapes in unit coordinates (0..1, y down); each answers "inside?" for one
// sample point. Coverage comes from supersampling.
bool InRoundedRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  // Clamping to the rectangle shrunk by r leaves only the corners to the radius test. With the
  // tile's numbers, (0.03, 0.03) clamps to (0.22, 0.22), and 0.19² + 0.19² = 0.072 exceeds 0.04,
  // so it is outside. r must not exceed half of either side, or the clamp bounds cross.
  float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}
bool InCircle(float x, float y, float cx, float cy, float r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1;
}
// The cup: a trapezoid, wider at the top, with rounded bottom corners.
bool InCup(float x, float y, float top, float bottom, float halfTop, float halfBottom) {
  if (y < top || y > bottom) return false;
  float t = (y - top) / (bottom - top);
  float half = halfTop + (halfBottom - halfTop) * t;
  return std::fabs(x - 0.5f) <= half;
}
// A thick segment from (x0, y0) to (x1, y1).
bool InSegment(float x, float y, float x0, float y0, float x1, float y1, float halfWidth,
               float* along = nullptr) {
  float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  // Nearest point on the segment as a fraction of its length; the clamp gives round ends. The two
  // end points must differ, or len2 is zero.
  float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.f, 1.f);
  float px = x0 + t * dx - x, py = y0 + t * dy - y;
  if (along) *along = t;
  return px * px + py * py <= halfWidth * halfWidth;
}

struct Pearl {
  float x, y;
};
constexpr Pearl kPearls[] = {{0.40f, 0.80f}, {0.50f, 0.81f}, {0.60f, 0.80f}, {0.45f, 0.72f},
                             {0.55f, 0.72f}, {0.35f, 0.71f}, {0.65f, 0.71f}, {0.50f, 0.64f}};
constexpr float kPearlRadius = 0.045f;

Rgba Shade(float x, float y) {
  Rgba px{0, 0, 0, 0};
  // The tile: a peach gradient.
  if (InRoundedRect(x, y, 0.02f, 0.02f, 0.98f, 0.98f, 0.2f)) {
    Rgba top = Hex(0xffe9d6), bottom = Hex(0xffb3c7);
    Blend(px,
          {top.r + (bottom.r - top.r) * y, top.g + (bottom.g - top.g) * y, top.b + (bottom.b - top.b) * y, 1},
          1);
  }
  // The straw behind the lid, striped pink and white.
  float along = 0;
  if (InSegment(x, y, 0.56f, 0.30f, 0.70f, 0.06f, 0.04f, &along)) {
    // Eight bands along the straw: 0.3 gives index 2, pink; 0.4 gives 3, white.
    bool stripe = static_cast<int>(along * 8) % 2 == 0;
    Blend(px, stripe ? Hex(0xff5c8a) : Hex(0xffffff), 1);
  }
  // The cup: milk tea behind a glass rim.
  if (InCup(x, y, 0.30f, 0.90f, 0.27f, 0.20f)) Blend(px, Hex(0x8a5a44), 1);
  // Slightly smaller than the shape before it, so a darker border stays visible as the rim.
  if (InCup(x, y, 0.33f, 0.87f, 0.245f, 0.18f)) Blend(px, Hex(0xe8b88f), 1);
  for (const Pearl& p : kPearls) {
    if (InCircle(x, y, p.x, p.y, kPearlRadius)) Blend(px, Hex(0x3b2418), 1);
    if (InCircle(x, y, p.x - 0.014f, p.y - 0.014f, kPearlRadius * 0.3f)) Blend(px, Hex(0xffffff, 0.7f), 1);
  }
  // The lid, and a highlight down the glass.
  if (InEllipse(x, y, 0.5f, 0.30f, 0.30f, 0.06f)) Blend(px, Hex(0xffffff, 0.95f), 1);
  if (InEllipse(x, y, 0.5f, 0.30f, 0.24f, 0.035f)) Blend(px, Hex(0xf2d7e0), 1);
  if (InSegment(x, y, 0.31f, 0.40f, 0.33f, 0.78f, 0.012f)) Blend(px, Hex(0xffffff, 0.55f), 1);
  return px;
}

}  // namespace

std::vector<unsigned char> DrawAppIcon(int size) {
  constexpr int kSamples = 4;  // 4 × 4 samples a pixel: smooth edges at any size
  // Widened before multiplying, so the byte count is not computed in int.
  std::vector<unsigned char> out(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Rgba s = Shade((px + (sx + 0.5f) / kSamples) / size, (py + (sy + 0.5f) / kSamples) / size);
          // Weighting by alpha keeps the black of empty samples out of edge colours.
          r += s.r * s.a;
          g += s.g * s.a;
          b += s.b * s.a;
          a += s.a;
        }
      }
      unsigned char* o = &out[(static_cast<size_t>(py) * size + px) * 4];
      float n = kSamples * kSamples;
      // Averaged premultiplied colour, written straight (un-premultiplied).
      o[0] = a > 0 ? static_cast<unsigned char>(std::lround(255 * r / a)) : 0;
      o[1] = a > 0 ? static_cast<unsigned char>(std::lround(255 * g / a)) : 0;
      o[2] = a > 0 ? static_cast<unsigned char>(std::lround(255 * b / a)) : 0;
      // Alpha divides by all 16 samples, colour only by the covered ones: 4 white samples of 16
      // give colour 255 and alpha 64.
      o[3] = static_cast<unsigned char>(std::lround(255 * a / n));
    }
  }
  return out;
}

// Sets error only when it returns false.
bool WriteAppIcon(const std::string& path, int size, std::string& error) {
  if (size < 16 || size > 1024) {
    error = "icon size must be from 16 to 1024, got " + std::to_string(size);
    return false;
  }
  std::vector<unsigned char> pixels = DrawAppIcon(size);
  std::string png;
  // Captures nothing, so it converts to the plain function pointer stb expects; the string arrives
  // through context, and successive chunks are appended.
  auto append = [](void* context, void* data, int bytes) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(bytes));
  };
  if (!stbi_write_png_to_func(append, &png, size, size, 4, pixels.data(), size * 4)) {
    error = "cannot encode the icon";
    return false;
  }
  std::string why;
  if (!ReplaceFileContents(path, png, why)) {
    error = "cannot write " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace pf
