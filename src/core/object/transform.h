#pragma once
// Position, rotation and scale of a scene object, relative to its parent,
// with world values derived through the parent chain and cached.
//
// Invariants: a child's world pose is recomputed lazily after any change of
// itself or an ancestor (the dirty flag spreads down at once); Version() moves
// on at every such change, which is how the physics worlds notice that user
// code or a moving parent placed a body somewhere new.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/math/mat4.h"
#include "core/math/quat.h"
#include "core/math/vector.h"

namespace pf {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : m_Owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Owner() const { return m_Owner; }

  // Local values (relative to the parent).
  Vec3 LocalPosition() const { return m_LocalPosition; }
  Quat LocalRotation() const { return m_LocalRotation; }
  Vec3 LocalScale() const { return m_LocalScale; }
  Vec3 LocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
  void SetLocalPose(Vec3 p, Quat q);

  // World values. Setters convert into the parent's space.
  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  // Rotates about the object's own axes by Euler angles (degrees).
  void Rotate(Vec3 eulerDegrees);
  // Rotates about the object's own z axis.
  void RotateAroundOwnZ(float degrees) { Rotate({0, 0, degrees}); }

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  const Mat4& LocalToWorld() const;

  // Hierarchy. Re-parenting keeps the world pose when worldPositionStays.
  Transform* Parent() const { return m_Parent; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(m_Children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return m_Children; }
  bool IsChildOf(const Transform& ancestor) const;
  // The first child whose object is named `name`, or null.
  Transform* FindChild(std::string_view name) const;
  // The descendant at `path`, names of children joined by '/' ("A/B/C"),
  // taking the first match at each step; this one for an empty path; null
  // when a step finds no such child. A trailing '/' is ignored.
  Transform* Find(std::string_view path);
  Transform& Root();

  uint32_t Version() const { return m_Version; }

 private:
  friend class SceneObject;
  friend class World;
  void MarkDirty();
  void UpdateWorld() const;
  void DetachFromParentList();

  SceneObject& m_Owner;
  Transform* m_Parent = nullptr;
  std::vector<Transform*> m_Children;
  Vec3 m_LocalPosition{};
  Quat m_LocalRotation{};
  Vec3 m_LocalScale{1, 1, 1};
  uint32_t m_Version = 1;
  mutable bool m_Dirty = true;
  mutable Vec3 m_WorldPosition{};
  mutable Quat m_WorldRotation{};
  mutable Vec3 m_WorldScale{1, 1, 1};
  mutable Mat4 m_LocalToWorld{};
  // The matrix is built on demand: most moved objects (pearls) are asked for
  // their position, not their matrix.
  mutable bool m_MatrixDirty = true;
};

}  // namespace pf
