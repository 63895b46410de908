// The component reference is made from the field declarations: what it says
// of a type must be what the loader accepts for it.
#include "engine/assets/component_reference.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/probe_components.h"

namespace pf::test {
namespace {

// Generates the component reference as Markdown and checks the text of single types in it. Each
// test cuts out one type's section, from its "## " heading to the next, so that a row found there
// cannot come from another type. The newlines around the heading make the whole name match:
// "Collider2D" does not find "CircleCollider2D". An unknown type gives an empty string.
std::string SectionOf(const std::string& md, const std::string& type) {
  size_t at = md.find("\n## " + type + "\n");
  if (at == std::string::npos) return {};
  // Starting at + 1 skips this section's own heading; the last section has no next one and runs to
  // the end.
  size_t end = md.find("\n## ", at + 1);
  return md.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(ComponentReference, ListsFieldsWithKindsAndDefaultsAndTheOperations) {
  (void)RefHolder::StaticType();  // registered by the harness
  std::string section = SectionOf(ComponentReferenceMarkdown(), "RefHolder");
  ASSERT_FALSE(section.empty());
  for (const char* row : {
           "| `count` | int | `3` |",
           "| `speed` | float | `1.5` |",
           "| `label` | string | `\"default\"` |",
           "| `mode` | enum (\"Off\", \"Slow\", \"Fast\") | `\"Slow\"` |",
           "| `tint` | colour | `[1.0, 1.0, 1.0, 1.0]` |",
           "| `probe` | component reference to `Probe` | `null` |",
           "| `numbers` | list of int | `[]` |",
           "Operations: `Receive(int)`, `Ping()`.",
       })
    EXPECT_NE(section.find(row), std::string::npos) << "missing: " << row << "\nin:\n" << section;
}

TEST(ComponentReference, AbstractBasesSayHowTheyArePlaced) {
  std::string md = ComponentReferenceMarkdown();
  std::string collider = SectionOf(md, "Collider2D");
  ASSERT_FALSE(collider.empty());
  EXPECT_NE(collider.find("A base type"), std::string::npos);
  EXPECT_NE(SectionOf(md, "CircleCollider2D").find("Extends `Collider2D`."), std::string::npos);
}

}  // namespace
}  // namespace pf::test
