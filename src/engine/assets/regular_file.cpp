#include "engine/assets/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace pf {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "not a regular file (a FIFO)";
  if (S_ISSOCK(mode)) return "not a regular file (a socket)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file (a device)";
  return "not a regular file";
}

// O_NONBLOCK keeps open(2) from waiting for a writer on a FIFO; the type is
// checked on the opened descriptor, so a file swapped in between cannot slip
// through; reads then run in blocking mode on what is known to be a file.
int OpenChecked(const std::string& path, int flags, std::string& why) {
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    // A folder (EISDIR), or a FIFO without a reader or a socket (ENXIO) when
    // writing: say what the path is rather than the errno text.
    int err = errno;
    struct stat st {};
    if (err != ENOENT && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      why = KindOf(st.st_mode);
    else
      why = err == ENOENT ? "no such file" : std::strerror(err);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    why = KindOf(st.st_mode);
    ::close(fd);
    return -1;
  }
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

std::string TooLarge(size_t bytes, size_t maxBytes) {
  return "the file is " + std::to_string(bytes) + " bytes, above the limit of " + std::to_string(maxBytes);
}

template <class Buffer>
bool ReadAll(const std::string& path, Buffer& out, std::string& why, size_t maxBytes) {
  out.clear();
  int fd = OpenChecked(path, O_RDONLY, why);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && static_cast<uintmax_t>(st.st_size) > maxBytes) {
    why = TooLarge(static_cast<size_t>(st.st_size), maxBytes);
    ::close(fd);
    return false;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > maxBytes) {  // it grew while being read
      why = TooLarge(out.size() + static_cast<size_t>(n), maxBytes);
      out.clear();
      ::close(fd);
      return false;
    }
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return true;
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::string& out, std::string& why, size_t maxBytes) {
  return ReadAll(path, out, why, maxBytes);
}

bool ReadRegularFile(const std::string& path, std::vector<unsigned char>& out, std::string& why,
                     size_t maxBytes) {
  return ReadAll(path, out, why, maxBytes);
}

int OpenRegularFileForAppend(const std::string& path, std::string& why) {
  return OpenChecked(path, O_WRONLY | O_APPEND | O_CREAT, why);
}

}  // namespace pf
