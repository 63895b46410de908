#include "engine/services/service_test_support.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/log.h"

namespace pf::test {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "pf-services-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  m_Path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(m_Path, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

ErrorCapture::ErrorCapture() {
  SetErrorConsoleOutput(false);
  m_Id = AddErrorSink([this](const std::string& line) { m_Lines.push_back(line); });
}

ErrorCapture::~ErrorCapture() {
  RemoveErrorSink(m_Id);
  SetErrorConsoleOutput(true);
}

bool ErrorCapture::Contains(const std::string& text) const {
  for (auto& l : m_Lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace pf::test
