/*
 * Keeps a material's colours as a short list of name and value pairs that setting, reading and
 * testing all search in order. Setting overwrites a match before it appends, so a name appears
 * once.
 */
#include "core/render/material.h"

namespace pf {

void Material::SetColor(std::string_view property, Color c) {
  for (auto& [name, value] : m_Colors)
    if (name == property) {
      value = c;
      return;
    }
  m_Colors.emplace_back(std::string(property), c);
}

Color Material::GetColor(std::string_view property) const {
  for (auto& [name, value] : m_Colors)
    if (name == property) return value;
  // An unset name gives a fallback, so only HasColor can tell it from a stored colour.
  return property == "_Color" ? Color::White() : Color::Clear();
}

std::unique_ptr<Material> Material::InstanceOf(const Material* shared) {
  auto copy = std::make_unique<Material>();
  copy->m_Instance = true;
  if (!shared) {
    copy->name = "Default (Instance)";
    return copy;
  }
  copy->name = shared->name + " (Instance)";
  copy->kind = shared->kind;
  copy->glossiness = shared->glossiness;
  copy->m_Colors = shared->m_Colors;
  return copy;
}

bool Material::HasColor(std::string_view property) const {
  for (auto& [name, value] : m_Colors)
    if (name == property) return true;
  return false;
}

}  // namespace pf
