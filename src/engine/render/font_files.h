#pragma once
// Where the UI's fonts are read from: the copy installed with the program
// (<prefix>/share/pearlfall/fonts, next to <prefix>/bin/pearlfall) first, so
// an installed game draws its text without the system's font package; then
// the system's DejaVu fonts.

#include <string>

namespace pf {

std::string FindFontFile(const std::string& fileName);

}  // namespace pf
