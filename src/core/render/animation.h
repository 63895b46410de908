#pragma once
// Animation controllers: the states, triggers and clips an Animator plays.
// A controller is a data file under assets/animations/ (compiled and checked
// by the asset database), or the built-in one of three whole-object clips.
//
// Clips move parts of the character: each track names an object by its path
// below the animator's object ("" for the object itself, "Body/ArmL" for a
// grandchild) and keys offsets of its local position and local rotation from
// the pose it would have without the animator.
//
// Invariants of a compiled controller: every state names a clip of the
// controller; every transition and exit names a state; key times of a track
// rise strictly and lie in [0, clip length]; every track's slot indexes
// `paths`.

#include <string>
#include <string_view>
#include <vector>

#include "core/math/quat.h"
#include "core/math/vector.h"

namespace pf {

struct PositionKey {
  float time = 0;
  Vec3 offset{};
};

struct RotationKey {
  float time = 0;
  Quat offset{};
};

struct AnimationTrack {
  int slot = 0;  // index into AnimationController::paths
  std::vector<PositionKey> position;
  std::vector<RotationKey> rotation;
};

enum class KeyInterpolation : int32_t { Linear, Smooth };

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  KeyInterpolation interpolation = KeyInterpolation::Smooth;
  std::vector<AnimationTrack> tracks;
};

struct AnimationState {
  std::string name;
  int clip = 0;
  bool loop = true;
  float speed = 1;         // clip seconds per second
  int exitState = 0;       // where a non-looping state goes when its clip ends
  float exitBlend = 0.1f;  // seconds of cross-fade into the exit state
};

// Taken when `trigger` is set while the animator is in `from` (-1: any
// state).
struct AnimationTransition {
  std::string trigger;
  int from = -1;
  int to = 0;
  float blend = 0.1f;  // seconds of cross-fade
};

// A pose offset of one animated object.
struct SlotPose {
  Vec3 position{};
  Quat rotation{};
};

struct AnimationController {
  std::string name;
  std::vector<std::string> paths;  // the animated objects, one slot each
  std::vector<AnimationClip> clips;
  std::vector<AnimationState> states;
  std::vector<AnimationTransition> transitions;
  int defaultState = 0;

  int FindState(std::string_view stateName) const;  // -1 when unknown
  // Asserts the invariants above (debug builds; the compiler calls it on
  // every controller it makes).
  void CheckInvariants() const;
  bool HasTrigger(std::string_view trigger) const;
  // The transition `trigger` takes from `state`, or null.
  const AnimationTransition* FindTransition(int state, std::string_view trigger) const;

  // "Idle" (a gentle bob, looping), "Jump" (one hop, then back to Idle) and
  // "Dance" (a sway and turn with small hops, looping), all on the object
  // itself, each state reached by the trigger of its name from any state.
  static const AnimationController& BuiltIn();
};

// Samples `clip` at `time` (seconds, inside [0, length]) into `out` (one
// pose per slot of the controller; slots the clip leaves alone read the
// identity offset).
void SampleClip(const AnimationClip& clip, float time, std::vector<SlotPose>& out);

}  // namespace pf
