/*
 * Builds colours from HSV values or hex text, and blends and prints them.
 */
#include "core/math/color.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/math/mathf.h"

namespace pf {

Color Color::HSVToRGB(float h, float s, float v) {
  // Even a tiny negative hue, which can round up to exactly 1 here, is handled: hh is then 6 and
  // the % 6 below turns it into sector 0.
  h = h - std::floor(h);  // wrap into [0, 1)
  float hh = h * 6.0f;
  int sector = static_cast<int>(hh) % 6;
  float f = hh - std::floor(hh);
  // For h 0.5, s 1, v 1: hh is 3, f is 0, p is 0 and q is 1, so sector 3 gives cyan (0, 1, 1).
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p, 1};
    case 1:
      return {q, v, p, 1};
    case 2:
      return {p, v, t, 1};
    case 3:
      return {p, q, v, 1};
    case 4:
      return {t, p, v, 1};
    default:
      return {v, p, q, 1};
  }
}

// Checks the whole string before writing, so out is untouched on failure. "#ff8000" gives 1,
// 128/255, 0 and alpha 1.
bool Color::FromHex(const std::string& hex, Color& out) {
  if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return false;
  for (size_t i = 1; i < hex.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return false;
  auto byte = [&](size_t at) { return std::strtol(hex.substr(at, 2).c_str(), nullptr, 16) / 255.0f; };
  out = {byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : 1.0f};
  return true;
}

Color Lerp(Color a, Color b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::string ToString(Color c) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return buf;
}

}  // namespace pf
