#pragma once
// Lets a character briefly swap its resting face for an emote face. The
// collector asks the character of the current band while pearls arrive.

#include "core/object/component.h"

namespace pf {

class Emote : public Component {
  PF_COMPONENT(Emote)
 public:
  // Configurable.
  Ref<SceneObject> c_Face1;   // resting face
  Ref<SceneObject> c_Face2;   // emote face
  bool m_HasEmotion = false;  // the character emotes only when set

  static constexpr float c_MinEmoteTime = 0.2f;
  static constexpr float c_MaxEmoteTime = 0.8f;

  // Run-time.
  TaskHandle m_EmoteCo;

  // Starts the face swap unless one is showing or the character has no emotion.
  void InitEmote();

 private:
  Task EmoteTimer();
};

}  // namespace pf
