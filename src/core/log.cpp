#include "core/log.h"

#include <cstdio>
#include <iostream>

#include "core/object/component.h"
#include "core/object/scene_object.h"

namespace pf {
namespace logging {
namespace {
struct State {
  bool enabled = true;
  bool console = true;
  int nextId = 1;
  std::vector<std::pair<int, Sink>> sinks;
};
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
void RemoveSink(int id) {
  auto& v = S().sinks;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].first == id) {
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}
}  // namespace logging

namespace {
struct ErrorState {
  std::vector<std::string> lines;
  std::vector<std::pair<int, std::function<void(const std::string&)>>> sinks;
  int nextId = 1;
  bool console = true;
};
ErrorState& E() {
  static ErrorState e;
  return e;
}
}  // namespace

void ReportError(std::string_view message) {
  ErrorState& e = E();
  e.lines.emplace_back(message);
  if (e.console) std::cerr << "error: " << message << std::endl;
  for (auto& [id, sink] : e.sinks) sink(e.lines.back());
}
const std::vector<std::string>& ErrorLines() { return E().lines; }
void ClearErrorLines() { E().lines.clear(); }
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
