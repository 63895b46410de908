/*
 * Gives tests the contents of files and folders to assert on, and collects error lines through a
 * sink registered for the lifetime of an ErrorCapture.
 */
#include "engine/services/service_test_support.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/log.h"

namespace pf::test {
namespace fs = std::filesystem;

// A file that cannot be opened yields an empty list, just as an empty file does.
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
    // Searching back from position 0 can match only at the start of the name.
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  // Names come in directory iteration order, which is unspecified.
  return names;
}

ErrorCapture::ErrorCapture() {
  SetErrorConsoleOutput(false);
  m_Id = AddErrorSink([this](const std::string& line) { m_Lines.push_back(line); });
}

ErrorCapture::~ErrorCapture() {
  // The sink holds `this`, so it must go before m_Lines is destroyed.
  RemoveErrorSink(m_Id);
  SetErrorConsoleOutput(true);
}

bool ErrorCapture::Contains(const std::string& text) const {
  for (auto& l : m_Lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace pf::test
