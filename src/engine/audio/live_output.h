#pragma once
// The sound device, through SDL2_mixer: the only file that knows the mixer
// is live_output_mixer.cpp. A build without the mixer (PF_AUDIO_MIXER off,
// for instance a browser build without it) compiles live_output_none.cpp
// instead, whose OpenLiveOutput always says why there is no device; the
// game then runs silent and reads as muted.

#include <memory>
#include <string>

namespace pf {

struct SoundData;
class SoundBank;

class LiveOutput {
 public:
  virtual ~LiveOutput() = default;
  virtual void Play(const SoundData& sound, float volume, float pitch) = 0;
  // Loops `sound` (null: stops the music).
  virtual void SetMusic(const SoundData* sound, float volume) = 0;
  virtual void SetMusicVolume(float volume) = 0;
  virtual void SetMuted(bool muted) = 0;
  // Effects playing now (for tests and the figures overlay).
  virtual int PlayingEffects() const = 0;
};

// Opens the default sound device for the sounds of `bank`; null with `why`
// when there is none (no device, no driver, a build without the mixer).
std::unique_ptr<LiveOutput> OpenLiveOutput(const SoundBank& bank, std::string& why);
// Whether this build plays on a device at all (false: built without the mixer).
bool LiveOutputBuilt();

}  // namespace pf
