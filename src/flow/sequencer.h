#pragma once
// Fires event bindings that scene content sets up: at a time after the
// sequencer starts (scaled seconds; the scene's first frame for an object of
// a freshly loaded scene), when a key goes down, or when a named class-level
// event channel is raised. This is how a scene reaches operations that no
// component calls (a level timer's start, a camera zoom, a cloud's mood).

#include <memory>
#include <string>
#include <vector>

#include "core/channel_registry.h"
#include "core/fields/enum_names.h"
#include "core/fields/field_types.h"
#include "core/input.h"
#include "core/object/component.h"

namespace pf {

template <class S>
class StructBuilder;

struct SequencerCue {
  enum class When : int32_t { Time, Key, Channel };
  When when = When::Time;  // what fires the cue: a time, a key going down or a channel raised
  float seconds = 0;       // Time: after the start (0 or more); with repeat, again every `seconds` (above 0)
  std::string key;         // Key: a key name ("3", "R", "Space")
  std::string channel;     // Channel: "Type.Channel", e.g. "FailTrigger.OnPassBasket"
  bool repeat = false;     // every period, press or raise; otherwise the first only
  EventBinding calls;      // the scene's calls the cue fires

  static constexpr const char* kStructName = "SequencerCue";
  static void DescribeFields(StructBuilder<SequencerCue>& b);
};
PF_ENUM_NAMES(SequencerCue::When, "Time", "Key", "Channel")

class Sequencer : public Component {
  PF_COMPONENT(Sequencer)
 public:
  std::vector<SequencerCue> cues;  // each fires its calls at a time, on a key or on a channel

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Fires the cue's calls (once only unless it repeats); public for the
  // channel listeners.
  void Fire(size_t cue);

  double Elapsed() const { return m_Elapsed; }

 private:
  struct Listener final : ChannelListener {
    Sequencer* owner = nullptr;
    size_t cue = 0;
    void OnChannelRaised() override { owner->Fire(cue); }
  };

  double m_Elapsed = 0;           // scaled seconds of updates since the start
  std::vector<int> m_TimesFired;  // per cue
  std::vector<Key> m_Keys;        // per cue (Key::None unless a key cue)
  std::vector<std::unique_ptr<Listener>> m_Listeners;
};

}  // namespace pf
