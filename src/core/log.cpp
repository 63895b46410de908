/*
 * Carries two separate message streams, each with its own state, console switch and list of sinks.
 * Game lines pass through logging::Write, which drops them while logging is disabled. Errors pass
 * through ReportError, which cleans the text, folds repeats in an ErrorTally and then informs
 * stderr and the error sinks, whatever the game logger's switch says. LogCapture is a sink on the
 * game stream only, so it records no reported errors.
 */
#include "core/log.h"

#include <cstdio>
#include <iostream>

#include "core/class_state.h"
#include "core/object/component.h"
#include "core/object/scene_object.h"
#include "core/text_excerpt.h"

namespace pf {
namespace {
// Longer error lines are cut: a line that quotes megabytes of a file helps
// nobody.
constexpr size_t kMaxErrorLineBytes = 4000;
}  // namespace

namespace logging {
namespace {
struct State {
  bool enabled = true;
  bool console = true;
  int nextId = 1;
  std::vector<std::pair<int, Sink>> sinks;
};
// Built on first use, so a call made during another file's static initialisation still finds a
// ready state.
State& S() {
  static State s;
  return s;
}
}  // namespace

std::string Text(int v) { return std::to_string(v); }
std::string Text(long v) { return std::to_string(v); }
std::string Text(long long v) { return std::to_string(v); }
std::string Text(unsigned v) { return std::to_string(v); }
std::string Text(unsigned long v) { return std::to_string(v); }
// Seven significant digits hide the noise of binary rounding: 0.1f prints as 0.1, not
// 0.100000001490116.
std::string Text(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}
std::string Text(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}
std::string Text(const SceneObject* o) { return o ? o->TextForm() : std::string(); }
std::string Text(const Component* c) {
  return c ? c->Owner().Name() + " (" + c->GetType().name + ")" : std::string();
}

// The disabled check comes before both outputs, so sinks miss the line too. A sink must not add or
// remove sinks from inside its call, since that would change the vector being walked here.
void Write(LogLevel level, std::string line) {
  State& s = S();
  if (!s.enabled) return;
  if (s.console) {
    if (level == LogLevel::Warning)
      std::cout << "Warning: " << line << '\n';
    else
      std::cout << line << '\n';
  }
  for (auto& [id, sink] : s.sinks) sink(level, line);
}

bool Enabled() { return S().enabled; }
void SetEnabled(bool enabled) { S().enabled = enabled; }
void SetConsoleOutput(bool on) { S().console = on; }

int AddSink(Sink sink) {
  int id = S().nextId++;
  S().sinks.emplace_back(id, std::move(sink));
  return id;
}
// Ids are not reused, so a stale or unknown id removes nothing. The remaining sinks keep their
// order.
void RemoveSink(int id) {
  auto& v = S().sinks;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].first == id) {
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}
}  // namespace logging

// A known line goes on counting in its own entry even when the tally is full; only new lines are
// diverted. With m_MaxLines 3, lines A and B get entries, C creates the overflow entry, and D
// raises that entry's count to 2.
long long ErrorTally::Add(std::string_view line) {
  ++m_Total;
  std::string key(line);
  auto it = m_Index.find(key);
  if (it == m_Index.end()) {
    if (m_Entries.size() + 1 >= m_MaxLines) key = kOverflowLine;  // the last place gathers the rest
    // Look again, because the key may now be the overflow line, which may already have an entry.
    it = m_Index.find(key);
    if (it == m_Index.end()) {
      // The index stores a position rather than a pointer, as the vector may move its entries when
      // it grows. Entries are only removed all at once in Clear, so positions stay valid.
      it = m_Index.emplace(key, m_Entries.size()).first;
      m_Entries.push_back({key, 0});
    }
  }
  return ++m_Entries[it->second].count;
}

void ErrorTally::Clear() {
  m_Entries.clear();
  m_Index.clear();
  m_Total = 0;
}

namespace {
struct ErrorState {
  ErrorTally tally;
  std::vector<std::string> lines;  // the tally's lines, for ErrorLines()
  std::vector<std::pair<int, std::function<void(const std::string&)>>> sinks;
  int nextId = 1;
  bool console = true;
};
ErrorState& E() {
  static ErrorState e;
  return e;
}
// Strips trailing zeros: 100 goes to 10 and then 1, which passes, while 20 stops at 2 and fails.
bool IsPowerOfTen(long long n) {
  while (n >= 10 && n % 10 == 0) n /= 10;
  return n == 1;
}
}  // namespace

void ReportError(std::string_view rawMessage) {
  // One line each, whatever text of a file or an object name it quotes: a
  // control byte could hide the rest of it or forge another line.
  std::string safe;
  std::string_view message = rawMessage;
  bool control = false;
  for (char c : rawMessage) control = control || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  if (control || rawMessage.size() > kMaxErrorLineBytes) {
    safe = Excerpt(rawMessage, kMaxErrorLineBytes);
    message = safe;
  }
  ErrorState& e = E();
  // A grown tally means this report opened a new entry. Copying that entry's own text, not the
  // message, keeps e.lines in step with the tally when the overflow line was added.
  size_t before = e.tally.Entries().size();
  long long count = e.tally.Add(message);
  if (e.tally.Entries().size() != before) e.lines.push_back(e.tally.Entries().back().line);
  if (e.console) {
    if (count == 1)
      std::cerr << "error: " << message << std::endl;
    else if (IsPowerOfTen(count))
      std::cerr << "error (repeated " << count << " times so far): " << message << std::endl;
  }
  std::string line(message);
  // Sinks hear each report, repeats included; only the console output is thinned out.
  for (auto& [id, sink] : e.sinks) sink(line);
}
const std::vector<std::string>& ErrorLines() { return E().lines; }
const ErrorTally& ErrorCounts() { return E().tally; }
// Both must be emptied together, since ReportError adds to lines only when the tally gains an
// entry. Sinks and the console setting are kept.
void ClearErrorLines() {
  E().lines.clear();
  E().tally.Clear();
}
void PrintErrorSummary() {
  for (const ErrorTally::Entry& entry : E().tally.Entries())
    if (entry.count > 1)
      std::cerr << "error: repeated " << entry.count << " times in all: " << entry.line << std::endl;
}
int AddErrorSink(std::function<void(const std::string&)> sink) {
  int id = E().nextId++;
  E().sinks.emplace_back(id, std::move(sink));
  return id;
}
void RemoveErrorSink(int id) {
  auto& v = E().sinks;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].first == id) {
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}
void SetErrorConsoleOutput(bool on) { E().console = on; }

void ReportHandlerException(const char* what) { ReportError(std::string("event handler stopped: ") + what); }

LogCapture::LogCapture() {
  // The sink holds this object's address, so the capture must stay where it is and unregister in
  // its destructor.
  m_Id = logging::AddSink([this](LogLevel level, const std::string& line) {
    if (level == LogLevel::Warning)
      m_Warnings.push_back(line);
    else
      m_Lines.push_back(line);
  });
}
LogCapture::~LogCapture() { logging::RemoveSink(m_Id); }
bool LogCapture::Contains(std::string_view text) const {
  for (auto& l : m_Lines)
    if (l.find(text) != std::string::npos) return true;
  for (auto& l : m_Warnings)
    if (l.find(text) != std::string::npos) return true;
  return false;
}
// Compares whole lines and skips warnings, unlike Contains, which looks for a substring in both
// lists.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (auto& l : m_Lines)
    if (l == text) ++n;
  return n;
}
void LogCapture::Clear() {
  m_Lines.clear();
  m_Warnings.clear();
}

}  // namespace pf

namespace pf {
namespace {
// The game-feel services switch the logger off when the root starts; a
// fresh run finds it on, with no error lines yet.
void ResetLogging() {
  logging::SetEnabled(true);
  ClearErrorLines();
}
}  // namespace
}  // namespace pf
PF_REGISTER_STATE_RESET(Logging, &::pf::ResetLogging)
