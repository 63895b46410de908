#pragma once
// The goal container at the foot of the 2D board, on the object tagged
// "Collector" with a 2D trigger area. It counts the pearls ("2D_Boba") that
// enter, shows the count coloured by band, switches the character's faces,
// plays particles, lets the band's character emote, and decides from its side
// when the level ends and whether it is won.
//
// Bands: low below 50, middle 50 to 99, top from 100 (the target) on. The
// count is an int and only grows; every comparison with the target or a band
// bound converts it to float first.

#include <vector>

#include "core/math/color.h"
#include "core/object/component.h"

namespace pf {

class AnimatedText;
class BobaCup;
class Controller;
class Emote;
class Overflow;
class ParticleSystem;
class Text;
class UIManager;

class Collector : public Component {
  PF_COMPONENT(Collector)
 public:
  // The count and the target (read by the shooter and the end-panel button).
  int m_Counter = 0;
  // The level's target; a level may ask for more or fewer pearls. The count
  // bands follow it (half the target, the target). A target below one pearl
  // is reported at start and the default used.
  float c_WinCount = kDefaultWinCount;
  static constexpr float kDefaultWinCount = 100;

  bool IsWin() const { return c_WinCount <= static_cast<float>(m_Counter); }
  int GetScore() const { return m_Counter; }

  // Configurable.
  Ref<SceneObject> c_Face0;              // low band
  Ref<SceneObject> c_Face1;              // middle band
  Ref<SceneObject> c_Face2;              // top band
  std::vector<Ref<pf::Emote>> c_Emotes;  // one per band; entries 0, 1, 2 are read
  Ref<ParticleSystem> c_WinConfetti;  // played when a pearl lands at or over the target (then a 0.33 s rest)
  Ref<ParticleSystem> c_LevelUp;      // played when the count reaches a new band
  Color c_LowColor{};                 // the count's colour in the low band
  Color c_MidColor{};                 // the count's colour in the middle band
  Color c_PassColor{};                // the count's colour from the target on
  Ref<Overflow> c_OverflowMid;        // its pearls do not count toward a win with pearls remaining

  // The band bounds for the default target; with another target they scale
  // with it.
  static constexpr float redThreshold = 50;
  static constexpr float yellowThreshold = 100;
  float RedThreshold() const { return redThreshold * c_WinCount / kDefaultWinCount; }
  float YellowThreshold() const { return yellowThreshold * c_WinCount / kDefaultWinCount; }
  static constexpr float c_ConfettiCoolTimer = 0.33f;
  static constexpr float c_ExpressionMinInterval = 0.2f;
  static constexpr float c_ExpressionMaxInterval = 1.5f;

  // Run-time.
  int m_ActiveEmoteIndex = 0;  // 0, then 1 and 2 as the bands are reached
  TaskHandle m_ConfettiCoolCo;
  TaskHandle m_ExpressionCoolCo;

  // Found at start.
  Ref<AnimatedText> c_CountText;
  Ref<Text> c_TextMeshCount;
  Ref<UIManager> c_UIManager;
  Ref<Controller> c_Controller;
  std::vector<Ref<BobaCup>> c_CupsList;

  void OnStart() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  // The win watch: from the target on, re-tests the end every frame until
  // the level is over.
  void Update() override;

  // The end test; newBoba is true when a pearl has just been counted.
  void TestWin(bool newBoba);
  bool WinWithBobaRemaining();
  bool AllCupsOffScreen();
  bool AllCupsHit();
  void GetCups();
  void SetCountText();
  void Emote();

 private:
  Task InitEmote();
  Task CoolDownTimer();
};

}  // namespace pf
