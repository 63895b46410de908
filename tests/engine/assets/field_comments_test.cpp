// The component reference takes each field's "About" from the comment at its
// declaration: a comment clang-format wrapped, a declaration over several
// lines or a comment that belongs to something else must not end up on the
// wrong field or be cut short.
#include "engine/assets/field_comments.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pf::test {
namespace {

// Runs header text through ReadFieldComments and checks which comment ends up on which field. The
// result is a map from type to field to comment, filled from a stream, so the headers can be plain
// strings and need not compile. The lookup gives an empty string for an unknown type, an unknown
// field and a field without a comment alike. One test goes through layouts of a single class, the
// other through several classes in one header.
std::string CommentOf(const std::string& header, const std::string& type, const std::string& field) {
  std::istringstream in(header);
  FieldComments comments;
  ReadFieldComments(in, comments);
  auto t = comments.find(type);
  if (t == comments.end()) return "";
  auto f = t->second.find(field);
  return f == t->second.end() ? "" : f->second;
}

// A header that declares a type A, the field to look up in it and the comment expected there; an
// empty comment means the field must not pick up a neighbour's.
struct Case {
  const char* what;
  const char* header;
  const char* field;
  const char* comment;
};

TEST(FieldComments, TakesEachFieldsOwnComment) {
  // The wrapped comment is read twice from the same header: "fall" must get both of its lines
  // joined by a space, and "rise" below it must get nothing.
  const Case cases[] = {
      {"at the end of the line", "class A {\n public:\n  float speed = 1;  // units per second\n};\n",
       "speed", "units per second"},
      {"the lines above, joined",
       "class A {\n public:\n  // How far the hand moves,\n  // in world units.\n  float reach = 2;\n};\n",
       "reach", "How far the hand moves, in world units."},
      {"the line's own comment before the one above",
       "class A {\n public:\n  // Configurable.\n  int count = 3;  // pearls per shot\n};\n", "count",
       "pearls per shot"},
      {"an end-of-line comment wrapped onto the lines below it",
       "class A {\n public:\n  float fall = 1;  // seconds from the burst\n"
       "                   // to the last piece gone\n  float rise = 2;\n};\n",
       "fall", "seconds from the burst to the last piece gone"},
      {"a wrapped comment is not the next field's",
       "class A {\n public:\n  float fall = 1;  // seconds from the burst\n"
       "                   // to the last piece gone\n  float rise = 2;\n};\n",
       "rise", ""},
      {"a declaration over several lines",
       "class A {\n public:\n  std::vector<std::string> names{\"ShotBadge\",\n"
       "                                 \"LevelBadge\"};  // hidden while the scene lasts\n};\n",
       "names", "hidden while the scene lasts"},
      {"the field after a declaration over several lines",
       "class A {\n public:\n  std::vector<int> a{1,\n                     2};\n  // below a\n  int b = "
       "0;\n};\n",
       "b", "below a"},
      {"a blank line ends the comment above",
       "class A {\n public:\n  // Something about the class.\n\n  int plain = 0;\n};\n", "plain", ""},
      {"a method's comment is no field's",
       "class A {\n public:\n  // Starts the slide.\n  void Move();\n  int after = 0;\n};\n", "after", ""},
      {"three slashes", "struct A {\n  bool tear = false;  /// a drop under the left eye\n};\n", "tear",
       "a drop under the left eye"},
      {"pipes and commas stay as written",
       "class A {\n public:\n  int band = 0;  // 0 | 1 | 2, by count\n};\n", "band", "0 | 1 | 2, by count"},
  };
  // The type is fixed here, so each header in the table has to name its class or struct A.
  for (const Case& c : cases) EXPECT_EQ(CommentOf(c.header, "A", c.field), c.comment) << c.what;
}

// All three fields are called x, so a mix-up shows as the wrong text. Inner is looked up by its
// bare name, without Outer in front, and once it closes, the next field must count as Outer's
// again.
TEST(FieldComments, KeepsFieldsOfNestedAndFollowingClassesApart) {
  const std::string header =
      "class Outer {\n public:\n  struct Inner {\n    int x = 0;  // inner x\n  };\n"
      "  int x = 1;  // outer x\n};\nclass Next {\n public:\n  int x = 2;  // next x\n};\n";
  EXPECT_EQ(CommentOf(header, "Inner", "x"), "inner x");
  EXPECT_EQ(CommentOf(header, "Outer", "x"), "outer x");
  EXPECT_EQ(CommentOf(header, "Next", "x"), "next x");
}

}  // namespace
}  // namespace pf::test
