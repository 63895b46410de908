#pragma once
// The engine's sound: loads the sounds of assets/sounds/ when it starts,
// plays what the game asks for (core/audio/audio.h) on the sound device, and
// can record the mix of the run at the frame clock (--audio-out).
//
// With no device (none on the machine, --headless, or a build without the
// mixer) nothing is heard and Audio::HasOutput() is false, so the game
// reads as muted; that is said once in the log, never as an error. A
// recording counts as an output: a headless run with --audio-out plays
// into it, the player's mute included.

#include <memory>
#include <set>
#include <string>

#include "core/audio/audio.h"
#include "engine/audio/live_output.h"
#include "engine/audio/mix_recording.h"
#include "engine/audio/sound_bank.h"
#include "engine/runtime/engine_system.h"

namespace pf {

struct AudioConfig {
  std::string soundsDir;  // the sounds' folder (assets/sounds)
  bool device = true;     // try the sound device (false: headless)
  bool record = false;    // keep the mix for WriteRecording
};

class AudioSystem final : public EngineSystem, public AudioBackend {
 public:
  explicit AudioSystem(AudioConfig config) : m_Config(std::move(config)) {}
  const char* Name() const override { return "Audio"; }
  void Init(Engine&) override;
  void Shutdown() override;
  void BeforeEndOfFrame() override;

  void Play(std::string_view name, float volume, float pitch) override;
  void PlayMusic(std::string_view name, float volume) override;
  void StopMusic() override;
  void SetMuted(bool muted) override;
  bool HasOutput() const override { return m_Live || m_Config.record; }

  bool HasDevice() const { return m_Live != nullptr; }
  const SoundBank& Bank() const { return m_Bank; }
  const MixRecording* Recording() const { return m_Config.record ? &m_Recording : nullptr; }
  // Writes the recording beside `path` and renames it over (mixed up to the
  // last frame run); false with `why` when it cannot be written.
  bool WriteRecording(const std::string& path, std::string& why);

 private:
  const SoundData* Find(std::string_view name);

  AudioConfig m_Config;
  SoundBank m_Bank;
  std::unique_ptr<LiveOutput> m_Live;
  MixRecording m_Recording;
  std::set<std::string, std::less<>> m_Unknown;  // names already reported
  bool m_Installed = false;
};

}  // namespace pf
