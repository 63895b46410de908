#pragma once
// The moods a crowd character's bubble can show, one display object each
// (EmotionBubble::SetEmotion has the mapping). Stored as 32-bit integers.

#include <cstdint>

#include "core/fields/enum_names.h"

namespace pf {

enum class EmotionState : int32_t {
  normal = 0,  // no picture: the bubble plays its exit animation
  help = 1,    // shown without the bubble
  hot = 2,
  downcast = 3,
  rainCloud = 4,
  starStruck = 5,
  blowKiss = 6,
  heartEyes = 7,
  party = 8,
  happy = 9,
  angry = 10,
  anxious = 11,
  confounded = 12,
  terror = 13,
  cryBig = 14,
  rainbowPowerup = 15,
  lightningPowerup = 16,
};

// Value order, as scene files write them.
#define PF_EMOTION_STATE_NAMES                                                                               \
  "normal", "help", "hot", "downcast", "rainCloud", "starStruck", "blowKiss", "heartEyes", "party", "happy", \
      "angry", "anxious", "confounded", "terror", "cryBig", "rainbowPowerup", "lightningPowerup"

}  // namespace pf
