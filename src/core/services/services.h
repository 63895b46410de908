#pragma once
// Platform services: the persistent key-value store of integers, analytics,
// haptics and the application's data folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// Integers under string keys, kept in the data folder. A value set is
// readable at once; Flush makes it durable; a pending value is flushed at a
// clean exit.
class KeyValueStore {
 public:
  static bool HasKey(std::string_view key);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static void Flush();
  static void DeleteAll();
};

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus s);

struct AnalyticsEvent {
  ProgressionStatus status = ProgressionStatus::Start;
  std::string name;
  std::optional<int> score;
};

// Progression events, one JSON object per line in analytics.jsonl.
class Analytics {
 public:
  static void Initialize();  // once per run; later calls are ignored
  static bool IsInitialized();
  static void Progression(ProgressionStatus status, std::string_view name);
  static void Progression(ProgressionStatus status, std::string_view name, int score);
};

enum class HapticPattern {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  None
};
const char* HapticPatternName(HapticPattern p);

class Haptics {
 public:
  static void Play(HapticPattern pattern);  // one pattern per request
};

class Application {
 public:
  // The per-user data folder (saves, analytics, "Screenshots/").
  static const std::string& DataPath();
};

// The back ends behind the facades; the engine installs real ones, tests may
// install their own.
class KeyValueBackend {
 public:
  virtual ~KeyValueBackend() = default;
  virtual bool Has(std::string_view key) = 0;
  virtual std::optional<int> Get(std::string_view key) = 0;
  virtual void Set(std::string_view key, int value) = 0;
  virtual void Flush() = 0;
  virtual void DeleteAll() = 0;
};
class AnalyticsBackend {
 public:
  virtual ~AnalyticsBackend() = default;
  virtual void Initialize() = 0;
  virtual void Record(const AnalyticsEvent& e) = 0;
};
class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Play(HapticPattern p) = 0;
};

struct Services {
  KeyValueBackend* store = nullptr;
  AnalyticsBackend* analytics = nullptr;
  HapticsBackend* haptics = nullptr;
  std::string dataPath;
  bool analyticsInitialized = false;
};
Services& GetServices();

}  // namespace pf
