/*
 * Builds a private assets folder for each object, named by process id and a counter, seeds it with
 * the fixture's project.json and deletes it in the destructor.
 */
#include "harness/temp_assets.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace pf::test {
namespace fs = std::filesystem;

TempAssets::TempAssets() {
  static std::atomic<int> counter{0};
  fs::path dir = fs::temp_directory_path() /
                 ("pf-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process ids are reused, so an earlier run may have left a folder of this name.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(fs::path(PF_TEST_ASSETS) / "project.json", dir / "project.json");
  m_Dir = dir.string();
}

TempAssets::~TempAssets() {
  // With an error code a failed removal does not throw from the destructor.
  std::error_code ec;
  fs::remove_all(m_Dir, ec);
}

void TempAssets::Write(const std::string& relative, const std::string& text) const {
  fs::path file = fs::path(m_Dir) / relative;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace pf::test
