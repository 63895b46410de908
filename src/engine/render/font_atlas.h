#pragma once
// TrueType text for the UI: glyphs of DejaVu Sans (regular and bold) baked
// on first use as signed-distance images into one atlas texture, so that a
// glyph stays sharp at any size and can carry an outline.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl_api.h"

namespace pf {

struct GlyphInfo {
  float advance = 0;                     // at the bake size, pixels
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box relative to the pen on the baseline, y up, bake pixels
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
  bool hasImage = false;
};

class FontAtlas {
 public:
  static constexpr float kBakeSize = 48;    // pixels of line height the glyphs are baked at
  static constexpr int kPadding = 6;        // distance-field margin around each glyph, pixels
  static constexpr float kEdgeValue = 128;  // the outline of the glyph in the field
  static constexpr float kDistanceScale = kEdgeValue / kPadding;  // field steps per pixel

  FontAtlas() = default;
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Loads the fonts (bold falls back to regular) and makes the atlas
  // texture; false (reported) when no font file can be read.
  bool Init(const std::string& regularPath, const std::string& boldPath);
  void Destroy();
  bool IsReady() const { return m_Texture != 0; }

  // The glyph of a code point (missing ones show as '?'), baked on first use.
  const GlyphInfo& Glyph(uint32_t codepoint, bool bold);
  float Kerning(uint32_t a, uint32_t b, bool bold) const;  // bake pixels
  float Ascent(bool bold) const;                           // above the baseline, bake pixels
  float Descent(bool bold) const;                          // below the baseline (positive), bake pixels
  GLuint Texture() const { return m_Texture; }
  // Uploads glyphs baked since the last call.
  void UploadNewGlyphs();

 private:
  struct Face;
  bool Bake(Face& face, uint32_t codepoint, GlyphInfo& out);
  Face& FaceOf(bool bold) const;

  std::vector<Face*> m_Faces;  // [0] regular, [1] bold
  std::unordered_map<uint64_t, GlyphInfo> m_Glyphs;
  std::vector<uint8_t> m_Pixels;  // CPU copy of the atlas (R8)
  int m_Size = 1024;
  int m_ShelfX = 0, m_ShelfY = 0, m_ShelfHeight = 0;
  bool m_Dirty = false;
  bool m_Full = false;
  GLuint m_Texture = 0;
};

}  // namespace pf
