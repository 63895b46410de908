#pragma once
// Opening files the game reads or appends to without ever blocking: a FIFO,
// a device or a socket where a scene, a font or a log should be would stop
// the game forever in open(2) or read(2). Every such open is non-blocking
// and refused unless the path names a regular file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

// Reads a whole regular file. On failure `why` says what the path is
// instead ("no such file", "a folder", "not a regular file (a FIFO)", ...).
// A file larger than `maxBytes` is refused before any of it is read.
bool ReadRegularFile(const std::string& path, std::string& out, std::string& why, size_t maxBytes = SIZE_MAX);
bool ReadRegularFile(const std::string& path, std::vector<unsigned char>& out, std::string& why,
                     size_t maxBytes = SIZE_MAX);

// Opens a regular file for appending, creating it (mode 0644) when missing;
// returns a file descriptor in blocking mode, or -1 with `why` filled in.
int OpenRegularFileForAppend(const std::string& path, std::string& why);

}  // namespace pf
