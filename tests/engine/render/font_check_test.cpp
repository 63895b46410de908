// A damaged font is refused before the rasteriser reads it: cut short,
// random bytes, offsets pointing outside their tables, a glyph made of itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/regular_file.h"
#include "engine/render/font_atlas.h"
#include "engine/render/font_atlas_check.h"
#include "engine/render/font_files.h"
#include "harness/temp_folder.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

using Font = std::vector<unsigned char>;

// Returns an empty or partial font when the read fails, because an EXPECT does not stop the
// function. Callers must check the result before they index into it.
Font ShippedFont() {
  Font data;
  std::string why;
  EXPECT_TRUE(ReadRegularFile(FindFontFile("DejaVuSans.ttf"), data, why)) << why;
  return data;
}

// Reads four bytes with the highest first, the byte order of TrueType files. The bytes at to at +
// 3 must lie inside the font.
uint32_t U32(const Font& f, size_t at) {
  return uint32_t{f[at]} << 24 | uint32_t{f[at + 1]} << 16 | uint32_t{f[at + 2]} << 8 | f[at + 3];
}

void PutU16(Font& f, size_t at, uint16_t v) {
  f[at] = static_cast<unsigned char>(v >> 8);
  f[at + 1] = static_cast<unsigned char>(v);
}

// Where the table `tag` starts in the file.
size_t TableOffset(const Font& f, const char* tag) {
  // The table count sits in bytes 4 and 5. The directory starts at byte 12 with 16 bytes per
  // table: tag, checksum, offset, length. The offset of table i is therefore at 12 + 16 * i + 8.
  size_t count = size_t{f[4]} << 8 | f[5];
  for (size_t i = 0; i < count; ++i)
    if (std::string(reinterpret_cast<const char*>(&f[12 + 16 * i]), 4) == tag) return U32(f, 12 + 16 * i + 8);
  // A function that returns a value cannot use FAIL, so the test is marked as failed and the
  // caller goes on with offset 0.
  ADD_FAILURE() << "no " << tag << " table";
  return 0;
}

struct FontCase {
  const char* name;
  std::function<void(Font&)> damage;
  const char* why;  // part of the reason given
};

class DamagedFonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(DamagedFonts, AreRefusedWithAReason) {
  Font font = ShippedFont();
  ASSERT_FALSE(font.empty());
  // A fatal assertion inside the damage function leaves only that function, so the checks below
  // still run.
  GetParam().damage(font);
  std::string why;
  EXPECT_FALSE(CheckFontTables(font, why));
  // Matching the reason shows that the intended check refused the font, not another one that
  // happened to fail first.
  EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFonts,
    ::testing::Values(
        FontCase{"half_a_file", [](Font& f) { f.resize(f.size() / 2); }, "runs past the end of the file"},
        FontCase{"a_few_bytes", [](Font& f) { f.resize(8); }, "too short"},
        FontCase{"random_bytes",
                 [](Font& f) {
                   // The fixed seed gives the same bytes on every run.
                   std::mt19937 rng(12);
                   for (auto& b : f) b = static_cast<unsigned char>(rng());
                 },
                 "not a TrueType font"},
        FontCase{"random_bytes_after_the_header",
                 [](Font& f) {
                   std::mt19937 rng(7);
                   // Starting at 6 keeps the signature and the table count, so the check gets as
                   // far as the directory, whose offsets and lengths are now random.
                   for (size_t i = 6; i < f.size(); ++i) f[i] = static_cast<unsigned char>(rng());
                 },
                 "runs past the end of the file"},
        FontCase{"loca_beyond_glyf",
                 [](Font& f) {
                   size_t loca = TableOffset(f, "loca");
                   // Entry 5 is 20 bytes into the table. Setting its top byte makes the offset at
                   // least 0x7f000000, about 2.1 billion.
                   f[loca + 4 * 5] = 0x7f;  // glyph 5 starts far outside (long offsets)
                 },
                 "lies outside the glyf table"},
        FontCase{"glyph_made_of_itself",
                 [](Font& f) {
                   // The first composite glyph names itself as its first part.
                   size_t head = TableOffset(f, "head"), loca = TableOffset(f, "loca"),
                          glyf = TableOffset(f, "glyf");
                   // The loop below steps through loca in 4-byte entries, which only holds for the
                   // long format.
                   ASSERT_EQ(f[head + 51], 1) << "long loca offsets";
                   for (uint16_t g = 0; g < 4000; ++g) {
                     size_t at = glyf + U32(f, loca + 4 * g);
                     // Entry g + 1 marks the end of glyph g, so equal entries mean an empty glyph
                     // with no header to read. The top bit of the first byte makes the contour
                     // count negative, which marks a composite.
                     if (U32(f, loca + 4 * g + 4) > U32(f, loca + 4 * g) && (f[at] & 0x80)) {
                       // The glyph header takes 10 bytes and the first part's flags 2, so that
                       // part's glyph index is at byte 12.
                       PutU16(f, at + 12, g);
                       return;
                     }
                   }
                   FAIL() << "no composite glyph";
                 },
                 "is made of itself"},
        FontCase{"units_per_em_zero", [](Font& f) { PutU16(f, TableOffset(f, "head") + 18, 0); },
                 "units per em are out of range"},
        FontCase{"no_glyphs", [](Font& f) { PutU16(f, TableOffset(f, "maxp") + 4, 0); },
                 "glyph or metrics count is wrong"},
        FontCase{"cmap_search_out_of_range",
                 [](Font& f) {
                   // The first subtable of DejaVu Sans is the format 4 one.
                   size_t cmap = TableOffset(f, "cmap");
                   // The first encoding record follows the 4-byte cmap header, and its own offset
                   // field is 4 bytes in. That offset counts from the start of cmap.
                   size_t sub = cmap + U32(f, cmap + 4 + 4);
                   ASSERT_EQ(f[sub + 1], 4);
                   // Byte 8 of a format 4 subtable holds searchRange.
                   PutU16(f, sub + 8, 0xfffe);
                 },
                 "search fields are wrong"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the damaged cases: a check that became too strict would fail here.
TEST(FontCheck, TheShippedFontsAreSound) {
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    Font font;
    std::string why;
    ASSERT_TRUE(ReadRegularFile(FindFontFile(name), font, why)) << why;
    EXPECT_TRUE(CheckFontTables(font, why)) << name << ": " << why;
  }
}

// A font file of gigabytes (sparse here) is refused from its size, before
// any of it is read, and the error says so.
TEST(FontFile, AHugeFileIsRefusedBeforeItIsRead) {
  TempFolder folder;
  std::string huge = folder / "Huge.ttf";
  WriteFile(huge, "x");
  std::filesystem::resize_file(huge, uintmax_t{1} << 30);
  TestGame game;
  {
    FontAtlas atlas;
    // Both arguments name the same file, yet exactly one error is expected below.
    EXPECT_FALSE(atlas.Init(huge, huge));
  }
  ASSERT_EQ(game.Errors().size(), 1u) << ::testing::PrintToString(game.Errors());
  EXPECT_NE(game.Errors()[0].find("above the limit"), std::string::npos) << game.Errors()[0];
}

}  // namespace
}  // namespace pf::test
