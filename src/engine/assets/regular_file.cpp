#include "engine/assets/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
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

int OpenRegularFileForUpdate(const std::string& path, std::string& why) {
  return OpenChecked(path, O_RDWR | O_CREAT, why);
}

std::string NotRegularFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      // Absent (its folder is judged on its own), or a symbolic link to nothing (which a write would follow
      // into wherever it points).
      struct stat link {};
      if (::lstat(path.c_str(), &link) != 0) return {};
      if (S_ISLNK(link.st_mode)) return "a symbolic link to nothing";
      // Made by another process between the two looks: judged as it is now.
      return S_ISREG(link.st_mode) ? std::string() : std::string(KindOf(link.st_mode));
    }
    return std::strerror(errno);
  }
  return S_ISREG(st.st_mode) ? std::string() : std::string(KindOf(st.st_mode));
}

namespace {

// The folder a file of `path` goes in ("." for a bare name).
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FolderTrouble(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0)
    return "its folder " + folder +
           (errno == ENOENT ? " does not exist" : std::string(": ") + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return "its folder " + folder + " is not a folder";
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return "its folder " + folder + " cannot be written (" + std::strerror(errno) + ")";
  return {};
}

// Where a write of `path` lands: the target of a symbolic link to a regular
// file (so the link keeps working), else the path itself.
std::string WriteTarget(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool WriteAllTo(int fd, std::string_view bytes, std::string& why) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? std::strerror(errno) : "nothing could be written";
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

std::string OutputPathTrouble(const std::string& path) {
  if (path.empty()) return "an empty name";
  if (std::string kind = NotRegularFile(path); !kind.empty()) return kind;
  return FolderTrouble(FolderOf(WriteTarget(path)));
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& why) {
  why = OutputPathTrouble(path);
  if (!why.empty()) return false;
  const std::string target = WriteTarget(path);
  // A fresh file of its own beside the target (O_EXCL: never one that is
  // already there, whatever it is), so a rename cannot cross file systems.
  static std::atomic<unsigned> s_Serial{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    temp = folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(s_Serial++) +
           ".partial";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno != EEXIST) {
      why = std::strerror(errno);
      return false;
    }
  }
  if (fd < 0) {
    why = "no free name for a file beside it";
    return false;
  }
  bool ok = WriteAllTo(fd, bytes, why);
  if (::close(fd) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  // Checked again at the last moment: what was swapped in meanwhile (a FIFO,
  // a device node) is left alone.
  if (ok) {
    why = NotRegularFile(target);
    ok = why.empty();
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace pf
