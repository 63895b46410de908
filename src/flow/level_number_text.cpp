/*
 * Works out the level label and writes it to the object's text. Enabling and scene loads both lead
 * to Refresh, which prefers a bonus board's title over CurrentLevel, sizes the font by length,
 * then writes through AnimatedText when there is one, else Text.
 */
#include "flow/level_number_text.h"

#include <cctype>
#include <string>

#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "core/ui/ui.h"
#include "flow/bonus_board.h"
#include "flow/save.h"

namespace pf {

PF_REGISTER_COMPONENT(LevelNumberText, Component) {
  PF_FIELD(c_Prefix);
  PF_FIELD_RANGE(c_FitChars, 0, 64);
  PF_METHOD(Refresh);
}

int LevelNumberText::NumberInName(const std::string& name) {
  size_t start = name.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  // Limiting the run to six digits keeps std::stoi within int range. For "Scene12" start stops at
  // 5, so the result is 12.
  if (start == name.size() || name.size() - start > 6) return 0;
  return std::stoi(name.substr(start));
}

void LevelNumberText::OnEnable() {
  if (!m_Subscribed) {
    SceneManager::SceneLoaded().Subscribe<&LevelNumberText::OnSceneLoaded>(this);
    m_Subscribed = true;
  }
  Refresh();
}

void LevelNumberText::OnDisable() {
  if (!m_Subscribed) return;
  SceneManager::SceneLoaded().Unsubscribe<&LevelNumberText::OnSceneLoaded>(this);
  m_Subscribed = false;
}

void LevelNumberText::OnSceneLoaded(const Scene&, LoadSceneMode) { Refresh(); }

int LevelNumberText::CurrentLevel() {
  SceneObject* root = FindWithTag("Canvas");
  Save* save = root ? root->GetComponent<Save>() : nullptr;
  if (save && save->LevelNum() >= 1) return save->LevelNum();
  const Scene& active = SceneManager::GetActiveScene();
  return active.name == "Scene0" ? 0 : NumberInName(active.name);
}

void LevelNumberText::Refresh() {
  std::string shown;
  if (const BonusBoard* bonus = FindActiveComponent<BonusBoard>())
    shown = bonus->c_Title;
  else if (int level = CurrentLevel(); level >= 1)
    shown = c_Prefix + std::to_string(level);
  if (auto* text = GetComponent<Text>(); text && c_FitChars > 0) {
    // Taken once, before any shrinking, so later refreshes scale from the original size and not
    // from a reduced one.
    if (m_FontSize <= 0) m_FontSize = text->fontSize;
    const size_t fit = static_cast<size_t>(c_FitChars);
    // With c_FitChars 8, a size of 40 and 10 characters, the text is drawn at 32.
    text->fontSize = shown.size() > fit
                         ? m_FontSize * static_cast<float>(fit) / static_cast<float>(shown.size())
                         : m_FontSize;
  }
  if (auto* animated = GetComponent<AnimatedText>()) {
    // ShowText is skipped when the string is unchanged, so repeated refreshes of one level do not
    // trigger it again.
    if (animated->CurrentText() != shown) animated->ShowText(shown);
  } else if (auto* text = GetComponent<Text>()) {
    text->text = shown;
  }
}

}  // namespace pf
