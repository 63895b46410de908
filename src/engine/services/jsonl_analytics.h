#pragma once
// The desktop analytics client: every event becomes one JSON object on its
// own line of a file (JSON Lines), appended and flushed at once:
//   {"event":"initialize","seq":1,"time":"2024-05-01T09:30:00.125Z"}
//   {"event":"progression","status":"Start","name":"Level 1","seq":2,"time":"..."}
//   {"event":"progression","status":"Complete","name":"Scene1","score":104,"seq":3,"time":"..."}
// "score" is present only when the event carries one; "seq" counts the lines
// of this run from 1; "time" is UTC. Events are also kept in memory.

#include <cstdint>
#include <string>
#include <vector>

#include "core/services/services.h"
#include "engine/services/append_log_file.h"

namespace pf {

class JsonlAnalytics final : public AnalyticsBackend {
 public:
  // An empty path keeps events in memory only.
  explicit JsonlAnalytics(std::string path) : m_File(std::move(path)) {}

  void Initialize() override;  // later calls do nothing
  void Record(const AnalyticsEvent& e) override;

  bool Initialized() const { return m_Initialized; }
  const std::vector<AnalyticsEvent>& Events() const { return m_Events; }
  void Close() { m_File.Close(); }

  // The line written for an event (no newline); public for tests and tools.
  static std::string FormatProgression(const AnalyticsEvent& e, int64_t seq, const std::string& time);

 private:
  AppendLogFile m_File;
  bool m_Initialized = false;
  int64_t m_Seq = 0;
  std::vector<AnalyticsEvent> m_Events;
};

// UTC now as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string UtcTimestamp();

}  // namespace pf
