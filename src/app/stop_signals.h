#pragma once
// SIGINT and SIGTERM end a run as a closed window does: the frame in
// progress is finished, the loops stop, the saves are flushed and the
// program exits 0. A second signal stops it at once, with 128 + the signal
// (130 for SIGINT, 143 for SIGTERM).

namespace pf {

void InstallStopSignals();
// The signal that asked the run to stop, 0 while none has.
int StopSignal();
inline bool StopSignalled() { return StopSignal() != 0; }
// For tests: as if no signal had come.
void ForgetStopSignal();

}  // namespace pf
