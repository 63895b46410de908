#pragma once
// A grouped bar chart of percentages drawn into pixels and encoded as PNG:
// one group per label (the levels), one bar per series (the bots) in the
// series' colour, grid lines every 25 %, the labels and the axis in a small
// built-in font (digits, % and a few capitals). It needs no GPU and no font file, so the balance
// report can draw it headless.

#include <cstdint>
#include <string>
#include <vector>

#include "core/math/color.h"

namespace pf {

struct BarSeries {
  std::string name;
  Color color;
  std::vector<float> percents;  // one per group, 0 … 100 (clamped)
};

struct BarChart {
  std::vector<std::string> groupLabels;  // printed under each group (digits, %, and the letters of STORM)
  std::vector<BarSeries> series;
  int width = 1200;
  int height = 480;
};

// Pixels, RGB, row 0 at the top.
struct ChartImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  Color At(int x, int y) const;
};

ChartImage DrawBarChart(const BarChart& chart);
std::vector<uint8_t> BarChartPng(const BarChart& chart);

}  // namespace pf
