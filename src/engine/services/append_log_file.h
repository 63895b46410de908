#pragma once
// A text file that lines are appended to and flushed one by one, so a crash
// loses at most the line being written. Opened on the first line; a file
// that cannot be opened or written is reported once on the error channel and
// the lines are dropped (the caller keeps its own record).

#include <cstdio>
#include <string>
#include <string_view>

namespace pf {

class AppendLogFile {
 public:
  explicit AppendLogFile(std::string path) : m_Path(std::move(path)) {}
  ~AppendLogFile();
  AppendLogFile(const AppendLogFile&) = delete;
  AppendLogFile& operator=(const AppendLogFile&) = delete;

  // Writes `line` and a newline. An empty path writes nothing.
  void AppendLine(std::string_view line);
  void Close();
  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Path;
  std::FILE* m_File = nullptr;
  bool m_Failed = false;
};

}  // namespace pf
