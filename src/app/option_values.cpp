#include "app/option_values.h"

#include <algorithm>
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

bool ParseLevelRange(std::string_view text, int& from, int& to, bool& storm, std::string& error) {
  // Items apart by commas: at most one range of levels, and the storm.
  bool range = false, withStorm = false, ok = !text.empty();
  int a = 1, b = 0;
  for (size_t begin = 0; ok && begin <= text.size();) {
    size_t comma = std::min(text.find(',', begin), text.size());
    std::string_view item = text.substr(begin, comma - begin);
    begin = comma + 1;
    if (item == "storm") {
      ok = !withStorm;
      withStorm = true;
      continue;
    }
    if (range) {
      ok = false;
      break;
    }
    range = true;
    size_t dash = item.find('-');
    ok = WholeNumber(item.substr(0, dash), a);
    if (ok) {
      if (dash == std::string_view::npos)
        b = a;
      else
        ok = WholeNumber(item.substr(dash + 1), b);
    }
    ok = ok && a >= 1 && b >= a && b <= kMaxLevel;
  }
  if (ok) {
    // Only the storm: no level (an empty range).
    from = range ? a : 1;
    to = range ? b : 0;
    storm = withStorm;
    return true;
  }
  error = "--levels: expected A, A-B or storm, or A or A-B then ,storm, with 1 <= A <= B <= " +
          std::to_string(kMaxLevel) + ", such as 1-12 or 1-12,storm; got " + Quote(text);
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
