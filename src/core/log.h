#pragma once
// One logger for the game's diagnostic lines, and the engine's error channel.
//
// Game lines are plain concatenations of a literal and a value, booleans as
// "True" and "False":   Log("InitStartTutorial ", flag, ", level over ", s_IsLevelOver);
// Log can be switched off (the game does so when its root starts); the error
// channel cannot: it always reaches stderr and the run report.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/math/color.h"
#include "core/math/quat.h"
#include "core/math/vector.h"

namespace pf {

class SceneObject;
class Component;

enum class LogLevel { Info, Warning, Error };

namespace logging {
// Text forms of values as the game writes them.
inline std::string Text(std::string_view s) { return std::string(s); }
inline std::string Text(const char* s) { return s ? s : ""; }
inline std::string Text(const std::string& s) { return s; }
inline std::string Text(bool b) { return b ? "True" : "False"; }
std::string Text(int v);
std::string Text(long v);
std::string Text(long long v);
std::string Text(unsigned v);
std::string Text(unsigned long v);
std::string Text(float v);
std::string Text(double v);
inline std::string Text(Vec2 v) { return ToString(v); }
inline std::string Text(Vec3 v) { return ToString(v); }
inline std::string Text(Quat q) { return ToString(q); }
inline std::string Text(Color c) { return ToString(c); }
std::string Text(const SceneObject* o);  // "name (SceneObject)", "" when null
std::string Text(const Component* c);    // "name (TypeName)", "" when null

void Write(LogLevel level, std::string line);
bool Enabled();
void SetEnabled(bool enabled);

// Sinks receive every game line that is written while logging is enabled.
using Sink = std::function<void(LogLevel, const std::string&)>;
int AddSink(Sink sink);
void RemoveSink(int id);
void SetConsoleOutput(bool on);  // default on: game lines to stdout
}  // namespace logging

template <class... Parts>
void Log(const Parts&... parts) {
  if (!logging::Enabled()) return;
  std::string line;
  (line += ... += logging::Text(parts));
  logging::Write(LogLevel::Info, std::move(line));
}

template <class... Parts>
void LogWarning(const Parts&... parts) {
  if (!logging::Enabled()) return;
  std::string line;
  (line += ... += logging::Text(parts));
  logging::Write(LogLevel::Warning, std::move(line));
}

// Repeats of one error line folded into one entry with a count, so that an
// error raised every frame (a missing reference in an update) costs one entry,
// not one per frame. Distinct lines past `maxLines` are counted together in
// one last entry.
class ErrorTally {
 public:
  struct Entry {
    std::string line;
    long long count = 0;
  };
  static constexpr size_t kDefaultMaxLines = 500;
  static constexpr const char* kOverflowLine = "(more distinct errors than the report keeps)";
  explicit ErrorTally(size_t maxLines = kDefaultMaxLines) : m_MaxLines(maxLines) {}
  // Counts one occurrence; returns its entry's count after it (1: first seen).
  long long Add(std::string_view line);
  const std::vector<Entry>& Entries() const { return m_Entries; }
  long long Total() const { return m_Total; }
  void Clear();

 private:
  size_t m_MaxLines;
  std::vector<Entry> m_Entries;
  std::unordered_map<std::string, size_t> m_Index;
  long long m_Total = 0;
};

// The engine's error channel: never silenced. The first occurrence of a line
// goes to stderr at once; repeats are counted, and stderr hears of a line
// still repeating when its count reaches 10, 100, 1000, ... and in the
// summary at exit (PrintErrorSummary).
void ReportError(std::string_view message);
// Every distinct line reported, in order of first occurrence (repeats folded).
const std::vector<std::string>& ErrorLines();
const ErrorTally& ErrorCounts();
void ClearErrorLines();
// Writes "error: repeated N times in all: <line>" for each line reported
// more than once (the program calls this at exit).
void PrintErrorSummary();
// Receives every reported error (tests, the run report).
int AddErrorSink(std::function<void(const std::string&)> sink);
void RemoveErrorSink(int id);
void SetErrorConsoleOutput(bool on);

// Records game lines while alive; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& Lines() const { return m_Lines; }
  const std::vector<std::string>& Warnings() const { return m_Warnings; }
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;  // lines equal to text
  void Clear();

 private:
  int m_Id;
  std::vector<std::string> m_Lines;
  std::vector<std::string> m_Warnings;
};

}  // namespace pf
