/*
 * Excerpt first settles how many input bytes to keep, then escapes only those, so the limit counts
 * source bytes and the result can be longer.
 */
#include "core/text_excerpt.h"

namespace pf {

std::string Excerpt(std::string_view text, size_t limit) {
  size_t keep = text.size();
  if (keep > limit) {
    keep = limit;
    // Never end inside a UTF-8 sequence: back off over continuation bytes.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(keep + 16);
  for (size_t i = 0; i < keep; ++i) {
    // As a signed char, UTF-8 bytes from 0x80 up would be negative, pass the c < 0x20 test and
    // index kHex out of range.
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\0':
        out += "\\0";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          // High nibble first: 0x1b gives 1, then b.
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  if (keep < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::string QuoteText(std::string_view text, size_t limit) { return "\"" + Excerpt(text, limit) + "\""; }

}  // namespace pf
