#pragma once
// Small helpers for the service tests: line reads, file listings and a
// capture of the error channel (the temporary folder and whole-file reads and
// writes are the harness's).

#include <filesystem>
#include <string>
#include <vector>

#include "harness/temp_folder.h"

namespace pf::test {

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

namespace pf::test {

// While alive, file permission bits bind this process as they bind a player:
// a root test process sets its override of them aside (and takes it back
// after). Honoured() is false when that cannot be done, and the test skips.
class HonourFilePermissions {
 public:
  HonourFilePermissions();
  ~HonourFilePermissions();
  HonourFilePermissions(const HonourFilePermissions&) = delete;
  HonourFilePermissions& operator=(const HonourFilePermissions&) = delete;
  bool Honoured() const { return m_Honoured; }

 private:
  bool m_Honoured = false;
  bool m_Dropped = false;
};

// While alive, SQLite's default file layer is one whose writes fail with a
// full disk once Fill() is called (reads still work), as a phone whose
// storage ran out would.
class FullDiskSimulation {
 public:
  FullDiskSimulation();
  ~FullDiskSimulation();
  FullDiskSimulation(const FullDiskSimulation&) = delete;
  FullDiskSimulation& operator=(const FullDiskSimulation&) = delete;
  void Fill();
  // Writes the file layer refused since Fill().
  int RefusedWrites() const;
};

}  // namespace pf::test
