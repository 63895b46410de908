#pragma once
// Props whose colour cycles through the hues of the rainbow while their
// rainbow flag is on. `RainbowBaby` tints the rim ("_FresnelColor") slowly and
// strongly; `RainbowObject` tints the base colour ("_Color") quickly and
// softly, and always starts with the flag off.
//
// The colour is written into the renderer's own copy of its material, made
// on the first write, so other objects that share the material asset keep
// their colour.

#include <memory>
#include <string_view>

#include "core/math/color.h"
#include "core/object/component.h"
#include "core/render/material.h"
#include "core/render/renderer.h"

namespace pf {

class RainbowColor : public Component {
  PF_COMPONENT(RainbowColor)
 public:
  // Configurable.
  Ref<Renderer> c_MeshRenderer;  // its material is the one recoloured
  bool m_IsRainbow = false;      // on: the colour cycles through the rainbow

  // Run-time.
  Ref<Material> m_Material;  // the material written each frame
  Color m_StartColor{};      // kept for content that reads it; not used
  Color color{};             // the colour written last
  float hue = 0;             // 0 to 1
  static constexpr float value = 1;
  static constexpr float c_RainbowTimeLimit = 6;
  TaskHandle m_RainbowTimerCo;  // never started

  bool IsRainbow() const { return m_IsRainbow; }
  void SetIsRainbow(bool on) { m_IsRainbow = on; }
  // Recolours `material` from now on: the configured renderer is switched to
  // it and recoloured through its own copy. Without a renderer the component
  // recolours a copy of its own, so a shared asset never changes.
  void SetMaterial(Material* material);

  void OnStart() override;
  void Update() override;

 protected:
  struct Style {
    std::string_view property;
    float speed;  // hue per scaled second
    float saturation;
    bool clearFlagAtStart;
  };
  virtual const Style& GetStyle() const = 0;

 private:
  // The material to write into: a renderer's shared material is swapped for
  // the renderer's own copy first.
  Material& WritableMaterial();
  std::unique_ptr<Material> m_PrivateCopy;
};

class RainbowBaby : public RainbowColor {
  PF_COMPONENT(RainbowBaby)
 public:
  static constexpr float speed = 0.3f;
  static constexpr float saturation = 0.8f;

 protected:
  const Style& GetStyle() const override { return kStyle; }

 private:
  static constexpr Style kStyle{"_FresnelColor", speed, saturation, false};
};

class RainbowObject : public RainbowColor {
  PF_COMPONENT(RainbowObject)
 public:
  static constexpr float speed = 0.8f;
  static constexpr float saturation = 0.5f;

 protected:
  const Style& GetStyle() const override { return kStyle; }

 private:
  static constexpr Style kStyle{"_Color", speed, saturation, true};
};

}  // namespace pf
