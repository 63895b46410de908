/*
 * Appends lines through a stdio stream that AppendLine opens when none is open. After a plain
 * Close the next line reopens the file, but a failure sets a flag that is not cleared, so later
 * lines return early.
 */
#include "engine/services/append_log_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/log.h"
#include "engine/assets/regular_file.h"

namespace pf {

AppendLogFile::~AppendLogFile() { Close(); }

void AppendLogFile::Close() {
  if (m_File) std::fclose(m_File);
  m_File = nullptr;
}

void AppendLogFile::AppendLine(std::string_view line) {
  if (m_Path.empty() || m_Failed) return;
  if (!m_File) {
    // Only a regular file: a FIFO in its place would block the game in open.
    std::string why;
    int fd = OpenRegularFileForAppend(m_Path, why);
    m_File = fd < 0 ? nullptr : ::fdopen(fd, "ab");
    if (!m_File) {
      if (fd >= 0) {
        // The reason is taken before close, which may overwrite errno.
        why = std::strerror(errno);
        ::close(fd);
      }
      m_Failed = true;
      ReportError("cannot open " + m_Path + " for appending: " + why);
      return;
    }
  }
  // Stops at the first failing call, so errno still describes it below.
  bool ok = std::fwrite(line.data(), 1, line.size(), m_File) == line.size() &&
            std::fputc('\n', m_File) != EOF && std::fflush(m_File) == 0;
  if (!ok) {
    m_Failed = true;
    ReportError("cannot write to " + m_Path + ": " + std::strerror(errno));
    Close();
  }
}

}  // namespace pf
