/*
 * Keeps a tree of local poses and works out world poses on demand. Setters store local values and
 * call MarkDirty, which flags the whole subtree; world readers call UpdateWorld, which brings the
 * parent up to date and composes with it. World-space setters convert into the parent's space
 * first. The matrix has a flag of its own, so it is rebuilt only when LocalToWorld needs it.
 */
#include "core/object/transform.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "core/object/scene_object.h"

namespace pf {

// Visits the whole subtree even if it is already dirty, so m_Version rises on every change, at a
// cost that grows with the number of descendants.
void Transform::MarkDirty() {
  m_Dirty = true;
  ++m_Version;
  for (Transform* c : m_Children) {
    assert(c->m_Parent == this && "a child names its parent");
    c->MarkDirty();
  }
}

void Transform::UpdateWorld() const {
  // The dirty flag spreads down at once: a clean pose never sits under a
  // parent that is still to be recomputed.
  assert((m_Dirty || !m_Parent || !m_Parent->m_Dirty) && "a clean transform under a dirty parent");
  if (!m_Dirty) return;
  if (m_Parent) {
    m_Parent->UpdateWorld();
    // The parent stands on the left, so the local rotation applies first. Normalising keeps
    // rounding errors from building up along a deep chain.
    m_WorldRotation = (m_Parent->m_WorldRotation * m_LocalRotation).Normalized();
    m_WorldScale = Scale(m_Parent->m_WorldScale, m_LocalScale);
    // The offset is scaled, then rotated, then moved: under an unrotated parent at (10, 0, 0) with
    // scale 2, local (1, 0, 0) lands at (12, 0, 0).
    m_WorldPosition = m_Parent->m_WorldPosition +
                      m_Parent->m_WorldRotation * Scale(m_Parent->m_WorldScale, m_LocalPosition);
  } else {
    m_WorldRotation = m_LocalRotation;
    m_WorldScale = m_LocalScale;
    m_WorldPosition = m_LocalPosition;
  }
  m_MatrixDirty = true;
  m_Dirty = false;
}

void Transform::SetLocalPosition(Vec3 p) {
  m_LocalPosition = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
  // Normalised on entry because Quat::Inverse holds only for unit quaternions.
  m_LocalRotation = q.Normalized();
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  m_LocalScale = s;
  MarkDirty();
}
void Transform::SetLocalPose(Vec3 p, Quat q) {
  m_LocalPosition = p;
  m_LocalRotation = q.Normalized();
  MarkDirty();
}

Vec3 Transform::Position() const {
  UpdateWorld();
  return m_WorldPosition;
}
Quat Transform::Rotation() const {
  UpdateWorld();
  return m_WorldRotation;
}
Vec3 Transform::LossyScale() const {
  UpdateWorld();
  return m_WorldScale;
}
const Mat4& Transform::LocalToWorld() const {
  UpdateWorld();
  if (m_MatrixDirty) {
    m_LocalToWorld = Mat4::TRS(m_WorldPosition, m_WorldRotation, m_WorldScale);
    m_MatrixDirty = false;
  }
  return m_LocalToWorld;
}

// An axis with zero scale gives 0 instead of infinity or NaN: (6, 4, 5) by (2, 0, 1) gives (3, 0,
// 5).
static Vec3 SafeDivide(Vec3 a, Vec3 s) {
  auto d = [](float x, float y) { return y != 0 ? x / y : 0.0f; };
  return {d(a.x, s.x), d(a.y, s.y), d(a.z, s.z)};
}

// Undoes TransformPoint in reverse order: move, rotate back, then divide by scale. A coordinate
// along a zero-scale axis can't be recovered and reads 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  UpdateWorld();
  return SafeDivide(m_WorldRotation.Inverse() * (world - m_WorldPosition), m_WorldScale);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  UpdateWorld();
  return m_WorldPosition + m_WorldRotation * Scale(m_WorldScale, local);
}

void Transform::SetPosition(Vec3 p) {
  if (m_Parent)
    m_LocalPosition = m_Parent->InverseTransformPoint(p);
  else
    m_LocalPosition = p;
  MarkDirty();
}

void Transform::SetRotation(Quat q) {
  if (m_Parent)
    m_LocalRotation = (m_Parent->Rotation().Inverse() * q).Normalized();
  else
    m_LocalRotation = q.Normalized();
  MarkDirty();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  // SetPosition depends on the parent's pose and not on this rotation, so the two calls don't
  // disturb each other.
  SetRotation(q);
  SetPosition(p);
}

void Transform::Rotate(Vec3 eulerDegrees) {
  // Multiplying on the right turns the object about its own axes rather than its parent's.
  m_LocalRotation = (m_LocalRotation * Quat::Euler(eulerDegrees)).Normalized();
  MarkDirty();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return m_Children[static_cast<size_t>(index)];
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that to
// refuse itself as parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->m_Parent)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::FindChild(std::string_view name) const {
  for (Transform* child : m_Children)
    if (child->Owner().Name() == name) return child;
  return nullptr;
}

// "Arm/Hand" looks up "Arm", then "Hand" beneath it. An empty path returns this transform, and a
// missing step ends the walk with null.
Transform* Transform::Find(std::string_view path) {
  Transform* at = this;
  while (at && !path.empty()) {
    size_t slash = path.find('/');
    at = at->FindChild(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->m_Parent) t = t->m_Parent;
  return *t;
}

void Transform::DetachFromParentList() {
  if (!m_Parent) return;
  // Searched from the back: destruction takes children last first, so a
  // parent of many children is emptied in linear time.
  auto& siblings = m_Parent->m_Children;
  auto at = std::find(siblings.rbegin(), siblings.rend(), this);
  // A reverse iterator's base() is one element further on, so next() is needed to erase the match
  // itself.
  if (at != siblings.rend()) siblings.erase(std::next(at).base());
  m_Parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_Parent) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose is read before relinking, while it still follows from the old parent.
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();
  DetachFromParentList();
  m_Parent = parent;
  if (parent) parent->m_Children.push_back(this);
  if (worldPositionStays) {
    if (parent) {
      m_LocalPosition = parent->InverseTransformPoint(wp);
      m_LocalRotation = (parent->Rotation().Inverse() * wr).Normalized();
      m_LocalScale = SafeDivide(ws, parent->LossyScale());
    } else {
      m_LocalPosition = wp;
      m_LocalRotation = wr;
      m_LocalScale = ws;
    }
  }
  MarkDirty();
  // Comes last because a change of active state can run hooks, which must see the new links and
  // dirty flags.
  m_Owner.Refresh();
}

}  // namespace pf
