#pragma once
// The comments that field declarations carry in a C++ header, by class (or
// record) and field name, for the component reference. A field's comment is
// the one at the end of its declaration, with the comment lines right below
// it that clang-format wrapped it onto (they start in the same column); a
// field without one takes the comment lines right above it. A blank line or
// code ends a comment above. Declarations may run over several lines.

#include <istream>
#include <map>
#include <string>

namespace pf {

using FieldComments = std::map<std::string, std::map<std::string, std::string>>;

// Adds the comments of the members declared in `header` to `out`.
void ReadFieldComments(std::istream& header, FieldComments& out);

}  // namespace pf
