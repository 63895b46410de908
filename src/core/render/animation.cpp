/*
 * Searches, checks and samples animation controllers, and builds the built-in one. SampleClip
 * picks the two keys around the given time for each track by binary search and blends them into
 * that track's slot. The built-in motions are curves turned into ordinary keys once, so they play
 * through the same sampling as any other clip. Sampling relies on strictly rising key times, which
 * CheckInvariants asserts only where NDEBUG is not defined.
 */
#include "core/render/animation.h"

#include <cassert>
#include <cmath>

#include "core/math/mathf.h"

namespace pf {

void AnimationController::CheckInvariants() const {
#ifndef NDEBUG
  auto isState = [&](int s) { return s >= 0 && static_cast<size_t>(s) < states.size(); };
  for (const AnimationState& s : states) {
    assert(s.clip >= 0 && static_cast<size_t>(s.clip) < clips.size() &&
           "a state names a clip of the controller");
    assert(isState(s.exitState) && "a state's exit names a state");
  }
  for (const AnimationTransition& t : transitions)
    assert((t.from == -1 || isState(t.from)) && isState(t.to) && "a transition names states");
  // A controller without states passes whatever defaultState holds.
  assert((states.empty() || isState(defaultState)) && "the default state is a state");
  for (const AnimationClip& c : clips)
    for (const AnimationTrack& t : c.tracks) {
      assert(t.slot >= 0 && static_cast<size_t>(t.slot) < paths.size() && "a track's slot indexes paths");
      auto keysRise = [&](const auto& keys) {
        for (size_t i = 0; i < keys.size(); ++i) {
          assert(keys[i].time >= 0 && keys[i].time <= c.length && "key times lie in [0, clip length]");
          // Strict rise keeps the divisor in Fraction above zero; two keys at the same time would
          // divide by zero.
          assert((i == 0 || keys[i - 1].time < keys[i].time) && "key times rise strictly");
        }
      };
      keysRise(t.position);
      keysRise(t.rotation);
    }
#endif
}

int AnimationController::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

// Ignores the source state, so a trigger can be known here while FindTransition still returns null
// for the current state.
bool AnimationController::HasTrigger(std::string_view trigger) const {
  for (const AnimationTransition& t : transitions)
    if (t.trigger == trigger) return true;
  return false;
}

const AnimationTransition* AnimationController::FindTransition(int state, std::string_view trigger) const {
  // A transition from this very state wins over one from any state.
  const AnimationTransition* any = nullptr;
  for (const AnimationTransition& t : transitions) {
    if (t.trigger != trigger) continue;
    if (t.from == state) return &t;
    // Only remembered, since a later entry may still name this state. Among several any-state
    // entries the first in the list wins.
    if (t.from < 0 && !any) any = &t;
  }
  return any;
}

namespace {

// Index of the last key at or before `time` (keys rise strictly).
template <class Key>
size_t KeyBefore(const std::vector<Key>& keys, float time) {
  // The answer stays in [lo, hi). With keys at 0, 0.5 and 1 and time 0.7, lo moves to 1, then hi
  // to 2, and 1 is returned. A time before the first key gives 0, and so does an empty list, so
  // callers must rule that out first.
  size_t lo = 0, hi = keys.size();
  while (hi - lo > 1) {
    size_t mid = (lo + hi) / 2;
    if (keys[mid].time <= time)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

template <class Key>
float Fraction(const Key& a, const Key& b, float time, KeyInterpolation mode) {
  float u = Clamp01((time - a.time) / (b.time - a.time));
  // Smooth eases in and out with zero slope at both keys: u = 0.25 becomes 0.15625, while 0.5
  // stays 0.5.
  return mode == KeyInterpolation::Smooth ? u * u * (3 - 2 * u) : u;
}

Vec3 SamplePosition(const std::vector<PositionKey>& keys, float time, KeyInterpolation mode) {
  size_t i = KeyBefore(keys, time);
  // Outside the keyed range the nearest end key holds, which also covers a track with a single
  // key.
  if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].offset;
  return Lerp(keys[i].offset, keys[i + 1].offset, Fraction(keys[i], keys[i + 1], time, mode));
}

Quat SampleRotation(const std::vector<RotationKey>& keys, float time, KeyInterpolation mode) {
  size_t i = KeyBefore(keys, time);
  if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].offset;
  return Nlerp(keys[i].offset, keys[i + 1].offset, Fraction(keys[i], keys[i + 1], time, mode));
}

// The three whole-object clips, sampled from their curves.
constexpr float kIdlePeriod = 1.6f;  // seconds per bob
constexpr float kIdleBob = 0.03f;    // world units
constexpr float kJumpLength = 0.6f;  // seconds of the hop
constexpr float kJumpHeight = 0.5f;
constexpr float kDancePeriod = 0.8f;
constexpr float kDanceHop = 0.08f;
constexpr float kDanceSway = 12;  // degrees about z
constexpr float kDanceTurn = 20;  // degrees about y
constexpr int kKeysPerClip = 32;

AnimationClip SampledClip(const char* name, float length, bool turns, Vec3 (*pos)(float),
                          Quat (*rot)(float)) {
  AnimationClip clip;
  clip.name = name;
  clip.length = length;
  clip.interpolation = KeyInterpolation::Linear;
  AnimationTrack track;
  // The inclusive bound gives 33 keys, the last exactly at the clip's length. The 1.6 s Dance gets
  // one every 0.05 s.
  for (int k = 0; k <= kKeysPerClip; ++k) {
    float t = length * static_cast<float>(k) / kKeysPerClip;
    track.position.push_back({t, pos(t)});
    // Without turns the rotation list stays empty, and SampleClip then leaves the slot's rotation
    // at identity.
    if (turns) track.rotation.push_back({t, rot(t)});
  }
  clip.tracks.push_back(std::move(track));
  return clip;
}

AnimationController MakeBuiltIn() {
  AnimationController c;
  c.name = "built-in";
  c.paths = {""};
  auto none = [](float) { return Quat::Identity(); };
  c.clips.push_back(SampledClip(
      "Idle", kIdlePeriod, false,
      [](float t) {
        return Vec3{0, kIdleBob * std::sin(2 * kPi * t / kIdlePeriod), 0};
      },
      none));
  c.clips.push_back(SampledClip(
      "Jump", kJumpLength, false,
      [](float t) {
        float u = Clamp01(t / kJumpLength);
        // A parabola that is 0 at both ends and peaks at kJumpHeight halfway, at 0.3 s; a quarter
        // of the way in it is 0.375.
        return Vec3{0, kJumpHeight * 4 * u * (1 - u), 0};
      },
      none));
  // Two sways per turn: the clip covers one whole turn so that it loops.
  c.clips.push_back(SampledClip(
      "Dance", 2 * kDancePeriod, true,
      [](float t) {
        // The absolute value folds each sine period into two hops, so the clip holds four.
        return Vec3{0, kDanceHop * std::fabs(std::sin(2 * kPi * t / kDancePeriod)), 0};
      },
      [](float t) {
        float w = 2 * kPi * t / kDancePeriod;
        // Over the clip w runs from 0 to 4 pi, so both angles end where they began. At 0.4 s w is
        // pi: the turn is at its full 20 degrees and the sway crosses zero.
        return Quat::Euler(0, kDanceTurn * std::sin(w / 2), kDanceSway * std::sin(w));
      }));
  // Clip and exit numbers follow the push order above. Jump exits to state 0 with a blend of 0, so
  // it cuts to Idle without a cross-fade.
  c.states = {{"Idle", 0, true, 1, 0, 0}, {"Jump", 1, false, 1, 0, 0}, {"Dance", 2, true, 1, 0, 0}};
  c.transitions = {{"Idle", -1, 0, 0}, {"Jump", -1, 1, 0}, {"Dance", -1, 2, 0}};
  c.defaultState = 0;
  return c;
}

}  // namespace

const AnimationController& AnimationController::BuiltIn() {
  // Built on the first call and kept, so every caller gets the same object and may hold on to its
  // address.
  static const AnimationController c = MakeBuiltIn();
  return c;
}

void SampleClip(const AnimationClip& clip, float time, std::vector<SlotPose>& out) {
  // The caller sizes `out` to the controller's slots; it is never resized here, and tracks whose
  // slot falls outside it are skipped. Resetting first keeps poses from an earlier call out of
  // slots this clip does not move.
  for (SlotPose& p : out) p = SlotPose{};
  for (const AnimationTrack& track : clip.tracks) {
    if (track.slot < 0 || static_cast<size_t>(track.slot) >= out.size()) continue;
    SlotPose& p = out[static_cast<size_t>(track.slot)];
    if (!track.position.empty()) p.position = SamplePosition(track.position, time, clip.interpolation);
    if (!track.rotation.empty()) p.rotation = SampleRotation(track.rotation, time, clip.interpolation);
  }
}

}  // namespace pf
