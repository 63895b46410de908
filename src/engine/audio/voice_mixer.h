#pragma once
// A small software mixer: effects that play once and one looping music
// voice, each at its own volume and playback rate, summed into mono blocks.
// It makes the recording of a run (--audio-out), and it follows the same
// rules as the device's mixer: at most kEffectVoices effects at once (a new
// one beyond that is dropped, as the device drops it), the music beside
// them, and a master mute that silences all without stopping any.

#include <cstddef>
#include <vector>

namespace pf {

struct SoundData;

class VoiceMixer {
 public:
  static constexpr size_t kEffectVoices = 23;

  // False when every effect voice is busy (the effect is dropped).
  bool Start(const SoundData& sound, float volume, float pitch);
  // Loops `sound` from its start; null stops the music.
  void SetMusic(const SoundData* sound, float volume);
  void SetMusicVolume(float volume) { m_Music.volume = volume; }
  const SoundData* Music() const { return m_Music.sound; }
  void SetMuted(bool muted) { m_Muted = muted; }

  // Writes the next `count` samples of the mix into `out` (not clipped).
  void Mix(float* out, size_t count);
  size_t PlayingEffects() const { return m_Effects.size(); }

 private:
  struct Voice {
    const SoundData* sound = nullptr;
    double position = 0;  // in source samples
    double step = 1;      // source samples per output sample
    float volume = 1;
  };
  // Adds the voice's next samples; false when a one-shot voice has ended.
  static bool Render(Voice& v, float* out, size_t count, bool loop, float gain);

  std::vector<Voice> m_Effects;
  Voice m_Music;
  bool m_Muted = false;
};

}  // namespace pf
