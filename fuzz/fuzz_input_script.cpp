// Input scripts (--input FILE): any text.
//
// Checked: no crash or sanitizer report; a refused script names the source
// and a line that exists, and keeps no event; an accepted one keeps its
// events in frame order, none of them with a non-finite position.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/scripted_input.h"
#include "fuzz_world.h"

using namespace pf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  InputScriptParse parse = ParseInputScript(text, "fuzz.txt");
  if (!parse.ok) {
    if (parse.error.rfind("fuzz.txt:", 0) != 0) fuzz::Fail("error without the source name: " + parse.error);
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    long line = std::strtol(parse.error.c_str() + 9, nullptr, 10);
    if (line < 1 || static_cast<size_t>(line) > lines)
      fuzz::Fail("error names no line of the text: " + parse.error);
    if (!parse.script.Events().empty()) fuzz::Fail("a refused script kept events");
    return 0;
  }
  if (!parse.error.empty()) fuzz::Fail("an accepted script has an error: " + parse.error);
  int64_t last = -1;
  for (const ScriptedEvent& e : parse.script.Events()) {
    if (e.frame < last) fuzz::Fail("events out of frame order");
    last = e.frame;
    if (e.hasPosition && !(std::isfinite(e.position.x) && std::isfinite(e.position.y)))
      fuzz::Fail("an event with a non-finite position");
  }
  // Replaying it drains every event.
  ScriptedInput script = parse.script;
  for (int64_t frame = 0; frame <= last && frame < 100000; ++frame) {
    while (script.TakeDueEvent()) {
    }
    script.AdvanceFrame();
  }
  if (last < 100000 && !script.Finished()) fuzz::Fail("events left after the last frame");
  return 0;
}
