/*
 * Turns analytics events into single-line JSON objects for an append-only log. Initialize and
 * Record draw from one sequence counter, which advances even when the file takes no line.
 */
#include "engine/services/jsonl_analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace pf {
namespace {
// Names come from scenes and code; a name that is not valid UTF-8 is written
// with replacement characters rather than dropping the event.
std::string Dump(const nlohmann::ordered_json& j) {
  // Indent -1 keeps the object on one line, which the one-object-per-line format depends on.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

std::string UtcTimestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  // Taken from the same clock reading as the seconds: 1714555800125 ms leaves 125.
  int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

std::string JsonlAnalytics::FormatProgression(const AnalyticsEvent& e, int64_t seq, const std::string& time) {
  // The ordered type writes keys in the order they are added here.
  nlohmann::ordered_json j;
  j["event"] = "progression";
  j["status"] = ProgressionStatusName(e.status);
  j["name"] = e.name;
  // Tests presence, not value, so a score of 0 is still written.
  if (e.score) j["score"] = *e.score;
  j["seq"] = seq;
  j["time"] = time;
  return Dump(j);
}

void JsonlAnalytics::Initialize() {
  if (m_Initialized) return;
  m_Initialized = true;
  nlohmann::ordered_json j;
  j["event"] = "initialize";
  j["seq"] = ++m_Seq;
  j["time"] = UtcTimestamp();
  m_File.AppendLine(Dump(j));
}

void JsonlAnalytics::Record(const AnalyticsEvent& e) {
  // Kept before the file is tried, so a failed write does not lose the event in memory.
  m_Events.push_back(e);
  m_File.AppendLine(FormatProgression(e, ++m_Seq, UtcTimestamp()));
}

}  // namespace pf
