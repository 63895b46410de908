// Reading the text form of a scripted input (see scripted_input.h). A script
// that does not parse is refused as a whole: a replay that silently skips a
// line would drive the game somewhere else.

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/text_excerpt.h"
#include "engine/assets/regular_file.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/float_chars.h"

namespace pf {
namespace {

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool ParseFrame(std::string_view word, int64_t& out) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size() && out >= 0;
}

bool ParseCoordinate(std::string_view word, float& out) {
  return ParseFloatText(word, out) && std::isfinite(out);
}

// The line from its first word to its last, as a message quotes it: a
// short excerpt with control bytes escaped (a line may be megabytes long).
std::string QuoteWords(const std::vector<std::string_view>& words) {
  const char* begin = words.front().data();
  const char* end = words.back().data() + words.back().size();
  return "'" + Excerpt(std::string_view(begin, static_cast<size_t>(end - begin))) + "'";
}

std::string QuoteWord(std::string_view word) { return "'" + Excerpt(word) + "'"; }

// Parses one event line; returns an empty string or the error text.
std::string ParseEventLine(const std::vector<std::string_view>& words, ScriptedEvent& e) {
  std::string got = "got " + QuoteWords(words);
  if (!ParseFrame(words[0], e.frame))
    return "expected a frame number (0 or more) first, got " + QuoteWord(words[0]);
  if (words.size() < 2) return "expected an event after the frame number, " + got;
  std::string_view verb = words[1];
  auto twoCoordinates = [&](const char* form) -> std::string {
    if (words.size() != 4 || !ParseCoordinate(words[2], e.position.x) ||
        !ParseCoordinate(words[3], e.position.y))
      return std::string("expected '") + form + "', " + got;
    e.hasPosition = true;
    return {};
  };
  if (verb == "down") {
    e.kind = ScriptedEventKind::Down;
    return twoCoordinates("down x y");
  }
  if (verb == "move") {
    e.kind = ScriptedEventKind::Move;
    return twoCoordinates("move x y");
  }
  if (verb == "up") {
    e.kind = ScriptedEventKind::Up;
    if (words.size() == 2) return {};
    return twoCoordinates("up' or 'up x y");
  }
  if (verb == "key") {
    e.kind = ScriptedEventKind::Key;
    if (words.size() != 3) return "expected 'key NAME', " + got;
    std::string name(words[2]);
    e.key = name.find('\0') == std::string::npos ? KeyFromName(name.c_str()) : pf::Key::None;
    if (e.key == pf::Key::None) return "unknown key " + QuoteWord(name);
    return {};
  }
  return "unknown event " + QuoteWord(verb) + " (expected down, up, move or key), " + got;
}

}  // namespace

InputScriptParse ParseInputScript(std::string_view text, std::string_view sourceName) {
  InputScriptParse result;
  int64_t lastFrame = -1;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) continue;

    ScriptedEvent e;
    std::string error = ParseEventLine(words, e);
    if (error.empty() && e.frame < lastFrame)
      error = "frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame) +
              " (events must be in frame order)";
    if (!error.empty()) {
      result.error = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + error;
      result.script = ScriptedInput{};
      return result;
    }
    lastFrame = e.frame;
    result.script.Add(e);
  }
  result.ok = true;
  return result;
}

// A recorded run is about 20 bytes an event: this holds millions of them,
// and a file of gigabytes is refused before it is read into memory.
constexpr size_t kMaxInputScriptBytes = size_t{256} << 20;

InputScriptParse LoadInputScript(const std::string& path) {
  // Only a regular file: a folder would read as an empty script, and a FIFO
  // would block the game in open.
  std::string text, why;
  if (!ReadRegularFile(path, text, why, kMaxInputScriptBytes)) {
    InputScriptParse result;
    result.error = path + ": cannot read the input script: " + why;
    return result;
  }
  return ParseInputScript(text, path);
}

}  // namespace pf
