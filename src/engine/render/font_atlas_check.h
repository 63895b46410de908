#pragma once
// The font rasteriser trusts every offset and count in a font file; a file
// cut short or full of random bytes would make it read out of bounds or loop
// through a glyph that contains itself. The tables it reads are checked here
// first.

#include <string>
#include <vector>

namespace pf {

// True when the TrueType font in `data` is safe to hand to the rasteriser;
// otherwise `why` names the first fault ("the glyf table runs past the end
// of the file", ...).
bool CheckFontTables(const std::vector<unsigned char>& data, std::string& why);

}  // namespace pf
