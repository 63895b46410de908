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

// The characters of a UTF-8 string, each as its bytes packed into one value:
// enough to tell which characters changed (continuation bytes are 10xxxxxx).
void SplitCharacters(const std::string& s, std::vector<uint32_t>& out) {
  out.clear();
  for (unsigned char c : s) {
    if ((c & 0xC0) == 0x80 && !out.empty())
      out.back() = (out.back() << 8) | c;
    else
      out.push_back(c);
  }
}

}  // namespace

void AnimatedText::OnCreate() {
  // Room for the texts a HUD shows ("191/100", "x5", a praise word), taken
  // with the scene: a count changing every frame then never allocates.
  constexpr size_t kCharacters = 32;
  m_Shown.reserve(kCharacters);
  m_Scratch.reserve(kCharacters);
  m_PopStarts.reserve(kCharacters);
  if (auto* t = GetComponent<Text>()) t->text.reserve(kCharacters);
}

void AnimatedText::ShowText(const std::string& text) {
  if (auto* t = GetComponent<Text>())
    t->text = text;
  else
    m_Fallback = text;

  SplitCharacters(text, m_Scratch);
  const bool same = m_Scratch == m_Shown;
  const bool replay = same && !IsAnimating();
  const float delay = std::max(0.0f, characterDelay);
  // A character keeps its place in the string only when the length stays:
  // "99" to "100" moves every digit, so all of them pop.
  const bool aligned = m_Scratch.size() == m_Shown.size();
  m_PopStarts.resize(m_Scratch.size(), -1e9);
  size_t popping = 0;  // changed characters so far: the stagger of the next
  for (size_t i = 0; i < m_Scratch.size(); ++i) {
    bool changed = replay || !aligned || m_Scratch[i] != m_Shown[i];
    if (!changed) continue;
    // One already popping goes on with its pop (with its new glyph), so a
    // digit that changes every frame keeps swelling and settling instead of
    // being held at the start of its pop.
    if (!replay && aligned && Popping(i)) continue;
    m_PopStarts[i] = m_Clock + static_cast<double>(popping++) * delay;
  }
  m_Shown.swap(m_Scratch);
}

const std::string& AnimatedText::CurrentText() const {
  if (auto* t = GetComponent<Text>()) return t->text;
  return m_Fallback;
}

bool AnimatedText::Popping(size_t i) const {
  if (i >= m_PopStarts.size()) return false;
  return m_Clock < m_PopStarts[i] + std::max(0.0f, popDuration);
}

float AnimatedText::CharacterScale(size_t i) const {
  if (i >= m_PopStarts.size() || !(popDuration > 0)) return 1;
  float local = static_cast<float>(m_Clock - m_PopStarts[i]);
  if (local < 0 || local >= popDuration) return 1;  // waiting or settled: at rest, never hidden
  float u = local / popDuration;
  // Swell to popScale over the first half, settle back to 1 over the
  // second, both easing out so the pop reads as a snap.
  float k = u < 0.5f ? u / 0.5f : (u - 0.5f) / 0.5f;
  float eased = 1 - (1 - k) * (1 - k);
  return u < 0.5f ? 1 + (popScale - 1) * eased : popScale + (1 - popScale) * eased;
}

bool AnimatedText::IsAnimating() const {
  for (size_t i = 0; i < m_PopStarts.size(); ++i)
    if (Popping(i)) return true;
  return false;
}

void AnimatedText::Update() { m_Clock += Time::UnscaledDeltaTime(); }

}  // namespace pf
