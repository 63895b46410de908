#pragma once
// The recording of a run's sound (--audio-out): the mixer is advanced by
// each frame's real time, so a sound started in frame N begins at the
// sample where frame N began, whatever the machine's speed; a headless run
// (1/60 s a frame at 44,100 samples a second) gives 735 samples a frame.
// Written as a mono 16-bit WAV file at the mix rate.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/voice_mixer.h"

namespace pf {

class MixRecording {
 public:
  // A run longer than this keeps its first half hour (about 160 MB).
  static constexpr int64_t kMaxSamples = int64_t{30} * 60 * 44100;

  VoiceMixer& Mixer() { return m_Mixer; }
  // Mixes up to `realTime` (seconds since the run started).
  void AdvanceTo(double realTime);
  const std::vector<int16_t>& Samples() const { return m_Samples; }
  bool Truncated() const { return m_Truncated; }

  std::vector<uint8_t> WavBytes() const;

 private:
  VoiceMixer m_Mixer;
  std::vector<int16_t> m_Samples;
  std::vector<float> m_Block;
  int64_t m_Mixed = 0;  // samples mixed so far (kept or not)
  bool m_Truncated = false;
};

// A mono 16-bit PCM WAV file of `samples` at `rate`.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate);

}  // namespace pf
