#pragma once
// Small helpers for the service tests: a temporary folder removed at the end,
// whole-file reads and writes, and a capture of the error channel.

#include <filesystem>
#include <string>
#include <vector>

namespace pf::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return m_Path; }
  std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

 private:
  std::string m_Path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
std::vector<std::string> ReadLines(const std::string& path);
// Files in `folder` whose name starts with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix);

// Records every line reported on the error channel while alive.
class ErrorCapture {
 public:
  ErrorCapture();
  ~ErrorCapture();
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;
  const std::vector<std::string>& Lines() const { return m_Lines; }
  bool Contains(const std::string& text) const;

 private:
  int m_Id;
  std::vector<std::string> m_Lines;
};

}  // namespace pf::test
