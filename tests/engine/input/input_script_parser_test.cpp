/*
 * Checks the text form of input scripts: ParseInputScript turns lines of frame number, event and
 * arguments into a list of events, and LoadInputScript does the same for a file. Both return an
 * InputScriptParse, whose ok flag tells whether the script was accepted and whose error otherwise
 * holds the message. Good input is checked event by event, and bad input by its whole message from
 * a table. The file test works in a temporary folder and also tries paths that must be refused
 * before any parsing.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/input/scripted_input.h"

namespace pf {
namespace {

TEST(InputScriptParser, ReadsEveryEventKindSkippingCommentsAndBlankLines) {
  // Mixes what the parser has to tolerate: leading spaces, a tab as separator, a CRLF ending, a
  // trailing comment and a last line without newline. Frames 130 and 200 occur twice, so frame
  // numbers may repeat, though they may not fall.
  const char* text =
      "# a tap and a drag\n"
      "\n"
      "120 down 540 960\n"
      "   125\tup   \r\n"
      "130 move 500.5 -2   # past the bottom edge\n"
      "130 up 10 20\n"
      "200 key 3\n"
      "200 key Keypad3\n"
      "201 key r";  // no newline at the end
  InputScriptParse p = ParseInputScript(text, "input.txt");
  ASSERT_TRUE(p.ok) << p.error;
  const auto& e = p.script.Events();
  ASSERT_EQ(e.size(), 7u);

  EXPECT_EQ(e[0].frame, 120);
  EXPECT_EQ(e[0].kind, ScriptedEventKind::Down);
  EXPECT_EQ(e[0].position, Vec2(540, 960));

  EXPECT_EQ(e[1].frame, 125);
  EXPECT_EQ(e[1].kind, ScriptedEventKind::Up);
  // A bare up carries no position, and hasPosition is how a reader of the event tells it from one
  // that does, like the second up at frame 130.
  EXPECT_FALSE(e[1].hasPosition);

  EXPECT_EQ(e[2].kind, ScriptedEventKind::Move);
  EXPECT_EQ(e[2].position, Vec2(500.5f, -2));

  EXPECT_EQ(e[3].kind, ScriptedEventKind::Up);
  EXPECT_TRUE(e[3].hasPosition);
  EXPECT_EQ(e[3].position, Vec2(10, 20));

  EXPECT_EQ(e[4].kind, ScriptedEventKind::Key);
  EXPECT_EQ(e[4].key, Key::Alpha3);
  EXPECT_EQ(e[5].key, Key::Keypad3);
  EXPECT_EQ(e[6].key, Key::R);
  EXPECT_EQ(e[6].frame, 201);
}

TEST(InputScriptParser, EmptyOrCommentOnlyScriptIsValidAndEmpty) {
  for (const char* text : {"", "\n\n", "# nothing\n   \n# at all"}) {
    InputScriptParse p = ParseInputScript(text, "empty.txt");
    EXPECT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.script.Events().empty());
  }
}

struct BadScript {
  // A std::string and not a C string, because some rows contain a NUL byte and pass an explicit
  // length to keep what follows it.
  std::string text;
  std::string error;  // the whole message
};

const BadScript kBadScripts[] = {
    {"10 down 1 2\n\n# ok so far\n20 down 5\n", "input.txt:4: expected 'down x y', got '20 down 5'"},
    {"down 1 2\n", "input.txt:1: expected a frame number (0 or more) first, got 'down'"},
    {"-3 down 1 2\n", "input.txt:1: expected a frame number (0 or more) first, got '-3'"},
    {"1.5 up\n", "input.txt:1: expected a frame number (0 or more) first, got '1.5'"},
    {"7\n", "input.txt:1: expected an event after the frame number, got '7'"},
    {"7 jump 1 2\n", "input.txt:1: unknown event 'jump' (expected down, up, move or key), got '7 jump 1 2'"},
    {"7 DOWN 1 2\n", "input.txt:1: unknown event 'DOWN' (expected down, up, move or key), got '7 DOWN 1 2'"},
    {"1 move 3 x\n", "input.txt:1: expected 'move x y', got '1 move 3 x'"},
    {"1 move 3 4 5\n", "input.txt:1: expected 'move x y', got '1 move 3 4 5'"},
    {"1 down nan 4\n", "input.txt:1: expected 'down x y', got '1 down nan 4'"},
    {"1 down inf 4\n", "input.txt:1: expected 'down x y', got '1 down inf 4'"},
    {"1 up 3\n", "input.txt:1: expected 'up' or 'up x y', got '1 up 3'"},
    {"1 key\n", "input.txt:1: expected 'key NAME', got '1 key'"},
    {"1 key 3 4\n", "input.txt:1: expected 'key NAME', got '1 key 3 4'"},
    {"1 key Banana\n", "input.txt:1: unknown key 'Banana'"},
    {"5 up\n9 up\n8 up\n", "input.txt:3: frame 8 comes after frame 9 (events must be in frame order)"},
    {"99999999999999999999 up\n",
     "input.txt:1: expected a frame number (0 or more) first, got '99999999999999999999'"},
    // What the file holds is quoted as a short excerpt on one line: a long
    // line is cut, control bytes (a NUL above all) are escaped.
    {"1 down 1 " + std::string(5000, 'x') + "\n",
     "input.txt:1: expected 'down x y', got '1 down 1 " + std::string(51, 'x') + "... (5009 bytes)'"},
    {std::string(3000, '7') + " up\n", "input.txt:1: expected a frame number (0 or more) first, got '" +
                                           std::string(60, '7') + "... (3000 bytes)'"},
    {std::string("1 key 3\0 evil\n", 14), "input.txt:1: expected 'key NAME', got '1 key 3\\0 evil'"},
    {std::string("1 key 3\0\n", 9), "input.txt:1: unknown key '3\\0'"},
    {"1 wiggle\x1b[31m 2\r\n",
     "input.txt:1: unknown event 'wiggle\\x1b[31m' (expected down, up, move or key), got "
     "'1 wiggle\\x1b[31m 2'"},
    {"1 up\t\x01\n", "input.txt:1: expected 'up' or 'up x y', got '1 up\\t\\x01'"},
};

class BadInputScript : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadInputScript, IsRefusedWithTheLineNumber) {
  InputScriptParse p = ParseInputScript(GetParam().text, "input.txt");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, GetParam().error);
  // This holds even where earlier lines were valid, such as "10 down 1 2" in the first row: events
  // read before the error are dropped too.
  EXPECT_TRUE(p.script.Events().empty()) << "a refused script drives nothing";
}

INSTANTIATE_TEST_SUITE_P(Lines, BadInputScript, ::testing::ValuesIn(kBadScripts));

TEST(InputScriptParser, LoadsAFileAndNamesItInErrors) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the six X's in place, so it needs a writable buffer, and folder holds the
  // real path afterwards.
  std::string folder = (fs::temp_directory_path() / "pf-input-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  auto write = [&](const char* name, const char* text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader gets its path.
    std::ofstream(folder + "/" + name) << text;
    return folder + "/" + name;
  };
  InputScriptParse good = LoadInputScript(write("good.txt", "0 down 1 1\n1 up\n"));
  ASSERT_TRUE(good.ok) << good.error;
  EXPECT_EQ(good.script.Events().size(), 2u);

  InputScriptParse bad = LoadInputScript(write("bad.txt", "0 down 1 1\n1 wiggle\n"));
  EXPECT_FALSE(bad.ok);
  // With start 0, rfind can match only at the beginning, so this is a prefix test: path and line
  // number must come first, and the rest of the message is left open.
  EXPECT_EQ(bad.error.rfind(folder + "/bad.txt:2: unknown event 'wiggle'", 0), 0u) << bad.error;

  InputScriptParse missing = LoadInputScript(folder + "/missing.txt");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("missing.txt"), std::string::npos);

  // A folder opens like a file on Linux but reads as nothing: it must not
  // pass for an empty script.
  fs::create_directory(folder + "/replays");
  InputScriptParse folderGiven = LoadInputScript(folder + "/replays");
  EXPECT_FALSE(folderGiven.ok);
  EXPECT_EQ(folderGiven.error, folder + "/replays: cannot read the input script: a folder");

  // A FIFO would block the game in open; it is refused at once.
  ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);
  InputScriptParse fifo = LoadInputScript(folder + "/pipe");
  EXPECT_FALSE(fifo.ok);
  EXPECT_NE(fifo.error.find("not a regular file"), std::string::npos) << fifo.error;

  // A script of gigabytes (sparse here) is refused before it is read.
  fs::resize_file(write("huge.txt", "0 down 1 1\n"), uintmax_t{1} << 30);
  // The file now has 1 GiB, and its valid first line does not save it.
  InputScriptParse huge = LoadInputScript(folder + "/huge.txt");
  EXPECT_FALSE(huge.ok);
  EXPECT_NE(huge.error.find("above the limit"), std::string::npos) << huge.error;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace pf
