#include <algorithm>

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/time.h"
#include "core/ui/ui.h"

namespace pf {

PF_REGISTER_COMPONENT(AnimatedText, Component) {
  PF_FIELD(characterDelay);
  PF_FIELD(popDuration);
  PF_FIELD(popScale);
  PF_METHOD(ShowText);
}

namespace {

// Code points in a UTF-8 string (continuation bytes are 10xxxxxx).
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

constexpr float kSettled = 1e9f;

}  // namespace

void AnimatedText::ShowText(const std::string& text) {
  if (auto* t = GetComponent<Text>())
    t->text = text;
  else
    m_Fallback = text;
  m_Length = CodePoints(text);
  m_Elapsed = 0;
}

const std::string& AnimatedText::CurrentText() const {
  if (auto* t = GetComponent<Text>()) return t->text;
  return m_Fallback;
}

float AnimatedText::CharacterScale(size_t i) const {
  float delay = std::max(0.0f, characterDelay);
  float local = m_Elapsed - static_cast<float>(i) * delay;
  if (local < 0) return 0;  // its pop has not begun: not shown yet
  if (!(popDuration > 0) || local >= popDuration) return 1;
  float u = local / popDuration;
  // Grow from nothing to popScale over the first half, settle to 1 over the
  // second, both easing out so the pop reads as a snap.
  if (u < 0.5f) {
    float k = u / 0.5f;
    return popScale * (1 - (1 - k) * (1 - k));
  }
  float k = (u - 0.5f) / 0.5f;
  return popScale + (1 - popScale) * (1 - (1 - k) * (1 - k));
}

bool AnimatedText::IsAnimating() const {
  if (m_Length == 0) return false;
  float last = static_cast<float>(m_Length - 1) * std::max(0.0f, characterDelay);
  return m_Elapsed < last + std::max(0.0f, popDuration);
}

void AnimatedText::Update() {
  if (m_Elapsed < kSettled) m_Elapsed += Time::UnscaledDeltaTime();
}

}  // namespace pf
