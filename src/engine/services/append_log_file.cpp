#include "engine/services/append_log_file.h"

#include <stdio_ext.h>
#include <sys/stat.h>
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
        why = std::strerror(errno);
        ::close(fd);
      }
      m_Failed = true;
      ReportError("cannot open " + m_Path + " for appending: " + why);
      return;
    }
  }
  struct stat before {};
  bool sized = ::fstat(::fileno(m_File), &before) == 0;
  bool ok = std::fwrite(line.data(), 1, line.size(), m_File) == line.size() &&
            std::fputc('\n', m_File) != EOF && std::fflush(m_File) == 0;
  if (!ok) {
    int err = errno;
    // A full disk leaves whole lines only: what part of this one reached the
    // file is cut off again.
    __fpurge(m_File);  // closing must not try the rest of the line again
    if (sized && ::ftruncate(::fileno(m_File), before.st_size) != 0) err = errno;
    m_Failed = true;
    ReportError("cannot write to " + m_Path + ": " + std::strerror(err));
    Close();
  }
}

}  // namespace pf
