/*
 * Checks how text of unknown content and length is made fit for one log line. Excerpt runs over a
 * table of texts with byte limits, and QuoteText over a text far longer than kExcerptBytes. The
 * error channel is watched through a sink that collects what ReportError passes on, with control
 * bytes escaped and long text cut.
 */
#include "core/text_excerpt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"

namespace pf {
namespace {

struct ExcerptCase {
  std::string text;
  size_t limit;
  std::string excerpt;
};

TEST(TextExcerpt, EscapesControlBytesAndCutsLongTextAtACharacterBoundary) {
  const ExcerptCase cases[] = {
      {"Cups/TaroBig", 60, "Cups/TaroBig"},
      {std::string("a\0b", 3), 60, "a\\0b"},
      {"line\nforged\r\tend", 60, "line\\nforged\\r\\tend"},
      {"\x1b[31mred\x7f", 60, "\\x1b[31mred\\x7f"},
      {"caf\xc3\xa9", 60, "caf\xc3\xa9"},  // UTF-8 is kept as it is
      {"abcdef", 6, "abcdef"},
      {"abcdefg", 6, "abcdef... (7 bytes)"},
      // The cut would fall inside the two bytes of an e-acute: it goes before.
      {"abcd\xc3\xa9xyz", 5, "abcd... (9 bytes)"},
      // The limit counts bytes of the text, before escaping.
      {std::string(4, '\0') + "tail", 4, "\\0\\0\\0\\0... (8 bytes)"},
  };
  for (const ExcerptCase& c : cases) EXPECT_EQ(Excerpt(c.text, c.limit), c.excerpt) << c.excerpt;
  EXPECT_EQ(QuoteText(std::string(1000000, 'x')),
            "\"" + std::string(kExcerptBytes, 'x') + "... (1000000 bytes)\"");
}

TEST(ErrorChannel, EveryLineReachesItsReadersAsOneShortLine) {
  SetErrorConsoleOutput(false);
  std::vector<std::string> lines;
  // The sink holds a reference to the local vector, so it is removed before the test ends.
  int sink = AddErrorSink([&](const std::string& line) { lines.push_back(line); });
  // The length is given because a plain literal would end at its zero byte.
  ReportError(std::string("unknown tag 'Cup\0s'\nerror: forged", 33));
  ReportError("plain line");
  ReportError("Physics2D: '" + std::string(10000000, 'n') + "'");
  RemoveErrorSink(sink);
  ClearErrorLines();
  SetErrorConsoleOutput(true);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "unknown tag 'Cup\\0s'\\nerror: forged");
  EXPECT_EQ(lines[1], "plain line");
  EXPECT_LT(lines[2].size(), 4100u);
  // The count is of the whole message: 12 bytes before the name, 10000000 of name and the closing
  // quote.
  EXPECT_NE(lines[2].find("... (10000013 bytes)"), std::string::npos);
}

}  // namespace
}  // namespace pf
