/*
 * The handler just records the signal's number, and the run polls it at a point where stopping is
 * convenient.
 */
#include "app/stop_signals.h"

#include <unistd.h>

#include <csignal>

namespace pf {
namespace {

volatile std::sig_atomic_t g_StopSignal = 0;

extern "C" void OnStopSignal(int signal) {
  // Unlike exit, _exit may be called in a signal handler: it runs no atexit handlers.
  if (g_StopSignal != 0) _exit(128 + signal);  // asked twice: at once
  g_StopSignal = signal;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() { return g_StopSignal; }

void ForgetStopSignal() { g_StopSignal = 0; }

}  // namespace pf
