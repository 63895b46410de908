#pragma once
// Opening files the game reads or appends to without ever blocking: a FIFO,
// a device or a socket where a scene, a font or a log should be would stop
// the game forever in open(2) or read(2). Every such open is non-blocking
// and refused unless the path names a regular file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// Opens (creating when missing, mode 0644) a regular file for reading and
// writing, as OpenRegularFileForAppend does; for lock files.
int OpenRegularFileForUpdate(const std::string& path, std::string& why);

// What keeps `path` from being a regular file or absent, empty when nothing
// does: "not a regular file (a FIFO)", "a folder", ... A symbolic link is
// judged by what it names. Never opens the path, so it never blocks.
std::string NotRegularFile(const std::string& path);

// The one check of every file the game writes whole (reports, captures,
// balance pages, input scripts, screenshots, recorded sound): empty when `path` may be
// written, else why not: it is not a regular file (or absent), or its folder
// is missing, not a folder, or cannot be written by this process.
std::string OutputPathTrouble(const std::string& path);

// Writes `bytes` as the whole new content of `path`: into a fresh file
// beside it, flushed to the disk, then renamed over it, so the path holds
// either the old content or the new one and never half a file (a full disk
// leaves it as it was). Refuses what OutputPathTrouble refuses, and checks
// again just before the rename, so a FIFO or a device is never replaced. A
// symbolic link to a regular file keeps pointing at it: its target is
// replaced. False with `why` filled in on failure; nothing is left behind.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& why);

}  // namespace pf
