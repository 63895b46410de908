/*
 * Finds the comment of each member declaration in a C++ header with two regular expressions and a
 * running brace count, not a real parser. ReadFieldComments carries state from line to line: the
 * stack of open classes, the comment lines just seen, a declaration still unfinished and the
 * comment a wrapped line may extend. The helpers only trim and join text.
 */
#include "engine/assets/field_comments.h"

#include <regex>
#include <vector>

namespace pf {
namespace {

std::string Trimmed(const std::string& text) {
  size_t a = text.find_first_not_of(" \t");
  size_t b = text.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}

// The words of a comment that starts at `at` ("// text", "/// text").
std::string CommentText(const std::string& line, size_t at) {
  size_t text = line.find_first_not_of('/', at);
  return text == std::string::npos ? std::string() : Trimmed(line.substr(text));
}

void Append(std::string& comment, const std::string& more) {
  if (more.empty()) return;
  comment += (comment.empty() ? "" : " ") + more;
}

}  // namespace

void ReadFieldComments(std::istream& header, FieldComments& out) {
  static const std::regex classStart(R"(^\s*(?:class|struct)\s+(\w+)\b[^;]*$)");
  static const std::regex member(
      R"(^\s*(?:static\s+)?[\w:<>,\s\*&]*[\w>\*&]\s+(\w+)\s*(?:=[^;]*|\{[^;]*\})?;\s*$)");
  struct Open {
    std::string name;
    int depth;  // brace depth of the class body
  };
  std::vector<Open> classes;
  std::vector<std::string> above;  // comment lines right above the current line
  std::string statement;           // a declaration running over several lines, so far
  std::string* wrapped = nullptr;  // the comment the next comment line may continue
  size_t wrapColumn = 0;           // where that comment starts
  int depth = 0;
  std::string line;
  while (std::getline(header, line)) {
    const size_t commentAt = line.find("//");
    const std::string code = line.substr(0, commentAt);
    const std::string trimmedCode = Trimmed(code);
    if (trimmedCode.empty() && commentAt != std::string::npos) {
      if (wrapped && commentAt == wrapColumn)
        Append(*wrapped, CommentText(line, commentAt));
      else
        above.push_back(CommentText(line, commentAt)), wrapped = nullptr;
      continue;
    }
    wrapped = nullptr;
    std::smatch m;
    const bool atClassDepth = !classes.empty() && depth == classes.back().depth;
    bool goesOn = false;  // a declaration that continues on the next line
    if (statement.empty() && std::regex_match(line, m, classStart)) {
      // The body is one level deeper than the line that names the class. Its opening brace is
      // counted at the bottom of the loop, so a brace on the next line works too.
      classes.push_back({m[1].str(), depth + 1});
    } else if (!statement.empty() || (atClassDepth && !trimmedCode.empty() && trimmedCode[0] != '#' &&
                                      code.find('(') == std::string::npos && trimmedCode.back() != ':')) {
      statement += (statement.empty() ? "" : " ") + trimmedCode;
      goesOn = code.find(';') == std::string::npos;
      if (!goesOn && statement.find('(') == std::string::npos && std::regex_match(statement, m, member)) {
        std::string comment = commentAt == std::string::npos ? std::string() : CommentText(line, commentAt);
        if (comment.empty())
          for (const std::string& a : above) Append(comment, a);
        if (!comment.empty()) {
          // A map's nodes stay put when others are added, so `wrapped` still points at this string
          // while the following lines are read.
          std::string& stored = out[classes.back().name][m[1].str()];
          stored = comment;
          if (commentAt != std::string::npos) wrapped = &stored, wrapColumn = commentAt;
        }
      }
      if (!goesOn) statement.clear();
    }
    // While a declaration runs on, the comment above it is kept, because the match is made only at
    // its last line.
    if (!goesOn) above.clear();
    // Counting only `code` keeps braces in comments out. An initializer such as `int a{3};` goes
    // up and down again on its own line, so the depth is unchanged for the next member.
    for (char c : code) {
      if (c == '{') ++depth;
      if (c == '}') {
        --depth;
        if (!classes.empty() && depth < classes.back().depth) classes.pop_back();
      }
    }
  }
}

}  // namespace pf
