/*
 * Turns the running mixer into a stored 16-bit track and encodes that track as a WAV file. Each
 * advance mixes the samples between the last target and the new one into a reused float block,
 * then clamps and converts them.
 */
#include "engine/audio/mix_recording.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_bank.h"

namespace pf {

void MixRecording::AdvanceTo(double realTime) {
  // The target is rounded from the total time, not per frame, so rounding errors don't add up:
  // 1/60 s gives 735, 2/60 s gives 1470, and each step mixes 735.
  const int64_t target = std::llround(realTime * kMixRate);
  if (target <= m_Mixed) return;
  const size_t count = static_cast<size_t>(target - m_Mixed);
  m_Block.resize(count);
  m_Mixer.Mix(m_Block.data(), count);
  m_Mixed = target;
  // Mixing goes on once the track is full, so voices still move and end; only the storing stops.
  const size_t room =
      static_cast<size_t>(std::max<int64_t>(0, kMaxSamples - static_cast<int64_t>(m_Samples.size())));
  if (count > room) m_Truncated = true;
  for (size_t i = 0; i < std::min(count, room); ++i) {
    const float v = std::clamp(m_Block[i], -1.0f, 1.0f);
    m_Samples.push_back(static_cast<int16_t>(std::lround(v * 32767.0f)));
  }
}

std::vector<uint8_t> MixRecording::WavBytes() const { return EncodeWav(m_Samples, kMixRate); }

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate) {
  std::vector<uint8_t> out;
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  out.reserve(44 + data);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  // Byte by byte: g++ 12 at -O3 takes a range insert of the four tag bytes
  // for an overflow of the reserved buffer (a false -Wstringop-overflow).
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  // The RIFF size leaves out its own 8 leading bytes, hence 36 rather than 44: one second at
  // 44,100 has 88,200 data bytes and writes 88,236.
  tag("RIFF");
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(data);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return out;
}

}  // namespace pf
