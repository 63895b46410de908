// The real program killed at random moments while it plays and saves. After
// every kill the save store must open whole, hold a level no lower than
// before, and nothing may have been set aside as damaged: a phone that dies
// mid-save never costs the player a level.
//
// Each lane keeps one data folder across its rounds. A round starts the
// headless program with the bot playing from the stored level onwards, so
// every level won is one save (the win button stores the next level), and
// kills it with SIGKILL after a seeded random delay: during start-up, in
// mid-play, or close to the moment the level is won and saved. That moment
// is first measured on a clean run, then tracked: a kill close to it that
// found the level already stored moves the estimate earlier, one that did
// not moves it later, so about half of those kills fall on either side of
// the save whatever the speed of the machine (or of a sanitizer build).
//
// PF_KILL_SEED=N replays the draws of a failed run (the seed is printed).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Two lanes of 50: at least 100 kills, and on two cores the lanes share the
// machine with nothing but each other.
constexpr int kLanes = 2;
constexpr int kRoundsPerLane = 50;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Tail(const std::string& text, size_t bytes = 1500) {
  return text.size() <= bytes ? text : "..." + text.substr(text.size() - bytes);
}

class TempFolder {
 public:
  explicit TempFolder(const std::string& stem) {
    std::random_device rd;
    for (int i = 0; i < 100 && m_Path.empty(); ++i) {
      fs::path p = fs::temp_directory_path() / (stem + "-" + std::to_string(rd()));
      if (fs::create_directory(p)) m_Path = p;
    }
  }
  ~TempFolder() {
    std::error_code ec;
    if (!m_Path.empty()) fs::remove_all(m_Path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& Path() const { return m_Path; }

 private:
  fs::path m_Path;
};

// The program with its output (stdout and stderr) in a file of its own.
// It plays until killed, so it must never outlive this test: it gets SIGKILL
// when the test process goes, even when the test itself is killed (a ctest
// timeout) or aborts before a destructor runs.
class Program {
 public:
  Program(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<std::string> all{PF_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    m_Pid = ::fork();
    if (m_Pid == 0) {
      // Only async-signal-safe calls between fork and exec.
      if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
      int in = ::open("/dev/null", O_RDONLY);
      int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) ::_exit(127);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Program() {
    if (m_Pid > 0) KillAndReap();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Started() const { return m_Pid > 0; }
  // The wait status (see waitpid).
  int KillAndReap() {
    ::kill(m_Pid, SIGKILL);
    return Reap();
  }
  int Reap() {
    int status = 0;
    while (::waitpid(m_Pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_Pid = -1;
    return status;
  }

 private:
  pid_t m_Pid = -1;
};

std::string DescribeStatus(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

// What a copy of the store says. The copy (the file and its write-ahead
// journal) is read, never the original: the next round's program must meet
// the store exactly as the kill left it and recover it by itself.
struct StoreState {
  std::string problem;  // empty when the store is sound
  int level = 0;        // 0: no level stored yet
};

StoreState ReadStoreCopy(const fs::path& dataDir, const fs::path& scratch) {
  StoreState state;
  std::error_code ec;
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch, ec);
  fs::path db = scratch / "save.db";
  if (!fs::exists(dataDir / "save.db", ec)) return state;  // killed before the store was made
  fs::copy_file(dataDir / "save.db", db, ec);
  if (!ec && fs::exists(dataDir / "save.db-wal", ec))
    fs::copy_file(dataDir / "save.db-wal", scratch / "save.db-wal", ec);
  if (ec) {
    state.problem = "cannot be copied: " + ec.message();
    return state;
  }

  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    state.problem = std::string("does not open: ") + (handle ? sqlite3_errmsg(handle) : "out of memory");
    sqlite3_close_v2(handle);
    return state;
  }
  auto rows = [&](const char* sql, std::vector<std::string>& out) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      out.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
  };
  std::vector<std::string> integrity, version, tables, level;
  if (!rows("PRAGMA integrity_check", integrity) || integrity != std::vector<std::string>{"ok"}) {
    state.problem =
        "integrity_check: " + (integrity.empty() ? std::string(sqlite3_errmsg(handle)) : integrity[0]);
  } else if (!rows("PRAGMA user_version", version) ||
             !rows("SELECT count(*) FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'", tables)) {
    state.problem = std::string("cannot read its schema: ") + sqlite3_errmsg(handle);
  } else if (tables == std::vector<std::string>{"0"} && version == std::vector<std::string>{"0"}) {
    // Made but not yet written: the game takes it for a fresh store.
  } else if (version != std::vector<std::string>{"2"}) {
    state.problem = "schema version " + (version.empty() ? std::string("?") : version[0]);
  } else if (!rows("SELECT value FROM store WHERE key = 'levelKey'", level)) {
    state.problem = std::string("cannot read the level: ") + sqlite3_errmsg(handle);
  } else if (!level.empty()) {
    state.level = std::atoi(level[0].c_str());
    if (state.level < 1) state.problem = "stored level " + level[0];
  }
  sqlite3_close_v2(handle);
  return state;
}

// The lines the program wrote about its store, which speak only of trouble.
std::string StoreComplaints(const std::string& output) {
  std::string found;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.find("save store:") != std::string::npos) found += line + "\n";
  return found;
}

std::vector<std::string> BotArgs(const fs::path& dataDir, int fromLevel, int toLevel, uint64_t seed) {
  return {"--headless", "--autoplay",
          "--levels",   std::to_string(fromLevel) + "-" + std::to_string(toLevel),
          "--seed",     std::to_string(seed),
          "--data-dir", dataDir.string()};
}

// When the first level has loaded and when it was won and the next one
// stored, in seconds from the start of a clean run of level 1.
struct Timing {
  double started = 0;
  double saved = 0;
};

struct RoundTally {
  int rounds = 0;
  int advanced = 0;  // rounds killed after at least one save
  int startUp = 0, midPlay = 0, nearSave = 0;
  int finalLevel = 0;
  std::vector<std::string> failures;
};

enum class Moment { StartUp, MidPlay, NearSave };

void RunLane(int lane, uint64_t seed, Timing timing, RoundTally& tally) {
  TempFolder work("pearlfall-kill-test");
  if (work.Path().empty()) {
    tally.failures.push_back("no temporary folder");
    return;
  }
  fs::path dataDir = work.Path() / "data", output = work.Path() / "output.txt";
  std::mt19937_64 rng(seed + static_cast<uint64_t>(lane) * 0x9E3779B97F4A7C15ull);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double saveEstimate = timing.saved;
  int stored = 0;
  for (int round = 0; round < kRoundsPerLane; ++round) {
    std::string where = "lane " + std::to_string(lane) + " round " + std::to_string(round) + ": ";
    double pick = unit(rng);
    Moment moment = pick < 0.2 ? Moment::StartUp : pick < 0.5 ? Moment::MidPlay : Moment::NearSave;
    double delay = moment == Moment::StartUp   ? unit(rng) * timing.started
                   : moment == Moment::MidPlay ? timing.started + unit(rng) * (saveEstimate - timing.started)
                                               : saveEstimate * (0.85 + 0.3 * unit(rng));
    int fromLevel = std::max(stored, 1);
    Program program(BotArgs(dataDir, fromLevel, 9999, rng()), output);
    if (!program.Started()) {
      tally.failures.push_back(where + "the program did not start");
      return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    int status = program.KillAndReap();
    std::string log = ReadText(output);
    ++tally.rounds;
    ++(moment == Moment::StartUp   ? tally.startUp
       : moment == Moment::MidPlay ? tally.midPlay
                                   : tally.nearSave);
    char delayText[32];
    std::snprintf(delayText, sizeof delayText, "%.3f s", delay);
    where += std::string("killed after ") + delayText + " from level " + std::to_string(fromLevel) + ": ";
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      tally.failures.push_back(where + "the program " + DescribeStatus(status) + " before the kill\n" +
                               Tail(log));
      return;
    }
    if (std::string complaints = StoreComplaints(log); !complaints.empty()) {
      tally.failures.push_back(where + "the program reported its store:\n" + complaints);
      return;
    }
    // A kill early in start-up may come before the data folder is made.
    std::error_code noFolder;
    for (const auto& entry : fs::directory_iterator(dataDir, noFolder))
      if (entry.path().filename().string().starts_with("save.db.unreadable")) {
        tally.failures.push_back(where + "the store was kept aside as " + entry.path().filename().string());
        return;
      }
    StoreState state = ReadStoreCopy(dataDir, work.Path() / "copy");
    if (!state.problem.empty()) {
      tally.failures.push_back(where + "the store " + state.problem);
      return;
    }
    if (state.level < stored) {
      tally.failures.push_back(where + "the stored level went back from " + std::to_string(stored) + " to " +
                               std::to_string(state.level));
      return;
    }
    bool advanced = state.level > fromLevel;
    if (advanced) ++tally.advanced;
    if (moment == Moment::NearSave)
      saveEstimate = std::max(saveEstimate * (advanced ? 0.94 : 1.06), timing.started * 1.2);
    stored = state.level;
    if ((round + 1) % 10 == 0) {
      std::printf("lane %d: %d kills, level %d\n", lane, round + 1, stored);
      std::fflush(stdout);
    }
  }

  // The game plays on from what the kills left: a clean run of the stored
  // level stores the next one if the bot won it (it wins nearly always) and
  // keeps the level if it lost.
  int level = std::max(stored, 1);
  Program last(BotArgs(dataDir, level, level, rng()), output);
  int status = last.Reap();
  std::string log = ReadText(output);
  bool won = log.find("won 1 of 1") != std::string::npos;
  StoreState state = ReadStoreCopy(dataDir, work.Path() / "copy");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || (!won && log.find("won 0 of 1") == std::string::npos))
    tally.failures.push_back("lane " + std::to_string(lane) + ": the last clean run " +
                             DescribeStatus(status) + "\n" + Tail(log));
  else if (!state.problem.empty() || state.level != level + (won ? 1 : 0))
    tally.failures.push_back("lane " + std::to_string(lane) + ": after a clean run of level " +
                             std::to_string(level) + (won ? " (won)" : " (lost)") +
                             " the store holds level " + std::to_string(state.level) + " " + state.problem);
  tally.finalLevel = state.level;
}

// The clean run of level 1 that gives the first estimates, read from the
// analytics log as it grows: the level's start is logged as it loads, and
// its completion right before the next level is stored.
std::optional<Timing> MeasureCleanRun(const fs::path& dataDir, const fs::path& output, std::string& why) {
  Clock::time_point start = Clock::now();
  Program program(BotArgs(dataDir, 1, 1, 1), output);
  if (!program.Started()) {
    why = "cannot start " PF_PROGRAM;
    return std::nullopt;
  }
  Timing timing;
  while (timing.saved == 0 && SecondsSince(start) < 60) {
    std::string events = ReadText(dataDir / "analytics.jsonl");
    if (timing.started == 0 && events.find("\"status\":\"Start\"") != std::string::npos)
      timing.started = SecondsSince(start);
    if (events.find("\"status\":\"Complete\"") != std::string::npos) timing.saved = SecondsSince(start);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int status = program.Reap();
  std::string log = ReadText(output);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || log.find("won 1 of 1") == std::string::npos ||
      timing.started <= 0 || timing.saved <= timing.started) {
    why = "the clean run of level 1 " + DescribeStatus(status) + "\n" + Tail(log);
    return std::nullopt;
  }
  return timing;
}

TEST(KillDuringSave, StoreSurvivesKillsOfTheRealProgramAtRandomMoments) {
  uint64_t seed = std::random_device{}();
  if (const char* given = std::getenv("PF_KILL_SEED")) seed = std::strtoull(given, nullptr, 10);
  std::printf("kill test seed: %llu (PF_KILL_SEED=%llu replays it)\n", static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(seed));
  std::fflush(stdout);  // a run stopped by a timeout still shows how far it came
  SCOPED_TRACE("PF_KILL_SEED=" + std::to_string(seed));

  TempFolder calibration("pearlfall-kill-test-clean");
  ASSERT_FALSE(calibration.Path().empty());
  std::string why;
  std::optional<Timing> timing =
      MeasureCleanRun(calibration.Path() / "data", calibration.Path() / "output.txt", why);
  ASSERT_TRUE(timing) << why;
  StoreState clean = ReadStoreCopy(calibration.Path() / "data", calibration.Path() / "copy");
  ASSERT_EQ(clean.problem, "");
  ASSERT_EQ(clean.level, 2) << "a clean win of level 1 stores level 2";
  std::printf("clean run: level 1 loaded after %.3f s, won and saved after %.3f s\n", timing->started,
              timing->saved);
  std::fflush(stdout);

  Clock::time_point start = Clock::now();
  std::vector<RoundTally> tallies(kLanes);
  std::vector<std::thread> lanes;
  for (int lane = 0; lane < kLanes; ++lane)
    lanes.emplace_back(RunLane, lane, seed, *timing, std::ref(tallies[static_cast<size_t>(lane)]));
  for (std::thread& t : lanes) t.join();

  RoundTally total;
  for (const RoundTally& t : tallies) {
    total.rounds += t.rounds;
    total.advanced += t.advanced;
    total.startUp += t.startUp;
    total.midPlay += t.midPlay;
    total.nearSave += t.nearSave;
    total.finalLevel = std::max(total.finalLevel, t.finalLevel);
    for (const std::string& f : t.failures) ADD_FAILURE() << f;
  }
  std::printf(
      "%d kills in %.1f s (%s build; start-up %.3f s, first save %.3f s): %d in start-up, %d mid-play, "
      "%d near a save; %d rounds killed after a save; highest level reached %d\n",
      total.rounds, SecondsSince(start), kSanitized ? "sanitizer" : "plain", timing->started, timing->saved,
      total.startUp, total.midPlay, total.nearSave, total.advanced, total.finalLevel);
  EXPECT_EQ(total.rounds, kLanes * kRoundsPerLane);
  // Kills that all came before the first save would prove nothing.
  EXPECT_GT(total.advanced, 0);
}

}  // namespace
