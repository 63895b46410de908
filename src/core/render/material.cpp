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
  return property == "_Color" ? Color::White() : Color::Clear();
}

bool Material::HasColor(std::string_view property) const {
  for (auto& [name, value] : m_Colors)
    if (name == property) return true;
  return false;
}

}  // namespace pf
