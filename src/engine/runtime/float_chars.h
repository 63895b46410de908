#pragma once
// Floats to and from text, exactly and independent of the locale: the whole
// of `text` must be the number, and the text written is the shortest that
// reads back as the same float. The desktop's standard library does this
// with std::from_chars/std::to_chars; the browser build's has them for
// integers only, so there the same results come from strtof and printf.

#include <string>
#include <string_view>

namespace pf {

bool ParseFloatText(std::string_view text, float& out);
std::string ShortestFloatText(float value);

}  // namespace pf
