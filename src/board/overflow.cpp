/*
 * Keeps m_BobaList in step with the area: entry reports add a pearl, exit reports remove it, and
 * objects with another tag are ignored.
 */
#include "board/overflow.h"

#include <algorithm>

#include "core/fields/type_builder.h"
#include "core/physics/physics2d.h"

namespace pf {

PF_REGISTER_COMPONENT(Overflow, Component) {}

namespace {

// Room for a full area, so that entries in play do not grow the list.
constexpr size_t kExpectedPearls = 256;

}  // namespace

void Overflow::OnStart() {
  m_BobaList = {};
  m_BobaList.reserve(kExpectedPearls);
}

void Overflow::AddBoba(SceneObject& boba) {
  auto it = std::find_if(m_BobaList.begin(), m_BobaList.end(),
                         [&](const Ref<SceneObject>& r) { return r == &boba; });
  // A second entry report for a listed pearl changes nothing, so one exit is enough to drop it.
  if (it == m_BobaList.end()) m_BobaList.emplace_back(&boba);
}

void Overflow::RemoveBoba(const SceneObject& boba) {
  auto it = std::find_if(m_BobaList.begin(), m_BobaList.end(),
                         [&](const Ref<SceneObject>& r) { return r == &boba; });
  // erase shifts the later pearls down, which keeps the order of entry; an unlisted pearl is
  // ignored.
  if (it != m_BobaList.end()) m_BobaList.erase(it);
}

void Overflow::OnTriggerEnter2D(Collider2D& other) {
  if (other.Owner().CompareTag("2D_Boba")) AddBoba(other.Owner());
}

void Overflow::OnTriggerExit2D(Collider2D& other) {
  if (other.Owner().CompareTag("2D_Boba")) RemoveBoba(other.Owner());
}

}  // namespace pf
