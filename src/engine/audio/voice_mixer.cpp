/*
 * Sums the music and the effects into a block of mono floats, each voice reading its sound at its
 * own fractional position. The sum is not clamped here, and voices hold pointers, so a sound must
 * outlive its playing.
 */
#include "engine/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_bank.h"

namespace pf {

bool VoiceMixer::Start(const SoundData& sound, float volume, float pitch) {
  if (sound.samples.empty()) return true;
  // With every voice taken the new effect is refused; none that is playing is cut off.
  if (m_Effects.size() >= kEffectVoices) return false;
  m_Effects.push_back({&sound, 0, static_cast<double>(pitch), volume});
  return true;
}

void VoiceMixer::SetMusic(const SoundData* sound, float volume) {
  m_Music = {};
  if (sound && !sound->samples.empty()) m_Music = {sound, 0, 1, volume};
}

bool VoiceMixer::Render(Voice& v, float* out, size_t count, bool loop, float gain) {
  const std::vector<float>& s = v.sound->samples;
  const double length = static_cast<double>(s.size());
  for (size_t i = 0; i < count; ++i) {
    if (v.position >= length) {
      if (!loop) return false;
      // Keeping the fraction avoids a jump at the seam: position 100.5 in a 100-sample loop
      // becomes 0.5.
      v.position = std::fmod(v.position, length);
    }
    // Linear interpolation between neighbouring samples (the next one wraps
    // for a loop, and is silence after a one-shot's end).
    const size_t at = static_cast<size_t>(v.position);
    const double frac = v.position - static_cast<double>(at);
    const float a = s[at];
    const float b = at + 1 < s.size() ? s[at + 1] : (loop ? s[0] : 0.0f);
    out[i] += gain * v.volume * static_cast<float>(a + (b - a) * frac);
    // A step of 2 skips every other sample: an octave higher, in half the time.
    v.position += v.step;
  }
  return loop || v.position < length;
}

void VoiceMixer::Mix(float* out, size_t count) {
  std::fill(out, out + count, 0.0f);
  // Muting zeroes the gain but still renders, so voices advance and end on time.
  const float gain = m_Muted ? 0.0f : 1.0f;
  if (m_Music.sound) Render(m_Music, out, count, true, gain);
  m_Effects.erase(std::remove_if(m_Effects.begin(), m_Effects.end(),
                                 [&](Voice& v) { return !Render(v, out, count, false, gain); }),
                  m_Effects.end());
}

}  // namespace pf
