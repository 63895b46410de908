#include "engine/services/append_log_file.h"

#include <cerrno>
#include <cstring>

#include "core/log.h"

namespace pf {

AppendLogFile::~AppendLogFile() { Close(); }

void AppendLogFile::Close() {
  if (m_File) std::fclose(m_File);
  m_File = nullptr;
}

void AppendLogFile::AppendLine(std::string_view line) {
  if (m_Path.empty() || m_Failed) return;
  if (!m_File) {
    m_File = std::fopen(m_Path.c_str(), "ab");
    if (!m_File) {
      m_Failed = true;
      ReportError("cannot open " + m_Path + " for appending: " + std::strerror(errno));
      return;
    }
  }
  bool ok = std::fwrite(line.data(), 1, line.size(), m_File) == line.size() &&
            std::fputc('\n', m_File) != EOF && std::fflush(m_File) == 0;
  if (!ok) {
    m_Failed = true;
    ReportError("cannot write to " + m_Path + ": " + std::strerror(errno));
    Close();
  }
}

}  // namespace pf
