/*
 * Decodes WAV files into mono float samples at the mix rate and looks them up by name or address.
 * Loading a folder reads each file whole, then hands its bytes to the decoder, which parses,
 * converts and stores them. A failure at either step fills in the reason, and loading moves on to
 * the next file.
 */
#include "engine/audio/sound_bank.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/log.h"
#include "engine/assets/regular_file.h"

namespace pf {
namespace fs = std::filesystem;

namespace {
// A sound of the game is seconds long; this refuses a stray huge file
// before reading it (about six minutes of CD-quality stereo).
constexpr size_t kMaxSoundFileBytes = 64u << 20;
}  // namespace

void SoundBank::LoadFolder(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".wav") files.push_back(e.path());
  // Directory iteration has no set order; sorting makes the indexes the same on every machine.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::vector<unsigned char> bytes;
    std::string why;
    if (!ReadRegularFile(file.string(), bytes, why, kMaxSoundFileBytes) ||
        !Add(file.stem().string(), bytes, why))
      ReportError("sound " + file.string() + ": " + why + "; it stays silent");
  }
}

bool SoundBank::Add(std::string name, const std::vector<unsigned char>& wav, std::string& why) {
  if (wav.empty()) {
    why = "the file is empty";
    return false;
  }
  // SDL reads straight from these bytes without copying them, so they must outlive the load below.
  // The 1 passed there makes SDL close the stream even when loading fails.
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
    why = std::string("not a WAV file SDL can read (") + SDL_GetError() + ")";
    return false;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, kMixRate) < 0) {
    SDL_FreeWAV(buffer);
    why = std::string("its sample format cannot be converted (") + SDL_GetError() + ")";
    return false;
  }
  // The conversion runs in place, so the buffer needs room for its largest stage, which is the
  // source length times len_mult.
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    why = std::string("its samples could not be converted (") + SDL_GetError() + ")";
    return false;
  }
  // When no conversion is needed len_cvt is not the size to use; the source length is. Four bytes
  // make one sample, so 176,400 bytes give 44,100 samples, one second.
  const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
  auto sound = std::make_unique<SoundData>();
  sound->name = std::move(name);
  sound->samples.resize(bytes / sizeof(float));
  std::memcpy(sound->samples.data(), work.data(), sound->samples.size() * sizeof(float));
  // A name already in the bank keeps its index but gets a new object, so pointers to the old one
  // must no longer be in use.
  auto at = std::find_if(m_Sounds.begin(), m_Sounds.end(), [&](auto& s) { return s->name == sound->name; });
  if (at != m_Sounds.end())
    *at = std::move(sound);
  else
    m_Sounds.push_back(std::move(sound));
  return true;
}

const SoundData* SoundBank::Find(std::string_view name) const {
  for (const auto& s : m_Sounds)
    if (s->name == name) return s.get();
  return nullptr;
}

// Matches by address, so a copy of a sound is not found; the result is then the count, one past
// the last index.
size_t SoundBank::IndexOf(const SoundData& sound) const {
  for (size_t i = 0; i < m_Sounds.size(); ++i)
    if (m_Sounds[i].get() == &sound) return i;
  return m_Sounds.size();
}

}  // namespace pf
