/*
 * Turns option texts into checked values. Each parser works on local copies or on a number that is
 * written only on success, so a refused text leaves the caller's values alone and fills `error`
 * with what was expected and a shortened quote of the input. The numeric ones share WholeNumber,
 * which is stricter than the standard conversion.
 */
#include "app/option_values.h"

#include <charconv>

namespace pf {
namespace {

// The whole of `text` as a decimal number of type T, digits only (no sign,
// no spaces, no leading plus): false when anything else is there or it does
// not fit.
template <class T>
bool WholeNumber(std::string_view text, T& out) {
  // 20 digits are enough for 2^64 - 1; leading zeros count towards the limit.
  if (text.empty() || text.size() > 20) return false;
  // from_chars would accept a minus sign for signed types, so the digits are checked beforehand.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // A number too big for T sets `ec` and leaves `out` unchanged.
  return ec == std::errc() && end == text.data() + text.size();
}

// At most `limit` characters of what the user typed, for a message.
std::string Quote(std::string_view text) {
  constexpr size_t kLimit = 40;
  std::string q(text.substr(0, kLimit));
  // Control characters become '?', so quoted input cannot move the cursor or break the message's
  // line.
  for (char& c : q)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  if (text.size() > kLimit) q += "...";
  return "'" + q + "'";
}

}  // namespace

bool ParseWindowSize(std::string_view text, int& width, int& height, std::string& error) {
  size_t x = text.find('x');
  int w = 0, h = 0;
  // Splits at the first x, so "540x960x2" fails on "960x2". The test for npos must come first:
  // npos + 1 wraps to 0 and would read the whole text as the height.
  bool ok =
      x != std::string_view::npos && WholeNumber(text.substr(0, x), w) && WholeNumber(text.substr(x + 1), h);
  if (ok && w >= kMinWindowSide && w <= kMaxWindowSide && h >= kMinWindowSide && h <= kMaxWindowSide) {
    width = w;
    height = h;
    return true;
  }
  error = "--window: expected WxH with each side from " + std::to_string(kMinWindowSide) + " to " +
          std::to_string(kMaxWindowSide) + " pixels, such as 540x960; got " + Quote(text);
  return false;
}

bool ParseSeed(std::string_view text, uint64_t& seed, std::string& error) {
  if (WholeNumber(text, seed)) return true;
  error = "--seed: expected a whole number from 0 to 18446744073709551615; got " + Quote(text);
  return false;
}

bool ParseLevelRange(std::string_view text, int& from, int& to, std::string& error) {
  size_t dash = text.find('-');
  int a = 0, b = 0;
  // Without a dash substr takes the whole text, so "5" becomes the range 5 to 5; "-5" has an empty
  // first part and is refused.
  bool ok = WholeNumber(text.substr(0, dash), a);
  if (ok) {
    if (dash == std::string_view::npos)
      b = a;
    else
      ok = WholeNumber(text.substr(dash + 1), b);
  }
  if (ok && a >= 1 && b >= a && b <= kMaxLevel) {
    from = a;
    to = b;
    return true;
  }
  error = "--levels: expected A or A-B with 1 <= A <= B <= " + std::to_string(kMaxLevel) +
          ", such as 1-12; got " + Quote(text);
  return false;
}

bool ParseAutoplayMode(std::string_view text, std::string& mode, std::string& error) {
  if (text.empty()) text = "aim";
  if (text == "aim" || text == "human" || text == "sky") {
    mode = std::string(text);
    return true;
  }
  error = "--autoplay: expected aim, human or sky; got " + Quote(text);
  return false;
}

}  // namespace pf
