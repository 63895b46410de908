// What a save costs the frame it is made in: a level's save (one value set
// and flushed) on a free store, and on one another program holds, where the
// flush must not wait; and the per-frame retry while it is held.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/log.h"
#include "engine/services/sqlite_key_value_store.h"

namespace pf::bench {
namespace {

namespace fs = std::filesystem;

// A store of the game's size in a folder of its own, removed at the end.
class StoreFolder {
 public:
  StoreFolder() {
    m_Dir = fs::temp_directory_path() / ("pf-bench-store-" + std::to_string(::getpid()));
    fs::create_directories(m_Dir);
    SetErrorConsoleOutput(false);
  }
  ~StoreFolder() {
    std::error_code ec;
    fs::remove_all(m_Dir, ec);
  }
  std::string StorePath() const { return (m_Dir / "save.db").string(); }

 private:
  fs::path m_Dir;
};

void Fill(SqliteKeyValueStore& store) {
  store.Set("levelKey", 5);
  store.Set("highScoreKey", 90);
  for (int i = 1; i <= 12; ++i) store.Set("stars-" + std::to_string(i), 3);
  store.Flush();
}

void BM_SaveFree(benchmark::State& state) {
  StoreFolder folder;
  SqliteKeyValueStore store(folder.StorePath());
  Fill(store);
  int level = 6;
  for (auto _ : state) {
    store.Set("levelKey", level++);
    store.Flush();
  }
}
BENCHMARK(BM_SaveFree)->Unit(benchmark::kMillisecond);

// Another connection holds the write lock for the whole benchmark.
void BM_SaveWhileHeld(benchmark::State& state) {
  StoreFolder folder;
  SqliteKeyValueStore store(folder.StorePath());
  Fill(store);
  sqlite3* holder = nullptr;
  sqlite3_open(folder.StorePath().c_str(), &holder);
  sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  int level = 6;
  for (auto _ : state) {
    store.Set("levelKey", level++);
    store.Flush();
    store.RetryIfDue();  // what the frame's end does
  }
  if (!store.HeldByAnother()) state.SkipWithError("the store was not held");
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
}
BENCHMARK(BM_SaveWhileHeld)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pf::bench

BENCHMARK_MAIN();
