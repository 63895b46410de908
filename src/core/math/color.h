#pragma once
// Colours as four floats (red, green, blue, alpha) from 0 to 1.

#include <string>

namespace pf {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // Standard HSV to RGB, hue 0..1 wrapping, alpha 1.
  static Color HSVToRGB(float h, float s, float v);
  // "#rrggbb" or "#rrggbbaa"; returns false on a malformed string.
  static bool FromHex(const std::string& hex, Color& out);
};

Color Lerp(Color a, Color b, float t);
std::string ToString(Color c);

}  // namespace pf
