/*
 * Runs configured calls on a key press, after a time or from a named channel. OnCreate resolves
 * key names and reports bad ones, OnEnable subscribes a Listener for each known channel cue, and
 * Update polls key and time cues and passes those due to Fire, which keeps one-shot cues from
 * running twice. The arrays m_Keys and m_TimesFired share their index with cues, so the list must
 * keep its length and order after OnCreate.
 */
#include "flow/sequencer.h"

#include <sstream>

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/time.h"

namespace pf {
namespace {

bool IsKnownKey(const std::string& name, std::string& why) {
  if (KeyFromName(name.c_str()) != Key::None) return true;
  why = "unknown key \"" + name + "\" (for example \"3\", \"R\", \"Space\", \"Keypad1\")";
  return false;
}

// Empty means "not this kind of cue"; the loader only checks names given.
bool IsKnownKeyOrEmpty(const std::string& name, std::string& why) {
  return name.empty() || IsKnownKey(name, why);
}
bool IsKnownChannelOrEmpty(const std::string& name, std::string& why) {
  return name.empty() || IsKnownChannel(name, why);
}

// A time cue waits `seconds` after the start, and a repeating one again
// every `seconds`: a repeating cue of 0 seconds or less would fire every
// frame, and a wait below 0 means nothing.
bool IsSoundCue(const RecordValues& cue, std::string& field, std::string& why) {
  // Values left out of the record are judged by the defaults the cue would get, so an omitted
  // field cannot slip past the check.
  const SequencerCue defaults;
  const int32_t* when = cue.Int("when");
  if ((when ? *when : static_cast<int32_t>(defaults.when)) != static_cast<int32_t>(SequencerCue::When::Time))
    return true;
  const float* seconds = cue.Float("seconds");
  const bool* repeat = cue.Bool("repeat");
  float s = seconds ? *seconds : defaults.seconds;
  std::ostringstream text;
  text << s;
  field = "seconds";
  // Written as !(s > 0) so that NaN is refused too; s <= 0 would let it through.
  if ((repeat ? *repeat : defaults.repeat) && !(s > 0)) {
    why = "a repeating time cue needs seconds above 0 (got " + text.str() + "; it would fire every frame)";
    return false;
  }
  if (s < 0) {
    why = "a time cue cannot wait " + text.str() + " seconds (0 or more)";
    return false;
  }
  return true;
}

}  // namespace

void SequencerCue::DescribeFields(StructBuilder<SequencerCue>& b) {
  PF_STRUCT_FIELD(when);
  PF_STRUCT_FIELD(seconds);
  PF_STRUCT_FIELD_CHECKED(key, &IsKnownKeyOrEmpty);
  PF_STRUCT_FIELD_CHECKED(channel, &IsKnownChannelOrEmpty);
  PF_STRUCT_FIELD(repeat);
  PF_STRUCT_FIELD(calls);
  // A check on the whole record, because which seconds are valid depends on when and repeat.
  b.CheckRecord(&IsSoundCue);
}

PF_REGISTER_COMPONENT(Sequencer, Component) { PF_FIELD(cues); }

void Sequencer::OnCreate() {
  // Counts are cleared here and not in OnEnable, so a one-shot cue that has fired stays spent when
  // the component is disabled and enabled again.
  m_TimesFired.assign(cues.size(), 0);
  m_Keys.assign(cues.size(), Key::None);
  for (size_t i = 0; i < cues.size(); ++i) {
    const SequencerCue& c = cues[i];
    std::string why;
    if (c.when == SequencerCue::When::Key) {
      m_Keys[i] = KeyFromName(c.key.c_str());
      // The key is already known to be None; IsKnownKey is called to fill in why. The cue stays in
      // the list, and Update skips it.
      if (m_Keys[i] == Key::None && !IsKnownKey(c.key, why))
        ReportError("Sequencer on '" + Owner().Name() + "': cue " + std::to_string(i) + ": " + why);
    } else if (c.when == SequencerCue::When::Channel && !IsKnownChannel(c.channel, why)) {
      ReportError("Sequencer on '" + Owner().Name() + "': cue " + std::to_string(i) + ": " + why);
    }
  }
}

void Sequencer::OnEnable() {
  for (size_t i = 0; i < cues.size(); ++i) {
    if (cues[i].when != SequencerCue::When::Channel) continue;
    const NamedChannel* channel = ChannelRegistry::Get().Find(cues[i].channel);
    if (!channel) continue;  // reported at creation
    // The channel is given a raw pointer, so each Listener has its own allocation and keeps its
    // address when m_Listeners grows.
    auto l = std::make_unique<Listener>();
    l->owner = this;
    l->cue = i;
    channel->subscribe(l.get());
    m_Listeners.push_back(std::move(l));
  }
}

void Sequencer::OnDisable() {
  // Unsubscribing must come before clear() destroys the listeners, or channels would hold dangling
  // pointers. The channel is found again by the cue's name, which therefore must not change while
  // enabled.
  for (auto& l : m_Listeners)
    if (const NamedChannel* channel = ChannelRegistry::Get().Find(cues[l->cue].channel))
      channel->unsubscribe(l.get());
  m_Listeners.clear();
}

void Sequencer::Update() {
  m_Elapsed += Time::DeltaTime();
  for (size_t i = 0; i < cues.size(); ++i) {
    const SequencerCue& c = cues[i];
    if (c.when == SequencerCue::When::Key) {
      if (m_Keys[i] != Key::None && Input::KeyDown(m_Keys[i])) Fire(i);
    } else if (c.when == SequencerCue::When::Time) {
      // A repeating cue fires at seconds, 2 × seconds, ...; at most once a frame.
      double due = c.seconds * (m_TimesFired[i] + 1);
      // The small slack absorbs rounding in the summed frame times. With seconds 2 and two firings
      // done, due is 6; if a long frame brings m_Elapsed to 9, the cue fires now and catches up on
      // the turn due at 8 in the next frame.
      if (m_Elapsed + 1e-6 >= due && (c.repeat || m_TimesFired[i] == 0)) Fire(i);
    }
  }
}

void Sequencer::Fire(size_t cue) {
  if (cue >= cues.size()) return;
  const SequencerCue& c = cues[cue];
  if (!c.repeat && m_TimesFired[cue] > 0) return;
  // Counted before the calls run, so a call that leads back here finds a one-shot cue already
  // spent instead of recursing.
  ++m_TimesFired[cue];
  c.calls.Invoke({"Sequencer", &Owner(), "cue", cue});
}

}  // namespace pf
