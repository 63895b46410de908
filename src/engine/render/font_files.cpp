/*
 * Looks for a font relative to the running executable, then falls back to a path in the system's
 * font directory.
 */
#include "engine/render/font_files.h"

#include <unistd.h>

#include <filesystem>

namespace pf {

namespace fs = std::filesystem;

std::string FindFontFile(const std::string& fileName) {
  char buf[4096];
  // readlink adds no terminator, so one byte is kept for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = '\0';
    fs::path installed =
        fs::path(buf).parent_path().parent_path() / "share" / "pearlfall" / "fonts" / fileName;
    std::error_code ec;
    if (fs::is_regular_file(installed, ec)) return installed.string();
  }
  return "/usr/share/fonts/truetype/dejavu/" + fileName;
}

}  // namespace pf
