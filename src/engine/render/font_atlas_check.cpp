/*
 * Checks the tables of a TrueType file before the rasteriser follows the offsets in them. Run
 * records where each table lies, then passes through the checks in a fixed order, because later
 * ones rely on earlier results: Metrics sets the glyph count and the loca format, and Locations
 * proves the glyph ranges that Glyphs reads. The first failure stops the chain and leaves its
 * reason in the caller's string. The byte readers do no bounds checks of their own, so each read
 * must follow a length test that covers it.
 */
#include "engine/render/font_atlas_check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pf {
namespace {

// Big-endian reads that are only made after the bounds are known.
struct Bytes {
  const unsigned char* p;
  size_t size;
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(p[at] << 8 | p[at + 1]); }
  int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(size_t at) const {
    // The bytes are widened to unsigned before shifting, since shifting a byte of 0x80 or more by
    // 24 would overflow a signed int.
    return static_cast<uint32_t>(p[at]) << 24 | static_cast<uint32_t>(p[at + 1]) << 16 |
           static_cast<uint32_t>(p[at + 2]) << 8 | p[at + 3];
  }
  // Written as a subtraction because at + n could wrap around. With 100 bytes, 4 at offset 96 fit
  // and 5 do not.
  bool Has(size_t at, size_t n) const { return at <= size && n <= size - at; }
};

// The offset counts from the start of the file. Once Run has stored a table, its whole range is
// known to lie within the data.
struct Table {
  size_t offset = 0, length = 0;
  bool found = false;
};

class FontChecker {
 public:
  // Keeps a pointer to the data and a reference to `why`, so both must outlive the checker.
  FontChecker(const std::vector<unsigned char>& data, std::string& why)
      : m_B{data.data(), data.size()}, m_Why(why) {}

  bool Run() {
    if (!m_B.Has(0, 12)) return Fail("the file is too short for a font");
    uint32_t version = m_B.U32(0);
    if (version != 0x00010000u && version != 0x74727565u /* 'true' */)
      return Fail("not a TrueType font (OpenType CFF outlines and collections are not used)");
    size_t count = m_B.U16(4);
    // The header takes 12 bytes and each directory record 16: tag, checksum, offset and length.
    if (!m_B.Has(12, 16 * count)) return Fail("the table directory runs past the end of the file");
    for (size_t i = 0; i < count; ++i) {
      size_t rec = 12 + 16 * i;
      Table t{m_B.U32(rec + 8), m_B.U32(rec + 12), true};
      std::string tag(reinterpret_cast<const char*>(m_B.p + rec), 4);
      // Applies to tables this checker does not otherwise look at as well. If a tag occurs twice,
      // the later record is the one kept.
      if (!m_B.Has(t.offset, t.length)) return Fail("the " + tag + " table runs past the end of the file");
      if (tag == "cmap") m_Cmap = t;
      if (tag == "head") m_Head = t;
      if (tag == "hhea") m_Hhea = t;
      if (tag == "hmtx") m_Hmtx = t;
      if (tag == "loca") m_Loca = t;
      if (tag == "glyf") m_Glyf = t;
      if (tag == "maxp") m_Maxp = t;
      if (tag == "kern") m_Kern = t;
    }
    // The kern table is not in this list because a font may do without it.
    for (auto [t, name] : {std::pair{&m_Cmap, "cmap"},
                           {&m_Head, "head"},
                           {&m_Hhea, "hhea"},
                           {&m_Hmtx, "hmtx"},
                           {&m_Loca, "loca"},
                           {&m_Glyf, "glyf"},
                           {&m_Maxp, "maxp"}})
      if (!t->found) return Fail(std::string("the ") + name + " table is missing");
    // The order matters: m_Glyphs and m_LongLoca are still zero until Metrics has run.
    return Metrics() && Locations() && Glyphs() && Cmap() && Kern();
  }

 private:
  // Returns false so that a check can store its reason and leave in one statement.
  bool Fail(std::string why) {
    m_Why = std::move(why);
    return false;
  }

  bool Metrics() {
    if (m_Head.length < 54 || m_Maxp.length < 6 || m_Hhea.length < 36)
      return Fail("the head, maxp or hhea table is cut short");
    unsigned em = m_B.U16(m_Head.offset + 18);
    if (em < 16 || em > 16384) return Fail("the font's units per em are out of range");
    m_LongLoca = m_B.I16(m_Head.offset + 50);
    if (m_LongLoca != 0 && m_LongLoca != 1) return Fail("the head table names an unknown loca format");
    m_Glyphs = m_B.U16(m_Maxp.offset + 4);
    size_t metrics = m_B.U16(m_Hhea.offset + 34);
    if (m_Glyphs == 0 || metrics == 0 || metrics > m_Glyphs)
      return Fail("the glyph or metrics count is wrong");
    // The first `metrics` glyphs have 4 bytes each, an advance and a bearing; the rest have a
    // 2-byte bearing only. For 100 glyphs and 60 metrics that is 240 + 80 = 320 bytes.
    if (m_Hmtx.length < 4 * metrics + 2 * (m_Glyphs - metrics)) return Fail("the hmtx table is cut short");
    return true;
  }

  size_t GlyphOffset(size_t g) const {
    // The short format stores half of the real offset, so a stored 150 means byte 300 of the glyf
    // table.
    return m_LongLoca ? m_B.U32(m_Loca.offset + 4 * g) : size_t{m_B.U16(m_Loca.offset + 2 * g)} * 2;
  }

  bool Locations() {
    // One entry more than there are glyphs, because a glyph ends where the next begins and the
    // last needs an end too.
    if (m_Loca.length < (m_Glyphs + 1) * (m_LongLoca ? 4 : 2)) return Fail("the loca table is cut short");
    for (size_t g = 0; g < m_Glyphs; ++g) {
      size_t a = GlyphOffset(g), b = GlyphOffset(g + 1);
      if (a > b || b > m_Glyf.length)
        return Fail("glyph " + std::to_string(g) + " lies outside the glyf table");
      // Equal offsets mean an empty glyph, such as a space. Any other needs at least its 10-byte
      // header: the contour count and the box.
      if (b > a && b - a < 10) return Fail("glyph " + std::to_string(g) + " is cut short");
    }
    return true;
  }

  // A simple glyph: contour ends, instructions, flags and coordinates all
  // inside the glyph's bytes.
  bool SimpleGlyph(size_t g, size_t at, size_t end, int contours) {
    size_t p = at + 10;
    // The extra 2 bytes are the instruction length, which is read right after the contour ends.
    if (p + 2 * static_cast<size_t>(contours) + 2 > end)
      return Fail("glyph " + std::to_string(g) + " is cut short");
    int last = -1;
    for (int c = 0; c < contours; ++c) {
      int e = m_B.U16(p + 2 * static_cast<size_t>(c));
      // Each contour names its last point, so the numbers must rise. Ends of 3 and 7 make two
      // contours and 8 points.
      if (e <= last) return Fail("glyph " + std::to_string(g) + " has contours out of order");
      last = e;
    }
    size_t points = static_cast<size_t>(last + 1);
    p += 2 * static_cast<size_t>(contours);
    // Steps over the instruction length and the instructions. This may pass the end of the glyph,
    // which the tests below catch before anything is read there.
    p += 2 + m_B.U16(p);
    size_t xBytes = 0, yBytes = 0;
    for (size_t n = 0; n < points;) {
      if (p >= end) return Fail("glyph " + std::to_string(g) + " is cut short");
      unsigned flags = m_B.p[p++];
      size_t repeat = 1;
      // Bit 8 says that the next byte tells how many more points share these flags, so one pair of
      // bytes can describe up to 256 points.
      if (flags & 8) {
        if (p >= end) return Fail("glyph " + std::to_string(g) + " is cut short");
        repeat += m_B.p[p++];
      }
      // A coordinate takes one byte when its short bit is set, none when it repeats the previous
      // value, and two otherwise. Flags of 18 (2 + 16) give one byte for x and two for y.
      size_t x = (flags & 2) ? 1 : ((flags & 16) ? 0 : 2);
      size_t y = (flags & 4) ? 1 : ((flags & 32) ? 0 : 2);
      xBytes += x * repeat;
      yBytes += y * repeat;
      n += repeat;
    }
    // The coordinates follow all the flags, so their total size is only known now. A repeat that
    // runs past the last point is counted in full, which can only make the test stricter.
    if (p + xBytes + yBytes > end) return Fail("glyph " + std::to_string(g) + " is cut short");
    return true;
  }

  // A composite glyph: its parts inside its bytes and naming real glyphs.
  bool CompositeGlyph(size_t g, size_t at, size_t end, std::vector<size_t>& parts) {
    size_t p = at + 10;
    for (;;) {
      if (p + 4 > end) return Fail("glyph " + std::to_string(g) + " is cut short");
      unsigned flags = m_B.U16(p);
      size_t part = m_B.U16(p + 2);
      if (part >= m_Glyphs) return Fail("glyph " + std::to_string(g) + " names a glyph that does not exist");
      parts.push_back(part);
      // Bit 1 selects two 16-bit placement values instead of two bytes. The next line adds the
      // transform: one, two or four 16-bit numbers, or none.
      p += 4 + ((flags & 1) ? 4 : 2);
      p += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
      if (p > end) return Fail("glyph " + std::to_string(g) + " is cut short");
      // Bit 32 announces another part. Each round moves at least 6 bytes on, so the end of the
      // glyph bounds the loop.
      if (!(flags & 32)) return true;
    }
  }

  bool Glyphs() {
    std::vector<std::vector<size_t>> parts(m_Glyphs);
    for (size_t g = 0; g < m_Glyphs; ++g) {
      size_t a = GlyphOffset(g), b = GlyphOffset(g + 1);
      // An empty glyph has no header to read.
      if (a == b) continue;
      size_t at = m_Glyf.offset + a, end = m_Glyf.offset + b;
      int contours = m_B.I16(at);
      // A negative contour count marks a composite glyph. Its parts are collected for the cycle
      // search below.
      if (contours >= 0 ? !SimpleGlyph(g, at, end, contours) : !CompositeGlyph(g, at, end, parts[g]))
        return false;
    }
    // Composite glyphs nest a few levels in real fonts; a cycle would never end.
    std::vector<int> depth(m_Glyphs, -1);
    for (size_t g = 0; g < m_Glyphs; ++g)
      if (Depth(g, parts, depth, 0) < 0) return Fail("glyph " + std::to_string(g) + " is made of itself");
    return true;
  }

  // Returns how many levels of parts lie under a glyph, or -1 on failure. A finished glyph keeps
  // its result in `depth`, so shared parts are walked once. A glyph in a cycle never finishes, so
  // the walk goes round until `level` passes the limit.
  int Depth(size_t g, const std::vector<std::vector<size_t>>& parts, std::vector<int>& depth, int level) {
    if (level > kMaxCompositeDepth) return -1;
    if (depth[g] >= 0) return depth[g];
    int deepest = 0;
    for (size_t part : parts[g]) {
      int d = Depth(part, parts, depth, level + 1);
      if (d < 0) return -1;
      deepest = std::max(deepest, d + 1);
    }
    return depth[g] = deepest;
  }

  // The Unicode subtable the rasteriser picks, inside the cmap table.
  bool Cmap() {
    if (m_Cmap.length < 4) return Fail("the cmap table is cut short");
    size_t count = m_B.U16(m_Cmap.offset + 2);
    if (m_Cmap.length < 4 + 8 * count) return Fail("the cmap table is cut short");
    // Goes through all the subtables, so the result does not depend on which one is picked later.
    for (size_t i = 0; i < count; ++i) {
      size_t rec = m_Cmap.offset + 4 + 8 * i;
      size_t sub = m_B.U32(rec + 4);
      if (sub + 4 > m_Cmap.length) return Fail("a cmap subtable lies outside the cmap table");
      size_t at = m_Cmap.offset + sub;
      unsigned format = m_B.U16(at);
      // SIZE_MAX stands for a length field that does not fit in the table; the next test then
      // refuses it.
      size_t length = format >= 8 ? (sub + 8 <= m_Cmap.length ? m_B.U32(at + 4) : SIZE_MAX) : m_B.U16(at + 2);
      if (length > m_Cmap.length - sub) return Fail("a cmap subtable runs past the cmap table");
      // Format 0 is a 6-byte header and one glyph byte for each of 256 characters.
      if (format == 0 && length < 262) return Fail("a cmap subtable is cut short");
      if (format == 6 && (length < 10 || 10 + 2 * size_t{m_B.U16(at + 8)} > length))
        return Fail("a cmap subtable is cut short");
      if (format == 4 && !Format4(at, length)) return false;
      // Dividing the space instead of multiplying the group count avoids overflow. A length of 40
      // leaves room for (40 - 16) / 12 = 2 groups.
      if ((format == 12 || format == 13) && (length < 16 || (length - 16) / 12 < m_B.U32(at + 12)))
        return Fail("a cmap subtable is cut short");
    }
    return true;
  }

  bool Format4(size_t at, size_t length) {
    if (length < 14) return Fail("a cmap subtable is cut short");
    size_t segs = m_B.U16(at + 6) / 2;
    // A 14-byte header, four arrays of 2 bytes per segment and 2 bytes of padding: 3 segments need
    // 40 bytes.
    if (segs == 0 || 16 + 8 * segs > length) return Fail("a cmap subtable is cut short");
    // The binary search over the segments steps by these: it must stay in them.
    size_t searchRange = m_B.U16(at + 8) / 2, selector = m_B.U16(at + 10), rangeShift = m_B.U16(at + 12) / 2;
    if (searchRange + rangeShift > segs || selector > 16)
      return Fail("a cmap subtable's search fields are wrong");
    // Glyph ids reached through idRangeOffset must lie inside the subtable.
    size_t ranges = at + 16 + 6 * segs;
    for (size_t s = 0; s < segs; ++s) {
      size_t end = m_B.U16(at + 14 + 2 * s), start = m_B.U16(at + 16 + 2 * segs + 2 * s);
      size_t offset = m_B.U16(ranges + 2 * s);
      // A zero offset means the glyph is computed from the delta, with no lookup to check.
      if (offset == 0 || end < start) continue;
      // The offset counts from its own slot, and the segment's last character reaches furthest. An
      // offset of 4 with characters 65 to 90 ends at 4 + 2 * 25 = 54 bytes past the slot, and the
      // id there takes 2 more.
      size_t last = ranges + 2 * s + offset + 2 * (end - start);
      if (last + 2 > at + length) return Fail("a cmap subtable points outside itself");
    }
    return true;
  }

  bool Kern() {
    if (!m_Kern.found || m_Kern.length < 4) return true;  // the rasteriser skips a kern table it cannot use
    if (m_Kern.length < 18) return Fail("the kern table is cut short");
    size_t pairs = m_B.U16(m_Kern.offset + 10);
    // Two headers of 4 and 14 bytes come before the pairs, which take 6 bytes each: 100 pairs need
    // 618 bytes.
    if (m_Kern.length < 18 + 6 * pairs) return Fail("the kern table is cut short");
    return true;
  }

  static constexpr int kMaxCompositeDepth = 16;
  Bytes m_B;
  std::string& m_Why;
  Table m_Cmap, m_Head, m_Hhea, m_Hmtx, m_Loca, m_Glyf, m_Maxp, m_Kern;
  int m_LongLoca = 0;
  size_t m_Glyphs = 0;
};

}  // namespace

// `why` is written only when the result is false.
bool CheckFontTables(const std::vector<unsigned char>& data, std::string& why) {
  return FontChecker(data, why).Run();
}

}  // namespace pf
