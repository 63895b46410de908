#pragma once
// The game's sound: gives each moment of play its effect, keeps a quiet
// music loop going and applies the player's mute, saved in the store under
// "SoundMuted" (1 muted, 0 or missing: sound on).
//
// It lives on the game root (the object tagged "Canvas"), so it outlasts
// every level. The moments reach it in three ways:
//   - a one-line call at the site, through the static entry points below
//     (the shot leaving the straw, a cup hit, a pearl counted, a gate's
//     copies, a praise, a runner pickup, a knock-back, the finish line, a
//     star on the win panel); with no SoundCues in play they do nothing;
//   - the class-level channel of every button click (Button::OnAnyClick);
//   - what the player sees: the win jingle when the win panel comes on
//     screen, the lose sting when the lose or game-over panel does (so the
//     sound follows the panels whenever the game decides to show them),
//     once each time a panel is switched on.
//
// Pearls arrive in floods, so their clinks are rate-limited (one per
// c_PearlInterval real seconds) and climb c_PearlSteps semitones from an
// empty collector to the target; gate sparkles are rate-limited the same
// way. Real seconds, since sound plays on through a hit pause.

#include <string>
#include <string_view>
#include <vector>

#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/task/task.h"

namespace pf {

class Button;
class UIManager;

class SoundCues : public Component {
  PF_COMPONENT(SoundCues)
 public:
  static constexpr const char* kMutedKey = "SoundMuted";

  // Configurable per object.
  std::string c_Music = "Music";  // the music loop, by its sound name
  float c_MusicVolume = 0.3f;     // the music's loudness, 0 to 1
  float c_EffectsVolume = 0.8f;   // every effect's loudness, 0 to 1
  float c_PearlInterval = 0.07f;  // real seconds between two clinks, 0 to 10
  float c_GateInterval = 0.09f;   // real seconds between two gate sparkles, 0 to 10
  int c_PearlSteps = 12;          // semitones the clink climbs up to the target

  // The one in play, or empty.
  static Ref<SoundCues> Instance;
  static void ResetClassState();  // core/class_state.h

  // Moments, called where they happen.
  static void Shot();
  static void CupHit(SceneObject& cup);  // the first hit of a cup also starts its fall
  static void PearlCounted(int count, float target);
  static void Multiplied(int factor);
  static void Praise();
  static void Pickup();  // a runner pickup collected
  static void Knockback();
  static void Finish();
  static void Star(int index);  // a star lands on the win panel (0, 1, 2)

  // The player's choice: applied at once and saved in the store.
  static void SetPlayerMuted(bool muted);

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  void Update() override;

  // Effects actually started by the rate-limited cues (for tests).
  int PearlClinks() const { return m_PearlClinks; }
  // The clink's playback rate for `count` pearls of `target`.
  float PearlPitch(int count, float target) const;

 private:
  void Effect(std::string_view name, float volume, float pitch = 1);
  void OnCupHit(SceneObject& cup);
  void OnPearl(int count, float target);
  void OnMultiplied(int factor);
  Task WatchPanelsEachFrame();
  void WatchPanels();
  static bool Arrives(const Ref<SceneObject>& panel, bool& played);
  static void OnAnyClick(void* self, Button& button);

  double m_LastPearl = -1e9, m_LastGate = -1e9;  // real seconds
  int m_PearlClinks = 0;
  std::vector<Ref<SceneObject>> m_FallenCups;  // cups of this level that started their fall
  int m_SceneId = -1;
  bool m_WinPlayed = false, m_LosePlayed = false, m_OverPlayed = false;  // this showing of each panel
};

}  // namespace pf
