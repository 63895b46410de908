#pragma once
// Input from a script instead of a device: pointer and key events keyed by
// frame number. Tests build one in code, `--input FILE` reads one from a text
// file, and a bot pushes events for the coming frame through the same path.
//
// Frame numbers count the frames the scripted input system has polled: the
// first frame the engine runs with it is frame 0. Events of one frame apply
// in the order they were added. An event added for a frame that has already
// been polled applies at the next frame, so code can always push "now".
//
// Text form, one event per line (see docs/services.md):
//   120 down 540 960     pointer goes down at pixel (540, 960), origin bottom-left
//   125 up               pointer released (optionally "125 up x y")
//   130 move 500 900     pointer moves
//   200 key 3            key tapped in that frame ("3" is the main-row 3,
//                        "Keypad3" the keypad's, "R", "Space", ...)
//   # comment            blank lines and comments are ignored

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"
#include "core/math/vector.h"

namespace pf {

enum class ScriptedEventKind : uint8_t { Down, Up, Move, Key };

struct ScriptedEvent {
  int64_t frame = 0;
  ScriptedEventKind kind = ScriptedEventKind::Move;
  bool hasPosition = false;  // an "up" may leave the position where it was
  Vec2 position{};
  pf::Key key = pf::Key::None;
};

struct ScriptedInput {
  // Room for the events a bot keeps queued ahead, so driving the pointer
  // every frame does not allocate.
  ScriptedInput();

  // Programmatic building; frames need not be added in order.
  void Press(int64_t frame, float x, float y);
  void Release(int64_t frame);
  void Release(int64_t frame, float x, float y);
  void Move(int64_t frame, float x, float y);
  void Key(int64_t frame, pf::Key key);
  void Add(const ScriptedEvent& event);

  // For bots: events for the next frame to be polled.
  int64_t NextFrame() const { return m_NextFrame; }
  void PressNow(float x, float y) { Press(m_NextFrame, x, y); }
  void ReleaseNow() { Release(m_NextFrame); }
  void MoveNow(float x, float y) { Move(m_NextFrame, x, y); }
  void KeyNow(pf::Key key) { Key(m_NextFrame, key); }

  // The events in frame order. A long-running bot adds events forever, so
  // events already applied may be dropped when new ones are added.
  const std::vector<ScriptedEvent>& Events() const { return m_Events; }
  // True once every event has been applied.
  bool Finished() const { return m_Cursor >= m_Events.size(); }
  // The frame of the last event, or -1 when there is none.
  int64_t LastFrame() const { return m_Events.empty() ? -1 : m_Events.back().frame; }

  // Used by the scripted input system, once per frame: take the due events
  // one by one (null when none is left), then advance to the next frame.
  const ScriptedEvent* TakeDueEvent();
  void AdvanceFrame() { ++m_NextFrame; }

 private:
  std::vector<ScriptedEvent> m_Events;  // sorted by frame, stable
  size_t m_Cursor = 0;                  // first event not yet applied
  int64_t m_NextFrame = 0;
};

// The outcome of reading a script: on failure `error` names the source and
// line ("input.txt:7: expected 'down x y', got 'down 5'") and `script` holds
// nothing.
struct InputScriptParse {
  bool ok = false;
  std::string error;
  ScriptedInput script;
};

// Parses the text form. `sourceName` prefixes error messages.
InputScriptParse ParseInputScript(std::string_view text, std::string_view sourceName);
// Reads and parses a file; an unreadable file is an error too.
InputScriptParse LoadInputScript(const std::string& path);

}  // namespace pf
