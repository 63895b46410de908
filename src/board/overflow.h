#pragma once
// An overflow area of the board: keeps the pearls ("2D_Boba") inside its 2D
// trigger area, in order of entry, each once, and reports how many there are.
// It removes nothing. The count drops only on leave reports (the 2D physics
// reports a leave when a body inside is deactivated or destroyed).

#include <vector>

#include "core/object/component.h"

namespace pf {

class Overflow : public Component {
  PF_COMPONENT(Overflow)
 public:
  // Run-time.
  std::vector<Ref<SceneObject>> m_BobaList;

  void OnStart() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;

  int GetOverflowCount() const { return static_cast<int>(m_BobaList.size()); }
  void AddBoba(SceneObject& boba);
  void RemoveBoba(const SceneObject& boba);
};

}  // namespace pf
