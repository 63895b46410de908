// The sound device through SDL2_mixer. Effects play on the mixer's channels
// (channel 0 is kept for the music loop); each sound is handed to the mixer
// as a chunk in the device's own format, made once per sound and pitch
// step, so playing one costs no conversion.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "engine/audio/live_output.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/voice_mixer.h"

namespace pf {
namespace {

constexpr int kMusicChannel = 0;
constexpr int kChannels = 1 + static_cast<int>(VoiceMixer::kEffectVoices);
constexpr int kEffectGroup = 1;  // the tag of every channel but the music's

struct Chunk {
  std::vector<Sint16> frames;  // interleaved, device channels
  Mix_Chunk* chunk = nullptr;
};

class MixerOutput final : public LiveOutput {
 public:
  MixerOutput(const SoundBank& bank, int rate, int channels)
      : m_Bank(bank), m_Rate(rate), m_Channels(channels) {}
  ~MixerOutput() override {
    Mix_HaltChannel(-1);
    for (auto& [key, c] : m_Chunks) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Play(const SoundData& sound, float volume, float pitch) override {
    Mix_Chunk* chunk = ChunkFor(sound, pitch);
    if (!chunk) return;
    // The volume is set on a free channel before it starts, so no sample
    // plays at the channel's last volume; with every channel busy the
    // effect is dropped.
    const int channel = Mix_GroupAvailable(kEffectGroup);
    if (channel < 0) return;
    Mix_Volume(channel, ToMixerVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
  }
  void SetMusic(const SoundData* sound, float volume) override {
    Mix_HaltChannel(kMusicChannel);
    if (!sound) return;
    if (Mix_Chunk* chunk = ChunkFor(*sound, 1)) {
      Mix_Volume(kMusicChannel, ToMixerVolume(volume));
      Mix_PlayChannel(kMusicChannel, chunk, -1);
    }
  }
  void SetMusicVolume(float volume) override { Mix_Volume(kMusicChannel, ToMixerVolume(volume)); }
  void SetMuted(bool muted) override { Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME); }
  int PlayingEffects() const override {
    int n = 0;
    for (int c = kMusicChannel + 1; c < kChannels; ++c) n += Mix_Playing(c) ? 1 : 0;
    return n;
  }

 private:
  static int ToMixerVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

  // Pitches are kept to whole semitones for the chunk cache (the game's
  // rising clinks step by semitones).
  Mix_Chunk* ChunkFor(const SoundData& sound, float pitch) {
    const int semitones = static_cast<int>(std::lround(12.0 * std::log2(pitch)));
    const auto key = std::make_pair(m_Bank.IndexOf(sound), semitones);
    auto it = m_Chunks.find(key);
    if (it != m_Chunks.end()) return it->second.chunk;
    const double step = std::pow(2.0, semitones / 12.0) * kMixRate / m_Rate;
    const std::vector<float>& s = sound.samples;
    const size_t count = static_cast<size_t>(static_cast<double>(s.size()) / step);
    Chunk c;
    c.frames.resize(count * static_cast<size_t>(m_Channels));
    for (size_t i = 0; i < count; ++i) {
      const double at = static_cast<double>(i) * step;
      const size_t k = static_cast<size_t>(at);
      const float a = s[k], b = k + 1 < s.size() ? s[k + 1] : 0.0f;
      const float v =
          std::fmax(-1.0f, std::fmin(1.0f, a + (b - a) * static_cast<float>(at - static_cast<double>(k))));
      for (int ch = 0; ch < m_Channels; ++ch)
        c.frames[i * static_cast<size_t>(m_Channels) + static_cast<size_t>(ch)] =
            static_cast<Sint16>(std::lround(v * 32767.0f));
    }
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.frames.data()),
                                static_cast<Uint32>(c.frames.size() * sizeof(Sint16)));
    if (!c.chunk) return nullptr;
    return m_Chunks.emplace(key, std::move(c)).first->second.chunk;
  }

  const SoundBank& m_Bank;
  int m_Rate;
  int m_Channels;
  std::map<std::pair<size_t, int>, Chunk> m_Chunks;
};

// On Linux SDL falls back to ALSA when no sound server runs, and ALSA
// writes its complaints about a missing card to stderr. A machine with no
// sound server and no sound card has no device to try: say so without
// asking. A driver named in SDL_AUDIODRIVER is always tried.
bool NothingToPlayOn() {
#if defined(__linux__)
  namespace fs = std::filesystem;
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return false;
  std::error_code ec;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    if (fs::exists(fs::path(runtime) / "pulse" / "native", ec) ||
        fs::exists(fs::path(runtime) / "pipewire-0", ec))
      return false;
  for (const fs::directory_entry& e : fs::directory_iterator("/dev/snd", ec))
    if (e.path().filename().string().rfind("pcm", 0) == 0) return false;
  return true;
#else
  return false;
#endif
}

}  // namespace

std::unique_ptr<LiveOutput> OpenLiveOutput(const SoundBank& bank, std::string& why) {
  if (NothingToPlayOn()) {
    why = "no sound device (no sound server and no sound card)";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = std::string("no sound driver (") + SDL_GetError() + ")";
    return nullptr;
  }
  // 16-bit samples are asked for and kept (SDL converts for the hardware),
  // so every chunk is made in one known format; rate and channels may be
  // what the device likes.
  if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, 2, 1024, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    why = std::string("no sound device (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = kMixRate, channels = 2;
  Uint16 format = AUDIO_S16SYS;
  Mix_QuerySpec(&rate, &format, &channels);
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(1);  // the music's channel is never taken by an effect
  Mix_GroupChannels(kMusicChannel + 1, kChannels - 1, kEffectGroup);
  return std::make_unique<MixerOutput>(bank, rate, channels);
}

bool LiveOutputBuilt() { return true; }

}  // namespace pf
