// A FIFO, a socket, a device or a folder where the game expects a regular
// file (a scene, the analytics or haptics log) is refused with a message
// saying what it is; nothing blocks in open(2).

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/render/capture.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/regular_file.h"
#include "engine/services/append_log_file.h"
#include "engine/services/sqlite_key_value_store.h"
#include "service_test_support.h"

namespace pf::test {
namespace {
namespace fs = std::filesystem;

// Puts FIFOs, sockets, devices, folders and dangling links where the game expects regular files,
// and checks that readers and writers refuse them with the right reason and without hanging.
// MakeOddFile builds the odd entry in a temporary folder; the tests then run the asset database,
// the append logs, the whole-file writers or the save store against that path. TypeAt, taken
// before and after, shows that the entry was not replaced. A socket case hands back an open
// descriptor, which the test closes once its checks are done. Plain tests at the end of each group
// cover ordinary files and folders.
enum class Kind { Fifo, Socket, Device, Folder, DeviceNode, DanglingLink };

struct FileTypeCase {
  const char* name;
  Kind kind;
  const char* why;  // what the message says the path is
};

// Puts a non-regular file of `kind` at `path`; returns the socket to close (or -1).
int MakeOddFile(Kind kind, const std::string& path) {
  switch (kind) {
    case Kind::Fifo:
      // A plain open of a FIFO waits until something opens the other end, and nothing here does;
      // this is the case that would hang a careless reader or writer.
      EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
      return -1;
    case Kind::Socket: {
      int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      // sun_path is a short fixed array, and snprintf would silently cut a longer path and bind
      // the socket somewhere else. The strict comparison leaves room for the terminating null.
      EXPECT_LT(path.size(), sizeof addr.sun_path);
      std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
      // It is bind that creates the entry in the file system; the descriptor goes back to the
      // caller, who has to close it.
      EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
      return s;
    }
    case Kind::Device:
      // Reached through a link, so the check has to follow links to see a device. Reading it would
      // never come to an end.
      fs::create_symlink("/dev/zero", path);
      return -1;
    case Kind::Folder:
      fs::create_directories(path);
      return -1;
    case Kind::DeviceNode:
      // A device node of the test's own (the null device's numbers) in its
      // own folder: replacing it would show, and no system file is at stake.
      EXPECT_EQ(::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)), 0) << "the tests run as root";
      return -1;
    case Kind::DanglingLink:
      // The target is never created. The link itself still exists, so code that only asks whether
      // the path exists would take the place for free.
      fs::create_symlink(path + ".nowhere", path);
      return -1;
  }
  return -1;
}

// The file type at `path`, without following a link.
fs::file_type TypeAt(const std::string& path) { return fs::symlink_status(path).type(); }

class FileTypes : public ::testing::TestWithParam<FileTypeCase> {
 protected:
  TempFolder m_Temp;
};

TEST_P(FileTypes, AreRefusedAsScenesAndLogsWithoutBlocking) {
  const FileTypeCase& c = GetParam();
  fs::create_directories(m_Temp / "assets/scenes");
  // The database gets a project file of its own, and the odd entry is the only scene in the
  // folder.
  fs::copy_file(fs::path(PF_TEST_ASSETS) / "project.json", m_Temp / "assets/project.json");
  int sock = MakeOddFile(c.kind, m_Temp / "assets/scenes/Odd.json");

  std::string expected = "scenes/Odd.json: cannot read the file: " + std::string(c.why);
  AssetDatabase db(m_Temp / "assets");
  AssetErrors errors;
  EXPECT_EQ(db.GetScene("Odd", errors), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().Text().find(expected), std::string::npos) << errors.front().Text();

  if (c.kind != Kind::Folder) {
    // A new database, so the validator has to meet the file itself and cannot lean on anything the
    // failed GetScene left behind.
    AssetDatabase fresh(m_Temp / "assets");
    std::string all;
    for (const AssetError& e : fresh.ValidateAll()) all += e.Text() + "\n";
    EXPECT_NE(all.find(expected), std::string::npos) << "the validator reports it too:\n" << all;
  }

  for (const char* log : {"analytics.jsonl", "haptics.log"}) {
    int logSock = MakeOddFile(c.kind, m_Temp / log);
    // Must exist before the log file object, so that an error reported as early as its constructor
    // is caught too.
    ErrorCapture capture;
    AppendLogFile file(m_Temp / log);
    file.AppendLine("{\"event\": \"x\"}");
    // The second line meets the same obstacle, yet the error count below stays at one.
    file.AppendLine("{\"event\": \"y\"}");
    EXPECT_TRUE(capture.Contains("cannot open " + (m_Temp / log) + " for appending: " + c.why)) << log;
    EXPECT_EQ(capture.Lines().size(), 1u) << "said once";
    if (logSock >= 0) ::close(logSock);
  }
  if (sock >= 0) ::close(sock);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileTypes,
    ::testing::Values(FileTypeCase{"fifo", Kind::Fifo, "not a regular file (a FIFO)"},
                      FileTypeCase{"socket", Kind::Socket, "not a regular file (a socket)"},
                      FileTypeCase{"device", Kind::Device, "not a regular file (a device)"},
                      FileTypeCase{"folder", Kind::Folder, "a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every file the game writes whole (report, capture, balance page, input
// script, icon, screenshot) goes through one check: what is not a regular
// file is refused at once, left as it is, and never renamed over.
struct OutputCase {
  const char* name;
  Kind kind;
  const char* why;
};

class OutputFileTypes : public ::testing::TestWithParam<OutputCase> {
 protected:
  TempFolder m_Temp;
};

TEST_P(OutputFileTypes, AreRefusedLeftAsTheyAreAndNeverReplaced) {
  const OutputCase& c = GetParam();
  const std::string target = m_Temp / "out.bin";
  int sock = MakeOddFile(c.kind, target);
  // Read without following links, so a dangling link counts as a link here and would show up as
  // changed if a regular file took its place.
  const fs::file_type before = TypeAt(target);

  // Returns the bare reason; the writers below have to give the same one, each in its own way.
  EXPECT_EQ(OutputPathTrouble(target), c.why);
  auto started = std::chrono::steady_clock::now();
  std::string why;
  // This writer reports failure by returning false and filling `why`, while WriteAllBytes throws
  // and puts the path in front of the reason.
  EXPECT_FALSE(ReplaceFileContents(target, "new bytes", why));
  EXPECT_EQ(why, c.why);
  try {
    WriteAllBytes(target, {1, 2, 3});
    // Records a failure without throwing, so the catch below sees only exceptions from
    // WriteAllBytes.
    ADD_FAILURE() << "WriteAllBytes wrote over " << c.name;
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "could not write " + target + ": " + c.why);
  }
  // The limit covers both write attempts together.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "nothing blocks";
  EXPECT_EQ(TypeAt(target), before) << "left as it was";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_Temp.Path())) names.push_back(entry.path().filename());
  // The single entry is the odd file itself; a temporary file left behind by a refused write would
  // make it two.
  EXPECT_EQ(names.size(), 1u) << "no file was left beside it";
  if (sock >= 0) ::close(sock);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputFileTypes,
    ::testing::Values(OutputCase{"fifo", Kind::Fifo, "not a regular file (a FIFO)"},
                      OutputCase{"socket", Kind::Socket, "not a regular file (a socket)"},
                      OutputCase{"device_node", Kind::DeviceNode, "not a regular file (a device)"},
                      OutputCase{"folder", Kind::Folder, "a folder"},
                      OutputCase{"link_to_nothing", Kind::DanglingLink, "a symbolic link to nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputFile, ReplacesAWholeFileAndKeepsALinkPointingAtIt) {
  TempFolder temp;
  std::string why;
  ASSERT_TRUE(ReplaceFileContents(temp / "report.json", "first", why)) << why;
  // The file exists by now, so this covers replacement and not just creation: the result is
  // "second", with nothing left of "first".
  ASSERT_TRUE(ReplaceFileContents(temp / "report.json", "second", why)) << why;
  EXPECT_EQ(ReadFile(temp / "report.json"), "second");
  fs::create_symlink(temp / "report.json", temp / "link.json");
  // Writing through the link must change report.json. Renaming a new file over the link would
  // leave report.json at "second" and turn link.json into a regular file.
  ASSERT_TRUE(ReplaceFileContents(temp / "link.json", "third", why)) << why;
  EXPECT_TRUE(fs::is_symlink(temp / "link.json")) << "the link stays a link";
  EXPECT_EQ(ReadFile(temp / "report.json"), "third");
  // Just report.json and its link remain, so the three writes left no temporary files.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator{}), 2);
}

TEST(OutputFile, AFolderThatCannotTakeItIsSaidBeforeAnythingIsWritten) {
  TempFolder temp;
  // A regular file, used below in the place of a folder.
  test::WriteFile(temp / "file", "x");
  EXPECT_EQ(OutputPathTrouble(temp / "missing/page.md"),
            "its folder " + (temp / "missing") + " does not exist");
  EXPECT_EQ(OutputPathTrouble(temp / "file/page.md"), "its folder " + (temp / "file") + " is not a folder");
  fs::create_directories(temp / "locked");
  // Read and execute without write: the folder can be listed and entered, but no file can be
  // created in it.
  fs::permissions(temp / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  {
    HonourFilePermissions honour;
    // Root is not held back by permission bits, so the check runs only where they take effect.
    if (honour.Honoured()) {
      EXPECT_EQ(OutputPathTrouble(temp / "locked/page.md"),
                "its folder " + (temp / "locked") + " cannot be written (Permission denied)");
    }
  }
  fs::permissions(temp / "locked", fs::perms::owner_all);
  // An empty string means no trouble; the file itself need not exist yet.
  EXPECT_EQ(OutputPathTrouble(temp / "page.md"), "");
}

// A save store, or one of its journal files, that is not a regular file is
// neither opened (a FIFO would block the start) nor moved aside.
TEST_P(FileTypes, InPlaceOfTheSaveStoreAreLeftAloneWithoutBlocking) {
  const FileTypeCase& c = GetParam();
  // The empty suffix puts the odd file in place of the store itself; "-wal" is the name SQLite
  // gives its write-ahead log beside the database, and in that round save.db does not exist.
  for (const char* suffix : {"", "-wal"}) {
    TempFolder temp;
    const std::string store = temp / "save.db";
    int sock = MakeOddFile(c.kind, store + suffix);
    const fs::file_type before = TypeAt(store + suffix);
    ErrorCapture capture;
    auto started = std::chrono::steady_clock::now();
    {
      // The inner block destroys the store before the time and the messages are checked, so
      // closing it is covered as well.
      SqliteKeyValueStore kv(store);
      EXPECT_EQ(kv.CurrentMode(), SqliteKeyValueStore::Mode::Memory);
      kv.Set("levelKey", 4);
      // With nothing on disk to write to, Flush must neither lose the value nor add a second
      // message; the count below would show one.
      kv.Flush();
      EXPECT_EQ(kv.Get("levelKey"), 4) << "values are kept for the run";
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "nothing blocks";
    EXPECT_TRUE(capture.Contains("save store: " + store + suffix + " is " + c.why +
                                 "; it is left as it is and values are kept for this run only"))
        << suffix;
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(TypeAt(store + suffix), before);
    EXPECT_TRUE(FilesStartingWith(temp.Path(), "save.db.unreadable").empty()) << "nothing was moved aside";
    if (sock >= 0) ::close(sock);
  }
}

TEST(RegularFile, ReadsAndAppendsRegularFiles) {
  TempFolder temp;
  std::string why;
  // The file does not exist yet, so opening for append also creates it. The caller owns the
  // descriptor and closes it.
  int fd = OpenRegularFileForAppend(temp / "log.txt", why);
  ASSERT_GE(fd, 0) << why;
  ASSERT_EQ(::write(fd, "ab", 2), 2);
  ::close(fd);
  std::string text;
  ASSERT_TRUE(ReadRegularFile(temp / "log.txt", text, why)) << why;
  EXPECT_EQ(text, "ab");
  // A missing file is an ordinary failure with its own reason, distinct from the odd file types
  // above.
  EXPECT_FALSE(ReadRegularFile(temp / "missing.txt", text, why));
  EXPECT_EQ(why, "no such file");
}

}  // namespace
}  // namespace pf::test
