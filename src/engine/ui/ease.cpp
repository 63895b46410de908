// Ease curves. The in/out families follow the usual closed forms (the ones
// on easings.net); spring, shake and punch are this engine's own curves.

#include <cmath>

#include "core/math/mathf.h"
#include "core/ui/tween.h"

namespace pf {

const char* const kEaseNames[] = {PF_EASE_NAMES};
const int kEaseCount = static_cast<int>(sizeof(kEaseNames) / sizeof(kEaseNames[0]));
// Punch has to stay the last enumerator, since its value gives the expected count. Only the count
// is checked, not that the names follow the enum's order.
static_assert(sizeof(kEaseNames) / sizeof(kEaseNames[0]) == static_cast<size_t>(Ease::Punch) + 1,
              "every ease kind has a name");

namespace {

constexpr float kBack = 1.70158f;  // overshoot of the back curves (about 10%)
constexpr float kBackInOut = kBack * 1.525f;
// Multiplied by 10 * t inside the sine, this gives one swing per 0.3 of the run; the in-out
// constant, with 20 * t, gives one per 0.225.
constexpr float kElastic = 2 * kPi / 3;
constexpr float kElasticInOut = 2 * kPi / 4.5f;

// Four parabolas that meet at 1. Each shift centres its parabola on its span, and the added
// constant is the low point there: 0.75, 0.9375, 0.984375, so each dip is a quarter of the one
// before. At t = 1 / d the first gives 7.5625 / 7.5625 = 1, where the second starts.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float InPow(float t, int p) { return std::pow(t, static_cast<float>(p)); }
float OutPow(float t, int p) { return 1 - std::pow(1 - t, static_cast<float>(p)); }
// The factor 2^(p-1) makes the halves meet at 0.5: for p = 3, 4 * 0.125 = 0.5 from the left and 1
// - 1 / 2 from the right.
float InOutPow(float t, int p) {
  return t < 0.5f ? std::pow(2.0f, static_cast<float>(p - 1)) * std::pow(t, static_cast<float>(p))
                  : 1 - std::pow(-2 * t + 2, static_cast<float>(p)) / 2;
}

}  // namespace

// The input is clamped to 0..1, which the curves below rely on: the circular ones would take the
// root of a negative number outside it. The result is not clamped, and the back and elastic curves
// leave that range.
float EaseValue(Ease ease, float t) {
  if (!(t > 0)) t = 0;  // NaN reads as the start
  if (t > 1) t = 1;
  switch (ease) {
    case Ease::NotSet:
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return InPow(t, 2);
    case Ease::OutQuad:
      return OutPow(t, 2);
    case Ease::InOutQuad:
      return InOutPow(t, 2);
    case Ease::InCubic:
      return InPow(t, 3);
    case Ease::OutCubic:
      return OutPow(t, 3);
    case Ease::InOutCubic:
      return InOutPow(t, 3);
    case Ease::InQuart:
      return InPow(t, 4);
    case Ease::OutQuart:
      return OutPow(t, 4);
    case Ease::InOutQuart:
      return InOutPow(t, 4);
    case Ease::InQuint:
      return InPow(t, 5);
    case Ease::OutQuint:
      return OutPow(t, 5);
    case Ease::InOutQuint:
      return InOutPow(t, 5);
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InExpo:
      // The power alone would give 2^-10, about 0.001, at t = 0, so the start is pinned to an
      // exact 0; OutExpo pins its end likewise.
      return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
      return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    // Dips below 0 before it rises: at t = 0.5 it is 0.338 - 0.425, about -0.09.
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f ? (4 * t * t * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                      : ((2 * t - 2) * (2 * t - 2) * ((kBackInOut + 1) * (2 * t - 2) + kBackInOut) + 2) / 2;
    case Ease::InElastic:
      // Both ends are returned as they are, because the decayed sine misses 0 by about 0.0005 at
      // the start.
      if (t == 0 || t == 1) return t;
      return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElastic);
    case Ease::OutElastic:
      if (t == 0 || t == 1) return t;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * kElastic) + 1;
    case Ease::InOutElastic:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2
                      : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2 + 1;
    // At t = 1 the power term is 0 and the last factor 1, which makes the end exact.
    case Ease::Spring:
      // Rushes past the end, swings back and settles at exactly 1.
      return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
             (1 + 1.2f * (1 - t));
    // Unlike the curves above, this one and Punch end at 0, not 1: they give an offset around the
    // rest position rather than progress towards a target.
    case Ease::Shake:
      // Three full swings either way, dying away linearly.
      return std::sin(t * 6 * kPi) * (1 - t);
    case Ease::Punch:
      // Out to about 0.8 of the amplitude at once, then rings down to rest.
      return std::sin(t * 4.5f * kPi) * (1 - t) * (1 - t);
  }
  return t;
}

}  // namespace pf
