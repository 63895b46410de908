#include "props/rainbow.h"

#include "core/fields/type_builder.h"
#include "core/time.h"

namespace pf {

PF_REGISTER_ABSTRACT_COMPONENT(RainbowColor, Component) {
  PF_FIELD(c_MeshRenderer);
  PF_FIELD(m_IsRainbow);
  PF_PROPERTY(IsRainbow, SetIsRainbow);
}

PF_REGISTER_COMPONENT(RainbowBaby, RainbowColor) {}

PF_REGISTER_COMPONENT(RainbowObject, RainbowColor) {}

void RainbowColor::OnStart() {
  if (GetStyle().clearFlagAtStart) m_IsRainbow = false;
  if (c_MeshRenderer) m_Material = Ref<Material>(c_MeshRenderer->GetMaterial());
}

// The renderer is switched to the given material so that what is recoloured
// is what the player sees; its own copy is made at the first write.
void RainbowColor::SetMaterial(Material* material) {
  Renderer* renderer = c_MeshRenderer.Get();
  if (renderer && material && renderer->GetMaterial() != material) renderer->SetMaterial(material);
  m_Material = Ref<Material>(material);
}

void RainbowColor::Update() {
  if (!m_IsRainbow) return;
  hue += Time::DeltaTime() * GetStyle().speed;
  color = Color::HSVToRGB(hue, GetStyle().saturation, value);
  WritableMaterial().SetColor(GetStyle().property, color);
  if (hue >= 1) hue = 0;
}

Material& RainbowColor::WritableMaterial() {
  // Someone else gave the renderer another material (a flash, a costume):
  // that dropped the renderer's copy, so follow what it draws now.
  if (!m_Material && c_MeshRenderer) m_Material = Ref<Material>(c_MeshRenderer->GetMaterial());
  Material& current = *m_Material;  // an empty material stops the write here
  if (current.IsInstance()) return current;
  Renderer* renderer = c_MeshRenderer.Get();
  if (renderer && renderer->GetMaterial() == &current) {
    m_Material = Ref<Material>(renderer->OwnMaterial());
  } else {
    // A material nobody here draws: recolour a private copy, never the asset.
    m_PrivateCopy = Material::InstanceOf(&current);
    m_Material = Ref<Material>(m_PrivateCopy.get());
  }
  return *m_Material;
}

}  // namespace pf
