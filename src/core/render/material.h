#pragma once
// Materials: a kind (lit or flat) and colours by property name ("_Color" the
// base colour, "_FresnelColor" the rim colour). Material assets are shared;
// a renderer's own copy is made when a component asks for it to recolour.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/math/color.h"
#include "core/object/handle.h"

namespace pf {

enum class MaterialKind : int32_t { Lit, Flat };

class Material : public Object {
 public:
  static constexpr const char* kTypeName = "Material";
  std::string name;
  MaterialKind kind = MaterialKind::Lit;
  float glossiness = 0.3f;

  void SetColor(std::string_view property, Color c);
  Color GetColor(std::string_view property) const;  // white when unset for "_Color", clear otherwise
  bool HasColor(std::string_view property) const;
  const std::vector<std::pair<std::string, Color>>& Colors() const { return m_Colors; }

  // A copy of `shared` (or of the default material when null) that belongs to
  // one user: writing its colours changes nobody else's.
  static std::unique_ptr<Material> InstanceOf(const Material* shared);
  // Whether this is such a copy rather than a shared asset.
  bool IsInstance() const { return m_Instance; }
  // Takes the kind, gloss and colours of `other` (the asset read again from
  // its file); handles to this material stay valid.
  void TakeValuesOf(const Material& other) {
    kind = other.kind;
    glossiness = other.glossiness;
    m_Colors = other.m_Colors;
  }

 private:
  bool m_Instance = false;
  std::vector<std::pair<std::string, Color>> m_Colors;
};

}  // namespace pf
