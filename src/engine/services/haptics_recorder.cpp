/*
 * Passes each request to the browser's vibration, stamps it with the current frame and times, then
 * keeps it in memory and appends it to the log.
 */
#include "engine/services/haptics_recorder.h"

#include <cstdio>

#include "core/time.h"
#include "engine/services/browser_seams.h"

namespace pf {

HapticsRecorder::HapticsRecorder(std::string path) : m_File(std::move(path)) { m_Requests.reserve(256); }

void HapticsRecorder::Play(HapticPattern p) {
  VibrateInBrowser(p);
  HapticRequest r{p, Time::FrameCount(), Time::GameTime(), Time::RealTime()};
  m_Requests.push_back(r);
  char line[96];
  int n = std::snprintf(line, sizeof line, "%lld %.4f %.4f %s", static_cast<long long>(r.frame), r.time,
                        r.realTime, HapticPatternName(p));
  // snprintf returns the untruncated length: 120 would be cut to the 95 characters the buffer
  // holds.
  if (n > 0)
    m_File.AppendLine(std::string_view(line, static_cast<size_t>(n) < sizeof line ? n : sizeof line - 1));
}

}  // namespace pf
