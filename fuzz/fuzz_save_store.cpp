// The save store: any bytes in the place of the store file.
//
// Checked: no crash or sanitizer report; the store opens durable (the folder
// is writable); a file it cannot use is kept aside byte for byte, never
// deleted; a value set and flushed is there when the store opens again.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/log.h"
#include "engine/services/sqlite_key_value_store.h"
#include "fuzz_world.h"

using namespace pf;
namespace fs = std::filesystem;

namespace {
const std::string& Folder() {
  static std::string folder = [] {
    logging::SetEnabled(false);
    SetErrorConsoleOutput(false);
    std::string base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
    std::string f = base + "/pf-fuzz-store-" + std::to_string(getpid());
    return f;
  }();
  return folder;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder());
  const std::string path = Folder() + "/save.db";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  {
    SqliteKeyValueStore store(path);
    if (!store.IsDurable()) fuzz::Fail("the store did not open a file in a writable folder");
    if (!store.KeptAsidePath().empty() && ReadAll(store.KeptAsidePath()) != bytes)
      fuzz::Fail("the file kept aside differs from the file found");
    store.Set("levelKey", 7);
    store.Set("fuzzKey", 4242);
    store.Flush();
  }
  SqliteKeyValueStore again(path);
  if (!again.KeptAsidePath().empty())
    fuzz::Fail("a store the game wrote itself was unreadable at the next start");
  if (again.Get("fuzzKey") != 4242) fuzz::Fail("a flushed value was lost");
  return 0;
}
