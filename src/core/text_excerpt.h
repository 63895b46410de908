#pragma once
// Text from files and the command line (names, keys, lines of a script),
// made safe to quote in a one-line message: control bytes are escaped, so a
// NUL cannot cut the message off nor a newline or an escape sequence forge
// another line, and long text is cut to a short excerpt.

#include <cstddef>
#include <string>
#include <string_view>

namespace pf {

inline constexpr size_t kExcerptBytes = 60;

// Control bytes become \0, \t, \n, \r or \xNN; text longer than `limit`
// bytes is cut at a character boundary and ends in "... (N bytes)".
std::string Excerpt(std::string_view text, size_t limit = kExcerptBytes);
// The excerpt in double quotes: "name".
std::string QuoteText(std::string_view text, size_t limit = kExcerptBytes);

}  // namespace pf
