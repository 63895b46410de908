#pragma once
// What the game-state hub asks before it shows the outcome of an ended
// level: a component on the game root that knows the level's board says
// when the win panel and when the lose panel may show. The hub decides the
// outcome and sets s_IsLevelOver at once either way; without a presenter on
// the root it shows the decided panel at once.

namespace pf {

class OutcomePresenter {
 public:
  virtual bool WinShowsNow() = 0;
  virtual bool LoseShowsNow() = 0;

 protected:
  ~OutcomePresenter() = default;
};

}  // namespace pf
