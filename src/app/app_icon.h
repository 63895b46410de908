#pragma once
// The program's icon, drawn by the program itself (for the desktop entry and
// the package): a cup of milk tea with a striped straw and pearls on a
// rounded peach tile.

#include <string>
#include <vector>

namespace pf {

// RGBA pixels, row by row from the top, `size` × `size`.
std::vector<unsigned char> DrawAppIcon(int size);

// Draws the icon and writes it as a PNG; false (with `error` set) on failure.
bool WriteAppIcon(const std::string& path, int size, std::string& error);

}  // namespace pf
