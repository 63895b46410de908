#pragma once
// The real program run as a child process, for tests of what only a whole
// process shows: signals, two games at once, files the system refuses.
// Its stdout and stderr are gathered together while it runs.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pf::test {

struct ProgramSetup {
  // As root, the override of file permissions is taken out of the child's
  // reach, so a write-protected folder binds it as it binds a player.
  bool honourPermissions = false;
  // Bytes any file the child writes may reach (RLIMIT_FSIZE), as a full disk
  // allows; negative: no limit. Writes past it fail with EFBIG.
  long long fileSizeLimit = -1;
  // Bytes of address space the child may map (RLIMIT_AS), as a machine short
  // of memory allows; negative: no limit.
  long long addressSpaceLimit = -1;
  // Environment changes: a value sets the variable, nullopt removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
};

struct ProgramEnd {
  bool exited = false;    // ended by exit (else by a signal, or still running at the time limit)
  int code = -1;          // the exit code
  int signal = 0;         // the signal that ended it
  bool timedOut = false;  // killed because it ran past the time limit
  double seconds = 0;     // from start to end
  std::string output;     // stdout and stderr
};

class ProgramRun {
 public:
  ProgramRun(const std::vector<std::string>& args, const ProgramSetup& setup = {});
  ~ProgramRun();  // kills the child if it still runs
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  pid_t Pid() const { return m_Pid; }
  void Signal(int signal);
  // Whether the child has ended (it is collected by Wait).
  bool Ended() const;
  // What it printed so far.
  std::string OutputSoFar();
  // Waits up to `limit` for the output to contain `text`; false if it did not.
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit);
  // Waits up to `limit` for the file at `path` to contain `text` (the
  // analytics line of a level's start, say: it is written at once, while
  // the console's lines may wait in a buffer); false if it did not, or the
  // child ended first.
  bool WaitForFileText(const std::string& path, const std::string& text, std::chrono::milliseconds limit);
  // Waits until the run has started its first level in `dataDir`.
  bool WaitForFirstLevel(const std::string& dataDir);
  // Waits for the end; past `limit` the child is killed and timedOut set.
  ProgramEnd Wait(std::chrono::milliseconds limit = std::chrono::seconds(60));

 private:
  struct Shared;
  pid_t m_Pid = -1;
  std::chrono::steady_clock::time_point m_Started;
  std::shared_ptr<Shared> m_Shared;
  std::thread m_Reader;
  bool m_Waited = false;
};

// Runs the program to its end.
ProgramEnd RunProgramToEnd(const std::vector<std::string>& args, const ProgramSetup& setup = {},
                           std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace pf::test
