#include "engine/input/scripted_input.h"

#include <algorithm>

namespace pf {

namespace {
// Applied events are dropped in batches, when adding, never while polling.
constexpr size_t kDropAppliedAfter = 4096;
}  // namespace

void ScriptedInput::Press(int64_t frame, float x, float y) {
  Add({frame, ScriptedEventKind::Down, true, {x, y}, pf::Key::None});
}
void ScriptedInput::Release(int64_t frame) { Add({frame, ScriptedEventKind::Up, false, {}, pf::Key::None}); }
void ScriptedInput::Release(int64_t frame, float x, float y) {
  Add({frame, ScriptedEventKind::Up, true, {x, y}, pf::Key::None});
}
void ScriptedInput::Move(int64_t frame, float x, float y) {
  Add({frame, ScriptedEventKind::Move, true, {x, y}, pf::Key::None});
}
void ScriptedInput::Key(int64_t frame, pf::Key key) { Add({frame, ScriptedEventKind::Key, false, {}, key}); }

ScriptedInput::ScriptedInput() { m_Events.reserve(kDropAppliedAfter + 256); }

void ScriptedInput::Add(const ScriptedEvent& event) {
  ScriptedEvent e = event;
  // A frame already polled cannot be replayed: the event applies next.
  if (e.frame < m_NextFrame) e.frame = m_NextFrame;
  if (m_Cursor >= kDropAppliedAfter) {
    m_Events.erase(m_Events.begin(), m_Events.begin() + static_cast<std::ptrdiff_t>(m_Cursor));
    m_Cursor = 0;
  }
  // Keep the list sorted by frame; events of one frame keep their order.
  auto first = m_Events.begin() + static_cast<std::ptrdiff_t>(m_Cursor);
  auto at = std::upper_bound(first, m_Events.end(), e.frame,
                             [](int64_t f, const ScriptedEvent& other) { return f < other.frame; });
  m_Events.insert(at, e);
}

const ScriptedEvent* ScriptedInput::TakeDueEvent() {
  if (m_Cursor < m_Events.size() && m_Events[m_Cursor].frame <= m_NextFrame) return &m_Events[m_Cursor++];
  return nullptr;
}

}  // namespace pf
