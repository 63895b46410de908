// A FIFO, a socket, a device or a folder where the game expects a regular
// file (a scene, the analytics or haptics log) is refused with a message
// saying what it is; nothing blocks in open(2).

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/regular_file.h"
#include "engine/services/append_log_file.h"
#include "service_test_support.h"

namespace pf::test {
namespace {
namespace fs = std::filesystem;

enum class Kind { Fifo, Socket, Device, Folder };

struct FileTypeCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  Kind kind;
  const char* why;  // what the message says the path is
};

// Puts a non-regular file of `kind` at `path`; returns the socket to close (or -1).
int MakeOddFile(Kind kind, const std::string& path) {
  // Uses EXPECT rather than ASSERT, because the fatal form can only return from a function without
  // a result.
  switch (kind) {
    case Kind::Fifo:
      EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
      return -1;
    case Kind::Socket: {
      int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      // A socket address holds only a short path. The copy below would cut a longer one, and the
      // socket would then appear under another name.
      EXPECT_LT(path.size(), sizeof addr.sun_path);
      std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
      // bind is what creates the socket's file at the path.
      EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
      return s;
    }
    case Kind::Device:
      // Making a device node takes special rights, so a link to an existing device is used
      // instead. The type check therefore has to look at the link's target.
      fs::create_symlink("/dev/zero", path);
      return -1;
    case Kind::Folder:
      fs::create_directories(path);
      return -1;
  }
  return -1;
}

class FileTypes : public ::testing::TestWithParam<FileTypeCase> {
 protected:
  TempFolder m_Temp;
};

// No process opens the other end of the FIFO, so a plain blocking open would hang the test rather
// than fail it.
TEST_P(FileTypes, AreRefusedAsScenesAndLogsWithoutBlocking) {
  const FileTypeCase& c = GetParam();
  fs::create_directories(m_Temp / "assets/scenes");
  // The asset folder gets a real project file, leaving Odd.json as the entry that is wrong on
  // purpose.
  fs::copy_file(fs::path(PF_TEST_ASSETS) / "project.json", m_Temp / "assets/project.json");
  int sock = MakeOddFile(c.kind, m_Temp / "assets/scenes/Odd.json");

  std::string expected = "scenes/Odd.json: cannot read the file: " + std::string(c.why);
  AssetDatabase db(m_Temp / "assets");
  AssetErrors errors;
  EXPECT_EQ(db.GetScene("Odd", errors), nullptr);
  ASSERT_FALSE(errors.empty());
  // Looks for the expected text inside the first error, so the message may carry more around it.
  EXPECT_NE(errors.front().Text().find(expected), std::string::npos) << errors.front().Text();

  // The validator is asked about FIFOs, sockets and devices only; a folder is not expected in its
  // report.
  if (c.kind != Kind::Folder) {
    // A second database, so the report cannot rest on anything the failed GetScene left in the
    // first.
    AssetDatabase fresh(m_Temp / "assets");
    std::string all;
    for (const AssetError& e : fresh.ValidateAll()) all += e.Text() + "\n";
    EXPECT_NE(all.find(expected), std::string::npos) << "the validator reports it too:\n" << all;
  }

  for (const char* log : {"analytics.jsonl", "haptics.log"}) {
    int logSock = MakeOddFile(c.kind, m_Temp / log);
    // Set up before the log file object, so a message is caught whether it comes from construction
    // or from the first append.
    ErrorCapture capture;
    AppendLogFile file(m_Temp / log);
    file.AppendLine("{\"event\": \"x\"}");
    // The second append meets the same obstacle but must not add a message, hence the count of one
    // below.
    file.AppendLine("{\"event\": \"y\"}");
    EXPECT_TRUE(capture.Contains("cannot open " + (m_Temp / log) + " for appending: " + c.why)) << log;
    EXPECT_EQ(capture.Lines().size(), 1u) << "said once";
    // The socket, if there is one, stays open until the log file has been tried against it.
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

TEST(RegularFile, ReadsAndAppendsRegularFiles) {
  TempFolder temp;
  std::string why;
  // The folder is new, so opening for append must also create the file.
  int fd = OpenRegularFileForAppend(temp / "log.txt", why);
  ASSERT_GE(fd, 0) << why;
  ASSERT_EQ(::write(fd, "ab", 2), 2);
  ::close(fd);
  std::string text;
  ASSERT_TRUE(ReadRegularFile(temp / "log.txt", text, why)) << why;
  EXPECT_EQ(text, "ab");
  // `why` is used again here and must now describe this failure.
  EXPECT_FALSE(ReadRegularFile(temp / "missing.txt", text, why));
  EXPECT_EQ(why, "no such file");
}

}  // namespace
}  // namespace pf::test
