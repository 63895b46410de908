/*
 * Walks the Box2D and Bullet worlds and turns their shapes, centres and joints into one flat list
 * of line vertices. Collect empties the list and then runs the 2D and the 3D pass, each of which
 * returns early when its system is missing. The 2D pass reads the shapes itself, while the 3D pass
 * lends Bullet a temporary debug drawer whose lines come back into the same list. Both reach
 * Segment, which picks a solid or a dashed line, so nothing here touches the GPU.
 */
#include "engine/render/physics_overlay.h"

#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/physics/physics3d.h"
#include "engine/physics2d/native2d.h"
#include "engine/physics2d/physics2d_system.h"
#include "engine/physics3d/native3d.h"
#include "engine/physics3d/physics3d_system.h"

namespace pf {

namespace {
constexpr float kDash = 0.08f;    // world units drawn, then as much left out
constexpr float kMarker = 0.06f;  // half-size of centre crosses and anchor diamonds
constexpr int kCircleSegments = 24;

const Color kJointColor{1, 1, 1, 1};

Vec3 At(const b2Vec2& v, float z) { return {v.x, v.y, z}; }
Vec3 At(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Bullet's shape drawing (boxes, spheres, capsules, cylinders, compounds)
// into the overlay's lines, dashed while a trigger is drawn.
class BulletLines final : public btIDebugDraw {
 public:
  // Keeps a reference to the line list, so the drawer must not outlive it; Collect3D makes one on
  // the stack for each pass.
  explicit BulletLines(PhysicsOverlayLines& out) : m_Out(out) {}
  bool dashed = false;
  // The circles below and the lines Bullet makes for its other shapes both end here, so setting
  // `dashed` before a shape is enough to dash all of it.
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    m_Out.Segment(At(from), At(to), {color.x(), color.y(), color.z(), 1}, dashed);
  }
  // Spheres and capsules as a few circles: Bullet's own drawing of them is
  // dense enough to hide the character underneath.
  void drawSphere(btScalar radius, const btTransform& xf, const btVector3& color) override {
    // Each axis is paired with the next one, giving circles in the xy, yz and zx planes.
    const btVector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) Circle(xf, btVector3(0, 0, 0), axes[i], axes[(i + 1) % 3], radius, color, 1);
  }
  void drawCapsule(btScalar radius, btScalar halfHeight, int upAxis, const btTransform& xf,
                   const btVector3& color) override {
    // The three unit axes follow from upAxis by wrapping round: with upAxis 1, up is y, side is z
    // and other is x.
    btVector3 up(0, 0, 0), side(0, 0, 0), other(0, 0, 0);
    up[upAxis] = 1;
    side[(upAxis + 1) % 3] = 1;
    other[(upAxis + 2) % 3] = 1;
    // `end` is -1 for the lower cap and 1 for the upper; it moves the centre and also turns the
    // half circles outward.
    for (int end = -1; end <= 1; end += 2) {
      btVector3 centre = up * (halfHeight * static_cast<float>(end));
      Circle(xf, centre, side, other, radius, color, 1);
      // The cap: half circles away from the middle, in the two planes of the axis.
      Circle(xf, centre, side, up * static_cast<float>(end), radius, color, 0.5f);
      Circle(xf, centre, other, up * static_cast<float>(end), radius, color, 0.5f);
    }
    // Four straight lines join the rims of the two caps, a quarter turn apart.
    for (const btVector3& d : {side, -side, other, -other})
      drawLine(xf * (d * radius - up * halfHeight), xf * (d * radius + up * halfHeight), color);
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { m_Mode = mode; }
  int getDebugMode() const override { return m_Mode; }

 private:
  // `turns` of a circle (1 whole, 0.5 half) from `u` toward `v`.
  void Circle(const btTransform& xf, const btVector3& centre, const btVector3& u, const btVector3& v,
              btScalar radius, const btVector3& color, float turns) {
    // A whole circle gets 16 segments and a half circle 8, so both look equally smooth; very short
    // arcs still get 4.
    const int segments = std::max(4, static_cast<int>(16 * turns));
    // Starts on the rim at `u`; each step draws from the previous point, so the arc has no gaps
    // and a whole turn ends where it began.
    btVector3 last = xf * (centre + u * radius);
    for (int i = 1; i <= segments; ++i) {
      float a = 6.2831853f * turns * static_cast<float>(i) / static_cast<float>(segments);
      btVector3 p = xf * (centre + (u * std::cos(a) + v * std::sin(a)) * radius);
      drawLine(last, p, color);
      last = p;
    }
  }

  PhysicsOverlayLines& m_Out;
  int m_Mode = DBG_DrawWireframe;
};

btVector3 ToBullet(Color c) { return {c.r, c.g, c.b}; }
}  // namespace

Color LayerColor(int layer) {
  static const Color kColors[7] = {{1, 0.55f, 0.1f, 1},  {1, 0.25f, 0.25f, 1}, {0.3f, 1, 0.3f, 1},
                                   {0.35f, 0.55f, 1, 1}, {1, 0.95f, 0.2f, 1},  {1, 0.3f, 1, 1},
                                   {0.2f, 1, 1, 1}};
  // The second modulo is for negative layers, as C++ keeps the sign: -1 % 7 is -1, plus 7 gives 6,
  // a valid index. Layer 8 gives 1.
  return kColors[((layer % 7) + 7) % 7];
}

Color Asleep(Color c) { return {c.r * 0.4f, c.g * 0.4f, c.b * 0.4f, 1}; }

void PhysicsOverlayLines::Line(Vec3 a, Vec3 b, Color c) {
  m_Vertices.push_back({{a.x, a.y, a.z}, {c.r, c.g, c.b, c.a}});
  m_Vertices.push_back({{b.x, b.y, b.z}, {c.r, c.g, c.b, c.a}});
}

void PhysicsOverlayLines::DashedLine(Vec3 a, Vec3 b, Color c) {
  Vec3 d = b - a;
  float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A line no longer than one dash is drawn whole, so short ones don't vanish, and a zero length
  // never reaches the divisions below.
  if (length <= kDash) {
    Line(a, b, c);
    return;
  }
  // Steps over a dash and a gap at a time and cuts the last dash at the end of the line: a length
  // of 0.2 gives dashes from 0 to 0.08 and from 0.16 to 0.2.
  for (float t = 0; t < length; t += 2 * kDash) {
    float end = std::fmin(t + kDash, length);
    Line(a + d * (t / length), a + d * (end / length), c);
  }
}

void PhysicsOverlayLines::Cross(Vec3 at, float size, Color c) {
  Line(at - Vec3{size, 0, 0}, at + Vec3{size, 0, 0}, c);
  Line(at - Vec3{0, size, 0}, at + Vec3{0, size, 0}, c);
}

void PhysicsOverlayLines::Diamond(Vec3 at, float size, Color c) {
  const Vec3 p[4] = {at + Vec3{size, 0, 0}, at + Vec3{0, size, 0}, at - Vec3{size, 0, 0},
                     at - Vec3{0, size, 0}};
  for (int i = 0; i < 4; ++i) Line(p[i], p[(i + 1) % 4], c);
}

// Starting from an empty list makes the result a snapshot of the worlds at this moment; clear()
// normally keeps the storage for the next frame.
void PhysicsOverlayLines::Collect(World& world) {
  m_Vertices.clear();
  Collect2D(world);
  Collect3D(world);
}

void PhysicsOverlayLines::Collect2D(World& world) {
  Physics2DSystem* system = world.Find<Physics2DSystem>();
  if (!system) return;
  b2World& native = system->NativeWorld();
  for (b2Body* body = native.GetBodyList(); body; body = body->GetNext()) {
    if (!body->IsEnabled()) continue;
    const b2Transform& xf = body->GetTransform();
    const bool moving = body->GetType() != b2_staticBody;
    // Box2D has no depth, so z comes from the scene object of each fixture. The last one found
    // also places the body's cross after the loop; without any it stays 0.
    float z = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      const NativeShape2D* ns = ShapeOf(f);
      // A fixture with no scene object behind it has neither a layer nor a depth to draw with, so
      // it is passed over.
      if (!ns || !ns->object) continue;
      z = ns->object->GetTransform().Position().z;
      Color c = LayerColor(ns->object->Layer());
      // Static bodies keep their full colour whatever their sleep state; only kinematic and
      // dynamic ones are dimmed.
      if (moving && !body->IsAwake()) c = Asleep(c);
      const bool dashed = f->IsSensor();
      const b2Shape* shape = f->GetShape();
      switch (shape->GetType()) {
        case b2Shape::e_circle: {
          auto* circle = static_cast<const b2CircleShape*>(shape);
          b2Vec2 centre = b2Mul(xf, circle->m_p);
          Vec3 last;
          // Step 0 only sets the starting point, so 25 points give 24 segments and the last one
          // closes the circle.
          for (int i = 0; i <= kCircleSegments; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / kCircleSegments;
            Vec3 p{centre.x + circle->m_radius * std::cos(a), centre.y + circle->m_radius * std::sin(a), z};
            if (i > 0) Segment(last, p, c, dashed);
            last = p;
          }
          // The radius toward the body's x axis shows its turn.
          b2Vec2 rim = centre + circle->m_radius * xf.q.GetXAxis();
          Line(At(centre, z), At(rim, z), c);
          break;
        }
        case b2Shape::e_polygon: {
          auto* polygon = static_cast<const b2PolygonShape*>(shape);
          // The modulo joins the last vertex to the first, closing the outline.
          for (int i = 0; i < polygon->m_count; ++i)
            Segment(At(b2Mul(xf, polygon->m_vertices[i]), z),
                    At(b2Mul(xf, polygon->m_vertices[(i + 1) % polygon->m_count]), z), c, dashed);
          break;
        }
        case b2Shape::e_edge: {
          auto* edge = static_cast<const b2EdgeShape*>(shape);
          Segment(At(b2Mul(xf, edge->m_vertex1), z), At(b2Mul(xf, edge->m_vertex2), z), c, dashed);
          break;
        }
        case b2Shape::e_chain: {
          auto* chain = static_cast<const b2ChainShape*>(shape);
          // Stops one short of the end instead of wrapping, since a chain may be open. Box2D
          // stores a looped chain with its first vertex repeated at the end, so loops close as
          // well.
          for (int i = 0; i + 1 < chain->m_count; ++i)
            Segment(At(b2Mul(xf, chain->m_vertices[i]), z), At(b2Mul(xf, chain->m_vertices[i + 1]), z), c,
                    dashed);
          break;
        }
        default:
          break;
      }
    }
    // Kinematic bodies get no cross: only dynamic ones are moved by their mass.
    if (moving && body->GetType() == b2_dynamicBody)
      Cross(At(body->GetWorldCenter(), z), kMarker,
            body->IsAwake() ? Color{1, 1, 1, 1} : Asleep({1, 1, 1, 1}));
  }
  for (b2Joint* joint = native.GetJointList(); joint; joint = joint->GetNext()) {
    // Joints belong to no single fixture here, so their anchors are drawn at z = 0.
    Vec3 a = At(joint->GetAnchorA(), 0), b = At(joint->GetAnchorB(), 0);
    Diamond(a, kMarker, kJointColor);
    Diamond(b, kMarker, kJointColor);
    Line(a, b, kJointColor);
  }
}

void PhysicsOverlayLines::Collect3D(World& world) {
  Physics3DSystem* system = world.Find<Physics3DSystem>();
  if (!system) return;
  btDiscreteDynamicsWorld& native = system->NativeWorld();
  BulletLines lines(*this);
  // The world's own drawer is remembered because `lines` lives only as long as this call.
  btIDebugDraw* before = native.getDebugDrawer();
  native.setDebugDrawer(&lines);
  const btCollisionObjectArray& objects = native.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btCollisionObject* obj = objects[i];
    const bool asleep = obj->getActivationState() == ISLAND_SLEEPING;
    // True only for dynamic objects: static and kinematic ones are neither dimmed when asleep nor
    // given a cross.
    const bool body = !obj->isStaticOrKinematicObject();
    const btCollisionShape* shape = obj->getCollisionShape();
    // Draws one collider. The dash flag has to be set before debugDrawObject, which calls back
    // into `lines` while it runs. Parts without a collider record or a scene object are skipped.
    auto draw = [&](const btTransform& xf, const btCollisionShape* part, const NativeCollider3D* nc) {
      if (!nc || !nc->object) return;
      Color c = LayerColor(nc->object->Layer());
      if (body && asleep) c = Asleep(c);
      lines.dashed = nc->component && nc->component->isTrigger;
      native.debugDrawObject(xf, part, ToBullet(c));
    };
    // The children of a compound are drawn one by one, because each can belong to another object
    // with its own layer and trigger flag. A child's transform is relative to the body, hence the
    // product; a plain shape is looked up with index -1.
    if (shape->isCompound()) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int k = 0; k < compound->getNumChildShapes(); ++k)
        draw(obj->getWorldTransform() * compound->getChildTransform(k), compound->getChildShape(k),
             ColliderAt(obj, k));
    } else {
      draw(obj->getWorldTransform(), shape, ColliderAt(obj, -1));
    }
    if (body) {
      lines.dashed = false;
      Cross(At(obj->getWorldTransform().getOrigin()), kMarker,
            asleep ? Asleep({1, 1, 1, 1}) : Color{1, 1, 1, 1});
    }
  }
  // Has to come after the last debugDrawObject and before returning, or the world would keep a
  // pointer to a destroyed drawer.
  native.setDebugDrawer(before);
  for (int i = 0; i < native.getNumConstraints(); ++i) {
    btTypedConstraint* constraint = native.getConstraint(i);
    // The cast below is only valid for this constraint type, so other types are left out.
    if (constraint->getConstraintType() != D6_SPRING_2_CONSTRAINT_TYPE) continue;
    auto* joint = static_cast<btGeneric6DofSpring2Constraint*>(constraint);
    // Works out the joint frames from where the bodies are now; otherwise the anchors read below
    // could be those of an earlier step.
    joint->calculateTransforms();
    Vec3 a = At(joint->getCalculatedTransformA().getOrigin());
    Vec3 b = At(joint->getCalculatedTransformB().getOrigin());
    Diamond(a, kMarker, kJointColor);
    Diamond(b, kMarker, kJointColor);
    Line(a, b, kJointColor);
  }
}

}  // namespace pf
