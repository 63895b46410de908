#pragma once
// The stars a won level earns, from what the player had to spare: the pearls
// counted over the target, and the shots not fired, each worth
// c_PearlsPerShot pearls. A win earns one star, c_TwoStars spare earn two,
// c_ThreeStars spare earn three. It sits on an object of the level scene, so
// each level sets its own bars. Once the level is won it keeps the best
// stars of the level's layout in the store, under "starsKey" and the
// scene's number ("starsKey4"); a best is only ever raised. Level 13 plays
// the first layout again, and its start panel shows the best of that layout.

#include <string>

#include "core/object/component.h"

namespace pf {

class LevelStars : public Component {
  PF_COMPONENT(LevelStars)
 public:
  // Configurable per level: the spare needed for two and for three stars,
  // and what a shot left over is worth, in pearls.
  int c_TwoStars = 30;       // spare pearls a win needs for two stars
  int c_ThreeStars = 60;     // spare pearls a win needs for three stars
  int c_PearlsPerShot = 15;  // pearls each shot not fired adds to the spare

  static constexpr int kMaxStars = 3;
  static constexpr const char* c_StarsKeyPrefix = "starsKey";

  // 0 below the target, else 1 to 3 from the spare (pearls over the target
  // plus shots left times pearlsPerShot).
  static int StarsFor(int count, float target, int shotsLeft, int pearlsPerShot, int twoStars,
                      int threeStars);
  int StarsFor(int count, float target, int shotsLeft) const {
    return StarsFor(count, target, shotsLeft, c_PearlsPerShot, c_TwoStars, c_ThreeStars);
  }
  // The stars of the level being played, from its collector's count and its
  // shooter's shots left (0 while the count is below the target).
  int EarnedNow() const;
  // The best stored for this level's layout when the level started.
  int BestAtStart() const { return m_BestAtStart; }
  // The layout the stars are kept for: the number the scene's name ends in.
  int LayoutNumber() const;

  // The stored best of a layout (0 to 3; 0 when never won or unreadable).
  static int BestFor(int layout);
  // Raises the stored best of a layout to `stars`; never lowers it. True
  // when the store now holds more than before.
  static bool RecordBest(int layout, int stars);
  static std::string KeyFor(int layout) { return c_StarsKeyPrefix + std::to_string(layout); }
  // The LevelStars of the scene being played, or null (a scene that gives
  // no stars, such as the runner course).
  static LevelStars* Current();

  void OnStart() override;
  void Update() override;

 private:
  int m_BestAtStart = 0;
  int m_Recorded = 0;
};

}  // namespace pf
