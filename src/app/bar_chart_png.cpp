/*
 * Rasterises a grouped percentage chart on the CPU and encodes it as PNG. DrawBarChart paints
 * grid, bars and labels onto a Canvas, whose Take then hands the finished pixels over as a
 * ChartImage; BarChartPng turns that image upside down into a Texture2D for encoding. Grid lines,
 * bars and glyph dots all go through Canvas::Fill, so its clipping is what keeps writes inside the
 * buffer. Fills overwrite what lies beneath, which is why the grid is painted before the bars.
 */
#include "app/bar_chart_png.h"

#include <algorithm>
#include <cmath>

#include "core/render/capture.h"

namespace pf {
namespace {

// Glyphs 3 wide and 5 high, one row per byte, the top row first; bit 2 is
// the left column.
struct Glyph {
  char c;
  uint8_t rows[5];
};
// In '7', the first row's 7 lights all three columns and each 1 below lights the right one.
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}},
    {'1', {2, 6, 2, 2, 7}},
    {'2', {7, 1, 7, 4, 7}},
    {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}},
    {'5', {7, 4, 7, 1, 7}},
    {'6', {7, 4, 7, 5, 7}},
    {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}},
    {'9', {7, 5, 7, 1, 7}},
    {'%', {5, 1, 2, 4, 5}},
    // The capitals of the bonus boards' labels ("STORM").
    {'M', {5, 7, 7, 5, 5}},
    {'O', {7, 5, 5, 5, 7}},
    {'R', {6, 5, 6, 5, 5}},
    {'S', {7, 4, 7, 1, 7}},
    {'T', {7, 2, 2, 2, 2}},
};

// The left margin fits the widest axis label: "100%" is 45 pixels wide and ends 10 left of the
// plot, 55 of the 80.
constexpr int kMarginLeft = 80, kMarginRight = 20, kMarginTop = 20, kMarginBottom = 56;
constexpr int kFontScale = 3;

class Canvas {
 public:
  Canvas(int w, int h) : m_Image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3, 255)} {}
  // Covers x0 to x1 and y0 to y1 with the end edges excluded. A rectangle that is empty, inverted
  // or wholly outside after clipping paints nothing; alpha is ignored.
  void Fill(int x0, int y0, int x1, int y1, Color c) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, m_Image.width), y1 = std::min(y1, m_Image.height);
    uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        uint8_t* p = &m_Image.rgb[(static_cast<size_t>(y) * m_Image.width + x) * 3];
        p[0] = r, p[1] = g, p[2] = b;
      }
  }
  // Text whose top-left corner is at (x, y).
  void Text(int x, int y, const std::string& s, Color c) {
    for (char ch : s) {
      // A character without a glyph draws nothing but still takes its cell, so it shows as a gap.
      for (const Glyph& g : kGlyphs) {
        if (g.c != ch) continue;
        for (int row = 0; row < 5; ++row)
          for (int col = 0; col < 3; ++col)
            if (g.rows[row] & (4 >> col))
              Fill(x + col * kFontScale, y + row * kFontScale, x + (col + 1) * kFontScale,
                   y + (row + 1) * kFontScale, c);
      }
      x += 4 * kFontScale;
    }
  }
  // Each cell is three columns plus a blank one, and the last blank is dropped: "100%" gives 4 *
  // 12 - 3 = 45.
  static int TextWidth(const std::string& s) {
    return static_cast<int>(s.size()) * 4 * kFontScale - kFontScale;
  }
  // Ends the canvas's use: the pixels are moved out while width and height stay, so a later Fill
  // would clip against a buffer that is gone.
  ChartImage Take() { return std::move(m_Image); }

 private:
  static uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
  ChartImage m_Image;
};

}  // namespace

// Does no bounds check; x and y must lie inside the image.
Color ChartImage::At(int x, int y) const {
  const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

ChartImage DrawBarChart(const BarChart& chart) {
  Canvas canvas(chart.width, chart.height);
  const Color grid{0.86f, 0.86f, 0.86f, 1}, ink{0.25f, 0.25f, 0.25f, 1};
  const int left = kMarginLeft, right = chart.width - kMarginRight;
  const int top = kMarginTop, bottom = chart.height - kMarginBottom;
  const int plotHeight = bottom - top;

  for (int pct = 0; pct <= 100; pct += 25) {
    // At the default height of 480 the plot is 404 high with its bottom at 424, so 25 % lands at
    // 424 - 101 = 323.
    int y = bottom - plotHeight * pct / 100;
    canvas.Fill(left, y, right, y + 1, pct == 0 ? ink : grid);
    std::string label = std::to_string(pct) + "%";
    canvas.Text(left - 10 - Canvas::TextWidth(label), y - 5 * kFontScale / 2, label, ink);
  }

  const int groups = static_cast<int>(chart.groupLabels.size());
  const int bars = static_cast<int>(chart.series.size());
  // Returns after the grid, so an empty chart still shows its axis, and before the divisions by
  // groups and bars.
  if (groups == 0 || bars == 0) return canvas.Take();
  const float groupWidth = static_cast<float>(right - left) / groups;
  // Bars share 80 % of the group and 10 % stays free on each side: a group 110 wide with three
  // bars gives each about 29.3.
  const float barWidth = groupWidth * 0.8f / bars;
  for (int g = 0; g < groups; ++g) {
    float groupLeft = left + g * groupWidth + groupWidth * 0.1f;
    for (int b = 0; b < bars; ++b) {
      const BarSeries& s = chart.series[b];
      // A series with fewer values than there are groups counts as 0 for the rest.
      float pct = g < static_cast<int>(s.percents.size()) ? std::clamp(s.percents[g], 0.0f, 100.0f) : 0.0f;
      // Both edges are rounded from the exact position, so rounding errors don't add up across
      // bars; the - 1 leaves a one-pixel gap to the next bar.
      int x0 = static_cast<int>(std::lround(groupLeft + b * barWidth));
      int x1 = static_cast<int>(std::lround(groupLeft + (b + 1) * barWidth)) - 1;
      int height = static_cast<int>(std::lround(plotHeight * pct / 100));
      // A bar at 0 % still shows as a thin line, so no bot looks missing.
      canvas.Fill(x0, bottom - std::max(height, 2), x1, bottom, s.color);
    }
    const std::string& label = chart.groupLabels[g];
    int cx = static_cast<int>(left + (g + 0.5f) * groupWidth);
    canvas.Text(cx - Canvas::TextWidth(label) / 2, bottom + 14, label, ink);
  }
  return canvas.Take();
}

std::vector<uint8_t> BarChartPng(const BarChart& chart) {
  ChartImage image = DrawBarChart(chart);
  Texture2D texture(image.width, image.height);
  // The texture's rows run bottom to top.
  const size_t stride = static_cast<size_t>(image.width) * 3;
  for (int y = 0; y < image.height; ++y)
    std::copy_n(&image.rgb[static_cast<size_t>(y) * stride], stride,
                &texture.Pixels()[static_cast<size_t>(image.height - 1 - y) * stride]);
  return texture.EncodeToPNG();
}

}  // namespace pf
