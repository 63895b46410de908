/*
 * Clamps each request, announces it on OnStarted and hands it to the installed backend, if there
 * is one. The mute and the music's name are kept here, so both stay known while no backend is
 * installed.
 */
#include "core/audio/audio.h"

#include <algorithm>
#include <string>

#include "core/channel_registry.h"
#include "core/class_state.h"
#include "core/time.h"

namespace pf {

namespace {
AudioBackend* g_Backend = nullptr;
bool g_PlayerMuted = false;
std::string g_Music;  // the music playing, empty when none

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

Event<const SoundStart&> Audio::OnStarted;
PF_REGISTER_CHANNEL(Audio, OnStarted)
void Audio::ResetClassState() {
  OnStarted.Clear();
  g_PlayerMuted = false;
  g_Music.clear();
}
PF_REGISTER_CLASS_STATE(Audio)

void SetAudioBackend(AudioBackend* backend) {
  g_Backend = backend;
  // A backend that arrives after the player's choice takes it over here.
  if (g_Backend) g_Backend->SetMuted(g_PlayerMuted);
}
AudioBackend* GetAudioBackend() { return g_Backend; }

void Audio::Play(std::string_view name, float volume, float pitch) {
  volume = Clamp01(volume);
  pitch = std::clamp(pitch, 0.25f, 4.0f);
  // name is a view of the caller's string, so a subscriber that keeps it needs its own copy.
  if (OnStarted.HasSubscribers()) OnStarted.Raise({name, Time::FrameCount(), volume, pitch, false});
  if (g_Backend) g_Backend->Play(name, volume, pitch);
}

void Audio::PlayMusic(std::string_view name, float volume) {
  volume = Clamp01(volume);
  // Compared before g_Music is overwritten; the same music again raises no event but still sends
  // its volume on.
  const bool starts = g_Music != name;
  g_Music = name;
  if (starts && OnStarted.HasSubscribers()) OnStarted.Raise({name, Time::FrameCount(), volume, 1, true});
  if (g_Backend) g_Backend->PlayMusic(name, volume);
}

void Audio::StopMusic() {
  g_Music.clear();
  if (g_Backend) g_Backend->StopMusic();
}

void Audio::SetMuted(bool muted) {
  g_PlayerMuted = muted;
  if (g_Backend) g_Backend->SetMuted(muted);
}
bool Audio::PlayerMuted() { return g_PlayerMuted; }
bool Audio::HasOutput() { return g_Backend && g_Backend->HasOutput(); }

}  // namespace pf
