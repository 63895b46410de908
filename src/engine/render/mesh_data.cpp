#include "engine/render/mesh_data.h"

#include <cmath>

#include "core/math/mathf.h"

namespace pf {

namespace {

constexpr int kSegments = 32;  // around the y axis

// A point of a profile in the (radius, y) half plane.
struct ProfilePoint {
  float r, y;
};

// Sweeps a polyline of the (radius, y) half plane around the y axis. Normals
// are smooth along the strip, taken from the neighbouring segments and
// pointing to the right of the direction of travel; separate strips meet at
// hard edges. `sphereCenter` set: normals point away from that centre instead
// (round caps without pole artefacts).
void Lathe(MeshData& mesh, const std::vector<ProfilePoint>& strip, const Vec3* sphereCenter = nullptr) {
  const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
  const size_t n = strip.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 normal2;
    if (!sphereCenter) {
      Vec2 before = i > 0 ? Vec2{strip[i].r - strip[i - 1].r, strip[i].y - strip[i - 1].y} : Vec2{};
      Vec2 after = i + 1 < n ? Vec2{strip[i + 1].r - strip[i].r, strip[i + 1].y - strip[i].y} : Vec2{};
      Vec2 tangent = (before.Normalized() + after.Normalized()).Normalized();
      normal2 = {tangent.y, -tangent.x};
    }
    for (int s = 0; s <= kSegments; ++s) {
      float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
      float c = std::cos(a), sn = std::sin(a);
      Vec3 p{strip[i].r * c, strip[i].y, strip[i].r * sn};
      Vec3 normal =
          sphereCenter ? (p - *sphereCenter).Normalized() : Vec3{normal2.x * c, normal2.y, normal2.x * sn};
      mesh.vertices.push_back({p, normal});
    }
  }
  const uint32_t ring = kSegments + 1;
  for (uint32_t i = 0; i + 1 < n; ++i)
    for (uint32_t s = 0; s < kSegments; ++s) {
      uint32_t a = base + i * ring + s, b = a + 1, c = a + ring, d = c + 1;
      mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
    }
}

std::vector<ProfilePoint> Arc(float cr, float cy, float radius, float fromDeg, float toDeg, int steps) {
  std::vector<ProfilePoint> points;
  for (int i = 0; i <= steps; ++i) {
    float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) * kDeg2Rad;
    points.push_back({std::max(0.0f, cr + radius * std::cos(a)), cy + radius * std::sin(a)});
  }
  return points;
}

void AddQuadFace(MeshData& mesh, Vec3 center, Vec3 u, Vec3 v, Vec3 normal) {
  uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back({center - u - v, normal});
  mesh.vertices.push_back({center + u - v, normal});
  mesh.vertices.push_back({center + u + v, normal});
  mesh.vertices.push_back({center - u + v, normal});
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  AddQuadFace(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
  AddQuadFace(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
  AddQuadFace(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
  AddQuadFace(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
  AddQuadFace(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
  AddQuadFace(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
  return m;
}

MeshData Sphere() {
  MeshData m;
  Vec3 center{};
  Lathe(m, Arc(0, 0, 0.5f, -90, 90, 16), &center);
  return m;
}

MeshData Cylinder() {
  MeshData m;
  Lathe(m, {{0, -1}, {0.5f, -1}});
  Lathe(m, {{0.5f, -1}, {0.5f, 1}});
  Lathe(m, {{0.5f, 1}, {0, 1}});
  return m;
}

MeshData Capsule() {
  MeshData m;
  Vec3 low{0, -0.5f, 0}, high{0, 0.5f, 0};
  Lathe(m, Arc(0, -0.5f, 0.5f, -90, 0, 8), &low);
  Lathe(m, {{0.5f, -0.5f}, {0.5f, 0.5f}});
  Lathe(m, Arc(0, 0.5f, 0.5f, 0, 90, 8), &high);
  return m;
}

MeshData Quad() {
  MeshData m;
  AddQuadFace(m, {}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return m;
}

MeshData Disc() {
  MeshData m;
  m.vertices.push_back({{}, {0, 0, -1}});
  for (int s = 0; s <= kSegments; ++s) {
    float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
    m.vertices.push_back({{0.5f * std::cos(a), 0.5f * std::sin(a), 0}, {0, 0, -1}});
  }
  for (uint32_t s = 1; s <= kSegments; ++s) m.indices.insert(m.indices.end(), {0, s, s + 1});
  return m;
}

// A tea cup: flat base, outer wall widening upwards, a rounded lip, and the
// inner wall and floor facing into the cup.
MeshData Cup() {
  MeshData m;
  const float bottomOuter = 0.36f, topOuter = 0.46f, wall = 0.04f, lip = 0.04f;
  const float bottom = -1.0f, top = 1.0f - lip;
  const float innerFloor = bottom + 0.08f;
  Lathe(m, {{0, bottom}, {bottomOuter, bottom}});
  Lathe(m, {{bottomOuter, bottom}, {topOuter, top}});
  // The lip: half a tube over the wall, from the outside to the inside.
  Lathe(m, Arc(topOuter - wall * 0.5f, top, lip, -30, 210, 10));
  Lathe(m, {{topOuter - wall, top}, {bottomOuter - wall * 0.5f, innerFloor}});
  Lathe(m, {{bottomOuter - wall * 0.5f, innerFloor}, {0, innerFloor}});
  return m;
}

}  // namespace

MeshData BuildPrimitiveMesh(PrimitiveMesh kind) {
  switch (kind) {
    case PrimitiveMesh::Box:
      return Box();
    case PrimitiveMesh::Sphere:
      return Sphere();
    case PrimitiveMesh::Cylinder:
      return Cylinder();
    case PrimitiveMesh::Capsule:
      return Capsule();
    case PrimitiveMesh::Quad:
      return Quad();
    case PrimitiveMesh::Disc:
      return Disc();
    case PrimitiveMesh::Cup:
      return Cup();
  }
  return Box();
}

}  // namespace pf
