#pragma once
// The game's sounds, decoded once when the audio system starts: every WAV
// file of assets/sounds/, as mono float samples at the mix rate. Decoding
// uses SDL's own WAV reader and converter (no device needed), so the
// recording of a headless run and a build without the mixer read the same
// samples the mixer plays.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

constexpr int kMixRate = 44100;

struct SoundData {
  std::string name;  // the file name without ".wav"
  std::vector<float> samples;
  double Seconds() const { return static_cast<double>(samples.size()) / kMixRate; }
};

class SoundBank {
 public:
  // Loads every *.wav of `folder`, in name order. A file that cannot be read
  // or decoded is reported on the error channel (its path and why) and left
  // out; a missing folder holds no sounds and is not an error.
  void LoadFolder(const std::string& folder);
  // Decodes one WAV file's bytes; false with `why` when they are not one.
  bool Add(std::string name, const std::vector<unsigned char>& wav, std::string& why);

  const SoundData* Find(std::string_view name) const;
  size_t Count() const { return m_Sounds.size(); }
  const SoundData& At(size_t i) const { return *m_Sounds[i]; }
  // Index of `sound` in the bank (the mixer keys its chunks by it).
  size_t IndexOf(const SoundData& sound) const;

 private:
  std::vector<std::unique_ptr<SoundData>> m_Sounds;  // stable addresses for the voices
};

}  // namespace pf
