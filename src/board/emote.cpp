/*
 * Swaps two face objects for a random 0.2 to 0.8 seconds; the task handle stays set meanwhile, so
 * repeated requests are dropped, not queued.
 */
#include "board/emote.h"

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/random.h"

namespace pf {

PF_REGISTER_COMPONENT(Emote, Component) {
  PF_FIELD(c_Face1);
  PF_FIELD(c_Face2);
  PF_FIELD(m_HasEmotion);
  PF_METHOD(InitEmote);
}

void Emote::InitEmote() {
  if (m_EmoteCo || !m_HasEmotion) return;
  m_EmoteCo = StartTask(EmoteTimer());
}

Task Emote::EmoteTimer() {
  float length = Random::Range(c_MinEmoteTime, c_MaxEmoteTime);
  Log("Emote");
  c_Face1->SetActive(false);
  c_Face2->SetActive(true);
  co_await WaitSeconds(length);
  c_Face1->SetActive(true);
  c_Face2->SetActive(false);
  // Cleared last, once the resting face is back.
  m_EmoteCo = {};
}

}  // namespace pf
