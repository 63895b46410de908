#pragma once
// The desktop haptics back end: a desktop has no actuator, so each request is
// recorded (pattern, frame, game and real time) and appended to a log file,
// one line per request: "<frame> <game time> <real time> <Pattern>".

#include <cstdint>
#include <string>
#include <vector>

#include "core/services/services.h"
#include "engine/services/append_log_file.h"

namespace pf {

struct HapticRequest {
  HapticPattern pattern = HapticPattern::None;
  int64_t frame = 0;
  double time = 0;      // game (scaled) seconds
  double realTime = 0;  // real seconds
};

class HapticsRecorder final : public HapticsBackend {
 public:
  // An empty path keeps requests in memory only.
  explicit HapticsRecorder(std::string path);

  void Play(HapticPattern p) override;

  const std::vector<HapticRequest>& Requests() const { return m_Requests; }
  void Close() { m_File.Close(); }

 private:
  AppendLogFile m_File;
  std::vector<HapticRequest> m_Requests;
};

}  // namespace pf
