/*
 * Runs the program at PF_PROGRAM_PATH as a child process with a chosen environment and resource
 * limits, and reports how it ended. The constructor forks and starts a thread that gathers stdout
 * and stderr from one pipe into a locked string. The waiting methods poll that string or a file
 * while the child lives, and Wait reaps the child once, joins the reader and fills in a
 * ProgramEnd.
 */
#include "program_run.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace pf::test {

// Owned jointly by the run and its reader thread; output is touched only with mutex held.
struct ProgramRun::Shared {
  std::mutex mutex;
  std::string output;
};

ProgramRun::ProgramRun(const std::vector<std::string>& args, const ProgramSetup& setup)
    : m_Started(std::chrono::steady_clock::now()), m_Shared(std::make_shared<Shared>()) {
  // Everything the child needs is made before the fork: another run's reader
  // thread may hold the allocator's lock at that moment.
  std::vector<std::string> envText;
  // Names listed in setup.env are left out here and added back below only if they carry a value.
  // With A=1 inherited, a change of A to 2 gives A=2 alone, and a change without a value removes
  // A.
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool changed = false;
    for (const auto& change : setup.env) changed = changed || change.first == name;
    if (!changed) envText.push_back(entry);
  }
  for (const auto& [name, value] : setup.env)
    if (value) envText.push_back(name + "=" + *value);
  // These pointers aim into the strings of envText, so envText must not change from here until
  // execve.
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = PF_PROGRAM_PATH;
  std::vector<std::string> argText = args;
  std::vector<char*> argv{program.data()};
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit), static_cast<rlim_t>(setup.fileSizeLimit)};
  const rlimit space{static_cast<rlim_t>(setup.addressSpaceLimit),
                     static_cast<rlim_t>(setup.addressSpaceLimit)};

  int pipeEnds[2];
  // Close-on-exec keeps the write end out of programs started by other runs; a copy held there
  // would delay this reader's end of file.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  m_Pid = ::fork();
  if (m_Pid == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);  // dup2 clears close-on-exec on the copies
    ::dup2(pipeEnds[1], STDERR_FILENO);
    // Root passes file permission checks through this capability. Dropping it from the bounding
    // set keeps execve from granting it again.
    if (setup.honourPermissions && ::geteuid() == 0 &&
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0)
      _exit(125);
    if (setup.fileSizeLimit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    if (setup.addressSpaceLimit >= 0 && ::setrlimit(RLIMIT_AS, &space) != 0) _exit(125);
    ::execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  ::close(pipeEnds[1]);
  int readEnd = pipeEnds[0];
  std::shared_ptr<Shared> shared = m_Shared;
  // Reading all the time keeps the child from blocking on a full pipe.
  m_Reader = std::thread([readEnd, shared] {
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(readEnd, buffer, sizeof buffer);
      if (n <= 0) break;
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->output.append(buffer, static_cast<size_t>(n));
    }
    ::close(readEnd);
  });
}

ProgramRun::~ProgramRun() {
  // A zero limit polls once and then kills a child that is still running.
  if (m_Pid > 0 && !m_Waited) Wait(std::chrono::milliseconds(0));
  if (m_Reader.joinable()) m_Reader.join();
}

void ProgramRun::Signal(int signal) {
  // Once reaped, the pid may belong to another process, so no signal goes out.
  if (m_Pid > 0 && !m_Waited) ::kill(m_Pid, signal);
}

std::string ProgramRun::OutputSoFar() {
  std::lock_guard<std::mutex> lock(m_Shared->mutex);
  return m_Shared->output;
}

bool ProgramRun::Ended() const {
  if (m_Pid <= 0 || m_Waited) return true;
  // Zeroed because waitid succeeds under WNOHANG even when the child still runs; si_pid then stays
  // 0.
  siginfo_t info{};
  // WNOWAIT: looked at, left for Wait to collect.
  return ::waitid(P_PID, static_cast<id_t>(m_Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == m_Pid;
}

bool ProgramRun::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (OutputSoFar().find(text) != std::string::npos) return true;
    if (Ended()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A last look catches text that arrived between the search and the child's end.
  return OutputSoFar().find(text) != std::string::npos;
}

bool ProgramRun::WaitForFileText(const std::string& path, const std::string& text,
                                 std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until && !Ended()) {
    // The file is read afresh on each pass; one that doesn't exist yet reads as empty.
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (content.find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool ProgramRun::WaitForFirstLevel(const std::string& dataDir) {
  return WaitForFileText(dataDir + "/analytics.jsonl", "\"Start\"", std::chrono::seconds(30));
}

// Only the first call collects the child; later ones return a default ProgramEnd. An exit with 3
// gives code 3 and signal 0, while a kill at the limit gives timedOut, code -1 and signal 9.
ProgramEnd ProgramRun::Wait(std::chrono::milliseconds limit) {
  ProgramEnd end;
  if (m_Pid <= 0 || m_Waited) return end;
  auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    pid_t done = ::waitpid(m_Pid, &status, WNOHANG);
    if (done == m_Pid) break;
    if (std::chrono::steady_clock::now() >= until) {
      end.timedOut = true;
      ::kill(m_Pid, SIGKILL);
      ::waitpid(m_Pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  m_Waited = true;
  end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Started).count();
  // The join comes before the copy so that the last output is included.
  if (m_Reader.joinable()) m_Reader.join();
  end.output = OutputSoFar();
  end.exited = WIFEXITED(status) && !end.timedOut;
  end.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

ProgramEnd RunProgramToEnd(const std::vector<std::string>& args, const ProgramSetup& setup,
                           std::chrono::milliseconds limit) {
  ProgramRun run(args, setup);
  return run.Wait(limit);
}

}  // namespace pf::test
