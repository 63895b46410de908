/*
 * Turns characters into signed-distance images packed into one single-channel texture. Init loads
 * and checks the faces and creates the texture; Glyph then serves characters from a cache and has
 * Bake rasterise those it has not met. Baking writes only to the CPU copy and marks it dirty, so
 * UploadNewGlyphs must run after the glyphs are requested and before they are drawn. Metrics are
 * in pixels at the bake size. Init, Destroy and the upload need a current GL context.
 */
#include "engine/render/font_atlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/log.h"
#include "engine/assets/regular_file.h"
#include "engine/render/font_atlas_check.h"

namespace pf {

// The font info keeps a pointer into `data`, so the bytes must stay unchanged for as long as the
// face is used.
struct FontAtlas::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 1;
  float ascent = 0, descent = 0;
};

namespace {
// The shipped faces are under 1 MB and the largest fonts in use (full CJK
// sets) about 20 MB; a larger file is refused before it is read.
constexpr size_t kMaxFontFileBytes = size_t{64} << 20;

bool ReadFile(const std::string& path, std::vector<unsigned char>& out, std::string& why) {
  if (!ReadRegularFile(path, out, why, kMaxFontFileBytes)) return false;
  if (out.empty()) why = "the file is empty";
  return !out.empty();
}
}  // namespace

FontAtlas::~FontAtlas() { Destroy(); }

// Starts from an empty atlas, so it can be called again to change fonts. The regular face is
// loaded first and is required; without it there is no texture and IsReady stays false.
bool FontAtlas::Init(const std::string& regularPath, const std::string& boldPath) {
  Destroy();
  for (const std::string* path : {&regularPath, &boldPath}) {
    auto face = std::make_unique<Face>();
    // The rasteriser trusts the file's offsets: its tables are checked first.
    std::string why;
    bool ok = ReadFile(*path, face->data, why) && CheckFontTables(face->data, why);
    if (ok && !stbtt_InitFont(&face->info, face->data.data(), 0)) {
      ok = false;
      why = "the rasteriser refused it";
    }
    if (!ok) {
      // No face is stored yet, so the one that failed is the regular one.
      if (m_Faces.empty()) {
        ReportError("Render: the UI font " + *path + " could not be read (" + why + "); texts are not drawn");
        return false;
      }
      ReportError("Render: the bold UI font " + *path + " could not be read (" + why +
                  "); bold texts use the regular one");
      m_Faces.push_back(nullptr);  // bold falls back to regular
      continue;
    }
    // Converts font units to pixels so that ascent to descent spans kBakeSize. With an ascent of
    // 1900 and a descent of -500 the scale is 48 / 2400 = 0.02, giving 38 and 10 pixels.
    face->scale = stbtt_ScaleForPixelHeight(&face->info, kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    face->ascent = static_cast<float>(ascent) * face->scale;
    // Font files store the descent as a negative number; the sign is turned to make it a distance.
    face->descent = static_cast<float>(-descent) * face->scale;
    // From here the face belongs to m_Faces as a raw pointer, and Destroy deletes it.
    m_Faces.push_back(face.release());
  }
  m_Pixels.assign(static_cast<size_t>(m_Size) * static_cast<size_t>(m_Size), 0);
  glGenTextures(1, &m_Texture);
  glBindTexture(GL_TEXTURE_2D, m_Texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m_Size, m_Size, 0, GL_RED, GL_UNSIGNED_BYTE, m_Pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Packing starts one texel in from the border, and Bake leaves a texel between glyphs, so that
  // linear filtering does not mix neighbours.
  m_ShelfX = m_ShelfY = 1;
  m_ShelfHeight = 0;
  return true;
}

// Can be called repeatedly. It also ends the life of every cached reference that Glyph has
// returned.
void FontAtlas::Destroy() {
  if (m_Texture) glDeleteTextures(1, &m_Texture);
  m_Texture = 0;
  for (Face* f : m_Faces) delete f;
  m_Faces.clear();
  m_Glyphs.clear();
  m_Pixels.clear();
  m_Full = false;
}

namespace {
// The glyph of a codepoint; a cmap naming a glyph the font does not have
// reads as missing (0), since the metrics tables hold only real glyphs.
int GlyphIndex(const stbtt_fontinfo& info, uint32_t codepoint) {
  int g = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
  return g > 0 && g < info.numGlyphs ? g : 0;
}
}  // namespace

// Needs at least one loaded face; the callers test m_Faces first.
FontAtlas::Face& FontAtlas::FaceOf(bool bold) const {
  if (bold && m_Faces.size() > 1 && m_Faces[1]) return *m_Faces[1];
  return *m_Faces[0];
}

float FontAtlas::Ascent(bool bold) const { return m_Faces.empty() ? 0 : FaceOf(bold).ascent; }
float FontAtlas::Descent(bool bold) const { return m_Faces.empty() ? 0 : FaceOf(bold).descent; }

float FontAtlas::Kerning(uint32_t a, uint32_t b, bool bold) const {
  if (m_Faces.empty()) return 0;
  const Face& f = FaceOf(bold);
  return static_cast<float>(
             stbtt_GetGlyphKernAdvance(&f.info, GlyphIndex(f.info, a), GlyphIndex(f.info, b))) *
         f.scale;
}

// Returns a reference into the cache. It survives later insertions, since unordered_map does not
// move its elements, and holds until Destroy.
const GlyphInfo& FontAtlas::Glyph(uint32_t codepoint, bool bold) {
  static const GlyphInfo kNone;
  if (m_Faces.empty()) return kNone;
  bool useBold = bold && m_Faces.size() > 1 && m_Faces[1];
  // The weight goes in bit 32, above the code point: bold 'A' is 0x100000041. Without a bold face
  // both weights share one key, so nothing is baked twice.
  uint64_t key = (static_cast<uint64_t>(useBold) << 32) | codepoint;
  auto it = m_Glyphs.find(key);
  if (it != m_Glyphs.end()) return it->second;
  Face& face = FaceOf(bold);
  // A missing character gets a copy of the '?' entry under its own key, sharing the same atlas
  // area. Excluding '?' itself stops the recursion when the font lacks that too; glyph 0 is baked
  // then.
  if (codepoint != '?' && GlyphIndex(face.info, codepoint) == 0) return m_Glyphs[key] = Glyph('?', bold);
  GlyphInfo g;
  Bake(face, codepoint, g);
  // Stored even when Bake produced no image, so blanks and glyphs that did not fit are not tried
  // again.
  return m_Glyphs[key] = g;
}

// Fills in the advance first, so that a glyph without an image still moves the pen. True means an
// image was placed.
bool FontAtlas::Bake(Face& face, uint32_t codepoint, GlyphInfo& g) {
  int glyph = GlyphIndex(face.info, codepoint);
  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&face.info, glyph, &advance, &lsb);
  g.advance = static_cast<float>(advance) * face.scale;
  // A glyph box larger than the atlas (a damaged font) is not baked at all.
  int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  if (stbtt_GetGlyphBox(&face.info, glyph, &bx0, &by0, &bx1, &by1) &&
      (static_cast<float>(bx1 - bx0) * face.scale > static_cast<float>(m_Size) ||
       static_cast<float>(by1 - by0) * face.scale > static_cast<float>(m_Size)))
    return false;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  // Each texel holds its distance to the outline: 128 on it, falling by about 21.3 per pixel
  // outwards. Three pixels outside is 64, and the padding of 6 is where it reaches 0.
  unsigned char* sdf =
      stbtt_GetGlyphSDF(&face.info, face.scale, glyph, kPadding, static_cast<unsigned char>(kEdgeValue),
                        kDistanceScale, &w, &h, &xoff, &yoff);
  if (!sdf) return false;  // a blank (space): advance only
  // Glyphs fill a shelf from left to right. At x = 1000 a glyph 30 wide would need 1031 of 1024
  // texels, so a new shelf starts below the tallest glyph of this one.
  if (m_ShelfX + w + 1 > m_Size) {
    m_ShelfX = 1;
    m_ShelfY += m_ShelfHeight + 1;
    m_ShelfHeight = 0;
  }
  if (m_ShelfY + h + 1 > m_Size) {
    // m_Full only limits the report to one; later glyphs are still tried.
    if (!m_Full) ReportError("Render: the glyph atlas is full; further new characters are not drawn");
    m_Full = true;
    stbtt_FreeSDF(sdf, nullptr);
    return false;
  }
  for (int row = 0; row < h; ++row)
    std::memcpy(&m_Pixels[static_cast<size_t>(m_ShelfY + row) * static_cast<size_t>(m_Size) +
                          static_cast<size_t>(m_ShelfX)],
                sdf + static_cast<size_t>(row) * static_cast<size_t>(w), static_cast<size_t>(w));
  stbtt_FreeSDF(sdf, nullptr);
  // stb's y runs down from the baseline; ours runs up.
  g.x0 = static_cast<float>(xoff);
  g.x1 = static_cast<float>(xoff + w);
  g.y1 = static_cast<float>(-yoff);
  g.y0 = static_cast<float>(-yoff - h);
  const float inv = 1.0f / static_cast<float>(m_Size);
  g.u0 = static_cast<float>(m_ShelfX) * inv;
  g.u1 = static_cast<float>(m_ShelfX + w) * inv;
  g.v0 = static_cast<float>(m_ShelfY + h) * inv;  // bottom of the glyph (image rows run down)
  g.v1 = static_cast<float>(m_ShelfY) * inv;
  g.hasImage = true;
  m_ShelfX += w + 1;
  m_ShelfHeight = std::max(m_ShelfHeight, h);
  m_Dirty = true;
  return true;
}

// Sends the whole atlas in one call however many glyphs are new, and does nothing when none are.
void FontAtlas::UploadNewGlyphs() {
  if (!m_Dirty || !m_Texture) return;
  glBindTexture(GL_TEXTURE_2D, m_Texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_Size, m_Size, GL_RED, GL_UNSIGNED_BYTE, m_Pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  m_Dirty = false;
}

}  // namespace pf
