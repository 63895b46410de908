/*
 * Turns a collider component and its scale into a Bullet shape, and measures finished shapes by
 * volume and thinness. Sizes are made positive, finite and no smaller than a minimum before Bullet
 * sees them, so zero, negative or NaN input still yields a shape. The measuring functions need
 * only the shape, because the scale is already built into it. No state is kept, and the caller
 * owns each shape it gets.
 */
#include "engine/physics3d/shapes3d.h"

#include <algorithm>
#include <cmath>

namespace pf {
namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kPi = 3.14159265358979f;

// Maps -2 to 2, and 0, NaN and infinity to kMinExtent.
float Clean(float v) {
  v = std::fabs(v);
  return std::isfinite(v) ? std::max(v, kMinExtent) : kMinExtent;
}

float MaxOf(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Bullet keeps a collision margin inside boxes and cylinders; a margin larger
// than the shape would turn it inside out.
void FitMargin(btConvexInternalShape& shape, const btVector3& halfExtents) {
  float smallest = std::min({halfExtents.x(), halfExtents.y(), halfExtents.z()});
  // Half extents of 1 keep a margin of 0.04; a smallest one of 0.02 gets 0.01.
  shape.setMargin(std::min(0.04f, smallest * 0.5f));
}

}  // namespace

std::unique_ptr<btCollisionShape> BuildColliderShape(const Collider& c, Vec3 scale) {
  scale = {Clean(scale.x), Clean(scale.y), Clean(scale.z)};
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    // Cleaned again after scaling, since the product of two small values can fall below the
    // minimum. Size 2 at scale 3 gives a half extent of 3.
    btVector3 half(Clean(box->size.x * scale.x) * 0.5f, Clean(box->size.y * scale.y) * 0.5f,
                   Clean(box->size.z * scale.z) * 0.5f);
    auto shape = std::make_unique<btBoxShape>(half);
    FitMargin(*shape, half);
    return shape;
  }
  if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    int axis = std::clamp(capsule->direction, 0, 2);
    float along = axis == 0 ? scale.x : (axis == 1 ? scale.y : scale.z);
    // The cross-section must stay round, so the larger of the two sideways scales sets the radius.
    float across =
        axis == 0 ? MaxOf(scale.y, scale.z) : (axis == 1 ? MaxOf(scale.x, scale.z) : MaxOf(scale.x, scale.y));
    float radius = Clean(capsule->radius * across);
    float height = Clean(capsule->height * along);
    // The height includes both caps; a capsule shorter than its width is a sphere.
    float cylinder = std::max(0.0f, height - 2 * radius);
    // Bullet's capsule length leaves out the caps: radius 0.5 and height 2 pass 1, while height
    // 0.8 passes 0.
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
  }
  if (auto* cylinder = dynamic_cast<const CylinderCollider*>(&c)) {
    float radius = Clean(cylinder->radius * MaxOf(scale.x, scale.z));
    btVector3 half(radius, Clean(cylinder->height * scale.y) * 0.5f, radius);
    auto shape = std::make_unique<btCylinderShape>(half);
    FitMargin(*shape, half);
    return shape;
  }
  // A collider of no type handled above becomes a sphere of radius 0.5, scaled by the largest
  // axis.
  float radius = 0.5f;
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) radius = sphere->radius;
  return std::make_unique<btSphereShape>(Clean(radius * std::max({scale.x, scale.y, scale.z})));
}

float ShapeVolume(const btCollisionShape& shape) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      return 8 * h.x() * h.y() * h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<const btSphereShape&>(shape).getRadius();
      return 4.0f / 3.0f * kPi * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& s = static_cast<const btCapsuleShape&>(shape);
      float r = s.getRadius();
      // A cylinder plus two half spheres: radius 0.5 and half height 0.5 give about 1.31.
      return kPi * r * r * (2 * s.getHalfHeight() + 4.0f / 3.0f * r);
    }
    case CYLINDER_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btCylinderShape&>(shape).getHalfExtentsWithMargin();
      // Takes x as the radius and y as half the height, which holds for the upright cylinders
      // built above.
      return kPi * h.x() * h.x() * 2 * h.y();
    }
    default:
      // Other shape types count as volume 1.
      return 1;
  }
}

// Half the smallest side of the unrotated bounds: a 2 x 0.1 x 2 box gives 0.05.
float ShapeThinness(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 e = (hi - lo) * 0.5f;
  return std::min({e.x(), e.y(), e.z()});
}

}  // namespace pf
