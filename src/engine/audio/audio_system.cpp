/*
 * Passes each sound request, once its name is found in the bank, to up to two outputs: the live
 * device if one opened, and the voice mixer inside the recording. Music and mute reach that mixer
 * even when nothing is recorded, so it is also the record of which music is current. Effects reach
 * it only when recording, because only then does the end of a frame advance it and let voices
 * finish.
 */
#include "engine/audio/audio_system.h"

#include <stdexcept>

#include "core/log.h"
#include "core/render/capture.h"
#include "core/time.h"
#include "engine/runtime/system_factories.h"

namespace pf {

std::unique_ptr<EngineSystem> CreateAudioSystem(AudioConfig config) {
  return std::make_unique<AudioSystem>(std::move(config));
}

// The bank is filled before the device opens on it, and the backend is installed last, so no
// request arrives before both are set up.
void AudioSystem::Init(Engine&) {
  m_Bank.LoadFolder(m_Config.soundsDir);
  std::string why = "the run is headless";
  if (m_Config.device) m_Live = OpenLiveOutput(m_Bank, why);
  if (!m_Live && m_Config.record) Log("sound: " + why + "; the sound is recorded, not heard");
  if (!m_Live && !m_Config.record) Log("sound: " + why + ", so the game starts muted");
  SetAudioBackend(this);
  m_Installed = true;
}

void AudioSystem::Shutdown() {
  // Cleared only while this system is still the installed backend, so one installed since is left
  // in place.
  if (m_Installed && GetAudioBackend() == this) SetAudioBackend(nullptr);
  m_Installed = false;
  m_Live.reset();
}

void AudioSystem::BeforeEndOfFrame() {
  // Everything started up to now in this frame begins at the frame's first
  // sample: the mix is advanced to the frame's end.
  if (m_Config.record) m_Recording.AdvanceTo(Time::RealTime());
}

const SoundData* AudioSystem::Find(std::string_view name) {
  if (const SoundData* s = m_Bank.Find(name)) return s;
  // The insert succeeds only for a new name, so a missing sound requested every frame is reported
  // once.
  if (m_Unknown.insert(std::string(name)).second)
    ReportError("sound: no sound named \"" + std::string(name) + "\" in " + m_Config.soundsDir);
  return nullptr;
}

void AudioSystem::Play(std::string_view name, float volume, float pitch) {
  const SoundData* s = Find(name);
  if (!s) return;
  if (m_Live) m_Live->Play(*s, volume, pitch);
  if (m_Config.record) m_Recording.Mixer().Start(*s, volume, pitch);
}

void AudioSystem::PlayMusic(std::string_view name, float volume) {
  const SoundData* s = Find(name);
  if (!s) return;
  // Setting the same music again would restart it from its first sample.
  if (m_Recording.Mixer().Music() == s) {
    // The same music plays on; only its volume changes.
    if (m_Live) m_Live->SetMusicVolume(volume);
    m_Recording.Mixer().SetMusicVolume(volume);
    return;
  }
  if (m_Live) m_Live->SetMusic(s, volume);
  m_Recording.Mixer().SetMusic(s, volume);
}

void AudioSystem::StopMusic() {
  if (m_Live) m_Live->SetMusic(nullptr, 0);
  m_Recording.Mixer().SetMusic(nullptr, 0);
}

void AudioSystem::SetMuted(bool muted) {
  if (m_Live) m_Live->SetMuted(muted);
  m_Recording.Mixer().SetMuted(muted);
}

bool AudioSystem::WriteRecording(const std::string& path, std::string& why) {
  if (!m_Config.record) {
    why = "the run did not record its sound";
    return false;
  }
  try {
    WriteAllBytes(path, m_Recording.WavBytes());
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
  return true;
}

}  // namespace pf
