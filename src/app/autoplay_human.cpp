#include "app/autoplay_human.h"

#include <cmath>

namespace pf {

HumanHand::HumanHand(uint64_t seed, HumanStyle style) : m_Style(style), m_Rng(seed) {}

// Draws are made from the generator's raw output, not the standard
// distributions, so a seed plays the same with any standard library.
int HumanHand::DrawInt(int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(m_Rng() % static_cast<uint64_t>(hi - lo + 1));
}

float HumanHand::DrawNormal() {
  // Box-Muller on two uniforms from (0, 1].
  double u1 = (static_cast<double>(m_Rng() >> 11) + 1.0) / 9007199254740992.0;
  double u2 = static_cast<double>(m_Rng() >> 11) / 9007199254740992.0;
  return static_cast<float>(std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2));
}

HumanHand::Action HumanHand::Step(bool haveTarget) {
  if (m_Down > 0) {
    // A press runs its course whatever happens to the cup under it.
    if (--m_Down > 0) return Action::Keep;
    m_Wait = DrawInt(m_Style.reactionMinFrames, m_Style.reactionMaxFrames);
    return Action::Up;
  }
  if (!haveTarget) {
    m_Wait = -1;  // nothing to aim at: the next one is reacted to afresh
    return Action::Up;
  }
  if (m_Wait < 0) m_Wait = DrawInt(m_Style.reactionMinFrames, m_Style.reactionMaxFrames);
  if (m_Wait > 0) {
    --m_Wait;
    return Action::Up;
  }
  double chance = static_cast<double>(m_Rng() >> 11) / 9007199254740992.0;
  m_Hold = chance < m_Style.holdChance;
  m_Down = m_Hold ? DrawInt(m_Style.holdMinFrames, m_Style.holdMaxFrames)
                  : DrawInt(m_Style.tapMinFrames, m_Style.tapMaxFrames);
  m_Error = {DrawNormal() * m_Style.aimErrorSigma, DrawNormal() * m_Style.aimErrorSigma};
  return Action::Press;
}

}  // namespace pf
