/*
 * Converts floats to and from text in one of two compile-time variants: the Emscripten parser
 * filters characters itself before strtof, the other leaves the grammar to from_chars.
 */
#include "engine/runtime/float_chars.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace pf {

#if defined(__EMSCRIPTEN__)

bool ParseFloatText(std::string_view text, float& out) {
  // from_chars takes no leading space or '+', nor hexadecimal, infinities
  // or NaN spelled out; strtof would.
  if (text.empty() || text.size() > 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E' || c == '+')) return false;
  if (text.front() == '+') return false;
  // strtof needs a terminating zero, which a string_view does not promise.
  std::string copy(text);
  char* end = nullptr;
  float value = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  out = value;
  return true;
}

std::string ShortestFloatText(float value) {
  char buf[32];
  // Keeps the first precision that reads back equal: 0.5f stops at one digit. Nine digits suffice
  // for every finite float.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) break;
  }
  return buf;
}

#else

bool ParseFloatText(std::string_view text, float& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // For "1.5x" this returns false, yet out already holds 1.5.
  return ec == std::errc() && end == text.data() + text.size();
}

std::string ShortestFloatText(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, ec == std::errc() ? end : buf);
}

#endif

}  // namespace pf
