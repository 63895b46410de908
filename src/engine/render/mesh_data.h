#pragma once
// The primitive meshes, built in code as plain vertex and index lists (no GPU
// needed). Sizes follow the matching colliders: box 1 × 1 × 1, sphere
// diameter 1, cylinder and capsule 1 wide and 2 tall along y, quad and disc
// 1 × 1 in the x-y plane facing -z (towards a camera looking along +z), and
// the tea cup: a tapered open cylinder 2 tall with a rounded rim, open at +y.

#include <cstdint>
#include <vector>

#include "core/math/vector.h"
#include "core/render/renderer.h"

namespace pf {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;  // unit length
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
};

MeshData BuildPrimitiveMesh(PrimitiveMesh kind);

// Number of distinct primitive meshes (the size of PrimitiveMesh).
inline constexpr int kPrimitiveMeshCount = 7;

}  // namespace pf
