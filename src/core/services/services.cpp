/*
 * Forwards static calls for stored integers, analytics, haptics and the data path to one shared
 * Services object, which holds the back ends as pointers. The pointer is read on each call, so a
 * back end installed later is used from the next call on. Without a store, the key-value calls
 * throw; without an analytics or haptics back end, requests are dropped.
 */
#include "core/services/services.h"

#include <stdexcept>

#include "core/class_state.h"
#include "core/log.h"

namespace pf {

Services& GetServices() {
  static Services s;
  return s;
}

const char* ProgressionStatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  return "?";
}

const char* HapticPatternName(HapticPattern p) {
  switch (p) {
    case HapticPattern::Selection:
      return "Selection";
    case HapticPattern::Success:
      return "Success";
    case HapticPattern::Warning:
      return "Warning";
    case HapticPattern::Failure:
      return "Failure";
    case HapticPattern::LightImpact:
      return "LightImpact";
    case HapticPattern::MediumImpact:
      return "MediumImpact";
    case HapticPattern::HeavyImpact:
      return "HeavyImpact";
    case HapticPattern::RigidImpact:
      return "RigidImpact";
    case HapticPattern::SoftImpact:
      return "SoftImpact";
    case HapticPattern::None:
      return "None";
  }
  return "?";
}

namespace {
KeyValueBackend& Store() {
  KeyValueBackend* b = GetServices().store;
  if (!b) throw std::runtime_error("the key-value store is not available");
  return *b;
}
}  // namespace

bool KeyValueStore::HasKey(std::string_view key) { return Store().Has(key); }
int KeyValueStore::GetInt(std::string_view key, int defaultValue) {
  // A missing key gives the default, but a stored 0 comes back as 0.
  return Store().Get(key).value_or(defaultValue);
}
void KeyValueStore::SetInt(std::string_view key, int value) { Store().Set(key, value); }
void KeyValueStore::Flush() { Store().Flush(); }
void KeyValueStore::DeleteAll() { Store().DeleteAll(); }

void Analytics::Initialize() {
  Services& s = GetServices();
  if (s.analyticsInitialized) return;
  // Set before the back end is called and even when there is none, so IsInitialized tells that
  // initialisation was asked for.
  s.analyticsInitialized = true;
  if (s.analytics) s.analytics->Initialize();
}
bool Analytics::IsInitialized() { return GetServices().analyticsInitialized; }

static void Record(AnalyticsEvent e) {
  Services& s = GetServices();
  // This check only reports; whether the event is passed on depends on the back end pointer alone.
  if (!s.analyticsInitialized) ReportError("analytics: an event was sent before the client was initialised");
  if (s.analytics) s.analytics->Record(e);
}
void Analytics::Progression(ProgressionStatus status, std::string_view name) {
  // An empty score keeps an event without one distinct from a score of 0.
  Record({status, std::string(name), std::nullopt});
}
void Analytics::Progression(ProgressionStatus status, std::string_view name, int score) {
  Record({status, std::string(name), score});
}

void Haptics::Play(HapticPattern pattern) {
  if (HapticsBackend* b = GetServices().haptics) b->Play(pattern);
}

const std::string& Application::DataPath() { return GetServices().dataPath; }

}  // namespace pf

namespace pf {
namespace {
// The analytics client is initialised once a run.
void ResetServices() { GetServices().analyticsInitialized = false; }
}  // namespace
}  // namespace pf
// Clears just the flag, so the next Initialize reaches the back end again; installed back ends and
// the data path stay.
PF_REGISTER_STATE_RESET(Services, &::pf::ResetServices)
