#pragma once
// Sound as the game's components see it: short effects started by name, one
// music loop, and the player's mute. The sounds are the files of
// assets/sounds/ (the name is the file name without ".wav").
//
//   Audio::Play("CupHit");
//   Audio::Play("Pearl", 0.6f, 1.5f);  // softer, a fifth higher
//   Audio::PlayMusic("Music", 0.35f);
//
// The engine's audio system plays them (src/engine/audio); with no sound
// device, under --headless, or in a build without the mixer nothing is
// heard and the game reads as muted. Every sound started is announced on
// OnStarted, heard or not, so a run can list what it played.

#include <cstdint>
#include <string_view>

#include "core/event.h"

namespace pf {

struct SoundStart {
  std::string_view name;
  int64_t frame = 0;  // the frame it was started in (0: before the first frame)
  float volume = 1;
  float pitch = 1;
  bool music = false;
};

class Audio {
 public:
  // Starts the effect once. volume is 0–1; pitch is a playback-rate factor
  // (1 as written, 2 an octave up), kept within 0.25–4.
  static void Play(std::string_view name, float volume = 1, float pitch = 1);
  // Loops `name` as the music, replacing any music playing; the same music
  // again keeps playing where it is (only its volume changes).
  static void PlayMusic(std::string_view name, float volume);
  static void StopMusic();

  // The player's choice, kept by the game (the store) and passed on here.
  static void SetMuted(bool muted);
  static bool PlayerMuted();
  // Whether anything can be heard: a sound device, or a recording of the
  // mix (--audio-out).
  static bool HasOutput();
  // Nothing is heard: the player muted the game, or there is no output.
  static bool IsMuted() { return PlayerMuted() || !HasOutput(); }

  static Event<const SoundStart&> OnStarted;
  // Puts the class-level state back as a fresh run finds it (core/class_state.h).
  static void ResetClassState();
};

// What the engine's audio system provides behind Audio.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(std::string_view name, float volume, float pitch) = 0;
  virtual void PlayMusic(std::string_view name, float volume) = 0;
  virtual void StopMusic() = 0;
  virtual void SetMuted(bool muted) = 0;
  virtual bool HasOutput() const = 0;
};
// Installed by the engine's audio system while it runs; null: silent.
void SetAudioBackend(AudioBackend* backend);
AudioBackend* GetAudioBackend();

}  // namespace pf
