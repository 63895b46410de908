/*
 * Draws the visible mesh renderers of one view with instancing. Init uploads the primitive meshes
 * and ties their vertex arrays to one shared instance buffer; it must succeed before Draw has any
 * effect. Draw turns renderers into instance records, grouped by mesh when opaque and sorted by
 * depth when see-through, and Submit uploads and draws one group at a time. Opaque groups go
 * first, so that their depth hides the see-through meshes behind them.
 */
#include "engine/render/mesh_pass.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/object/scene_object.h"
#include "core/render/material.h"
#include "core/render/renderer.h"
#include "engine/render/gpu_instances.h"
#include "engine/render/visibility.h"

namespace pf {

namespace {

// Locations 0 and 1 advance per vertex, 2 to 8 per instance, in the field order of the instance
// record; change both together. The inverse transpose keeps normals perpendicular to the surface
// under uneven scaling.
const char* kMeshVertex = R"(layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Model0;
layout(location = 3) in vec4 a_Model1;
layout(location = 4) in vec4 a_Model2;
layout(location = 5) in vec4 a_Model3;
layout(location = 6) in vec4 a_Color;
layout(location = 7) in vec4 a_Fresnel;
layout(location = 8) in vec4 a_Params;
uniform mat4 u_ViewProjection;
out vec3 v_World;
out vec3 v_Normal;
out vec4 v_Color;
out vec4 v_Fresnel;
out vec4 v_Params;
void main() {
  mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);
  vec4 world = model * vec4(a_Position, 1.0);
  v_World = world.xyz;
  v_Normal = transpose(inverse(mat3(model))) * a_Normal;
  v_Color = a_Color;
  v_Fresnel = a_Fresnel;
  v_Params = a_Params;
  gl_Position = u_ViewProjection * world;
})";

// Params.x below 0.5 outputs the plain colour without lighting. Params.y is the gloss, which both
// sharpens and strengthens the highlight: 0.5 gives an exponent of 52 and a strength of 0.3. An
// orthographic camera has parallel view rays, so its direction replaces the one computed per
// pixel.
const char* kMeshFragment = R"(uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec3 u_CameraPos;
uniform vec3 u_CameraForward;
uniform int u_Ortho;
in vec3 v_World;
in vec3 v_Normal;
in vec4 v_Color;
in vec4 v_Fresnel;
in vec4 v_Params;
out vec4 o_Color;
void main() {
  if (v_Params.x < 0.5) { o_Color = v_Color; return; }
  vec3 n = normalize(v_Normal);
  vec3 v = u_Ortho == 1 ? -u_CameraForward : normalize(u_CameraPos - v_World);
  // Open shapes (the cup's inside) are lit from whichever side is seen.
  if (dot(n, v) < 0.0) n = -n;
  vec3 l = -normalize(u_LightDir);
  float diffuse = max(dot(n, l), 0.0);
  float gloss = clamp(v_Params.y, 0.0, 1.0);
  float specular = pow(max(dot(n, normalize(l + v)), 0.0), mix(8.0, 96.0, gloss)) * gloss * 0.6;
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
  vec3 c = v_Color.rgb * (u_Ambient + u_LightColor * diffuse) + u_LightColor * specular +
           v_Fresnel.rgb * v_Fresnel.a * rim;
  o_Color = vec4(c, v_Color.a);
})";

}  // namespace

MeshPass::~MeshPass() { Destroy(); }

bool MeshPass::Init() {
  if (!m_Program.Build("mesh", kMeshVertex, kMeshFragment)) return false;
  // Room for a level's see-through meshes, so the first frames do not grow it.
  m_Translucent.reserve(256);
  m_Run.reserve(256);
  // Locations belong to this link of the program and must be looked up again after another Build.
  m_ViewProjection = m_Program.Uniform("u_ViewProjection");
  m_LightDir = m_Program.Uniform("u_LightDir");
  m_LightColor = m_Program.Uniform("u_LightColor");
  m_Ambient = m_Program.Uniform("u_Ambient");
  m_CameraPos = m_Program.Uniform("u_CameraPos");
  m_CameraForward = m_Program.Uniform("u_CameraForward");
  m_Ortho = m_Program.Uniform("u_Ortho");

  glGenBuffers(1, &m_InstanceBuffer);
  // The enum value serves as the index into m_Meshes, and Draw uses it the same way for its
  // buckets.
  for (int k = 0; k < kPrimitiveMeshCount; ++k) {
    MeshData data = BuildPrimitiveMesh(static_cast<PrimitiveMesh>(k));
    GpuMesh& g = m_Meshes[k];
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &g.indices);
    // The index buffer binding is stored in the vertex array, so it has to be made while that
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(data.indices.size());

    // Attributes 0 and 1 keep the vertex buffer that was bound when they were set; the ones set
    // next take the instance buffer. It may still be empty, since later uploads refill the same
    // buffer object.
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    SetInstanceAttributes(2, kInstanceVec4s, sizeof(Instance));
    glBindVertexArray(0);
  }
  return true;
}

// Handles return to 0 after deletion, so a second call, such as the destructor's, deletes nothing
// twice.
void MeshPass::Destroy() {
  for (GpuMesh& g : m_Meshes) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vertices) glDeleteBuffers(1, &g.vertices);
    if (g.indices) glDeleteBuffers(1, &g.indices);
    g = GpuMesh{};
  }
  if (m_InstanceBuffer) glDeleteBuffers(1, &m_InstanceBuffer);
  m_InstanceBuffer = 0;
  m_Program.Destroy();
}

void MeshPass::Draw(const ViewState& view, const std::vector<MeshRenderer*>& renderers, DrawStats& stats) {
  if (!m_Program.Id()) return;
  // Clearing keeps the capacity, so later frames reuse the memory.
  for (auto& bucket : m_Opaque) bucket.clear();
  m_Translucent.clear();

  Frustum frustum = Frustum::FromViewProjection(view.viewProjection);
  static const Material kDefault;
  for (MeshRenderer* r : renderers) {
    if (!r->IsVisible()) continue;
    // The bounds serve the per-camera cull and the see-through sort.
    Vec3 c, h;
    bool haveBounds = false;
    if (view.cullPerCamera) {
      WorldBounds(*r, c, h);
      haveBounds = true;
      if (!frustum.IntersectsBox(c, h)) continue;
    }
    const Material* m = r->GetMaterial();
    // A renderer without a material is drawn with a default-constructed one.
    if (!m) m = &kDefault;
    Instance inst;
    std::memcpy(inst.model, r->GetTransform().LocalToWorld().m, sizeof inst.model);
    Color base = m->GetColor("_Color");
    WriteColor(inst.color, base);
    WriteColor(inst.fresnel, m->GetColor("_FresnelColor"));
    inst.params[0] = m->kind == MaterialKind::Lit ? 1.0f : 0.0f;
    inst.params[1] = m->glossiness;
    inst.params[2] = inst.params[3] = 0;
    int k = static_cast<int>(r->mesh);
    // Guards the array accesses below; an unknown mesh value is skipped, not drawn.
    if (k < 0 || k >= kPrimitiveMeshCount) continue;
    // The small margin keeps colours a rounding error short of full alpha in the opaque path.
    if (base.a >= 0.999f) {
      m_Opaque[k].push_back(inst);
      continue;
    }
    // Without per-camera culling the bounds were not computed above, and only see-through meshes
    // need them here.
    if (!haveBounds) WorldBounds(*r, c, h);
    // Distance along the view direction, not in a straight line: from the origin looking along +z,
    // a centre at (3, 0, 4) has depth 4, not 5.
    float depth = Dot(c - view.cameraPosition, view.cameraForward);
    // The size before the push serves as the arrival number.
    m_Translucent.push_back({depth, k, static_cast<uint32_t>(m_Translucent.size()), inst});
  }
  // Blending needs what is behind drawn first: depth writes are off for these,
  // so an unsorted pair would show the far one over the near one.
  std::sort(m_Translucent.begin(), m_Translucent.end(), [](const Translucent& a, const Translucent& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    // std::sort does not keep equal elements in order; without this tie-break, meshes at the same
    // depth could swap between frames and flicker.
    return a.order < b.order;
  });

  m_Program.Use();
  glUniformMatrix4fv(m_ViewProjection, 1, GL_FALSE, view.viewProjection.m);
  glUniform3f(m_LightDir, view.lightDirection.x, view.lightDirection.y, view.lightDirection.z);
  glUniform3f(m_LightColor, view.lightColor.r, view.lightColor.g, view.lightColor.b);
  glUniform3f(m_Ambient, view.ambient.r, view.ambient.g, view.ambient.b);
  glUniform3f(m_CameraPos, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
  glUniform3f(m_CameraForward, view.cameraForward.x, view.cameraForward.y, view.cameraForward.z);
  glUniform1i(m_Ortho, view.orthographic ? 1 : 0);

  UseDepthTest(true);
  // The quad, the disc and the inside of the cup can be seen from either side, so back faces are
  // drawn too.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // The depth test settles what hides what, so opaque meshes can be grouped by shape regardless of
  // distance.
  for (int k = 0; k < kPrimitiveMeshCount; ++k) Submit(k, m_Opaque[k], stats);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // See-through meshes are still tested against the opaque depth but leave none of their own, so
  // they do not cut out one another.
  glDepthMask(GL_FALSE);
  // Joins only neighbours of the same mesh, because wider grouping would break the back-to-front
  // order. Box, box, sphere, box becomes three draws of 2, 1 and 1 instances. The inner loop takes
  // at least one entry, so the outer one always advances.
  for (size_t i = 0; i < m_Translucent.size();) {
    int mesh = m_Translucent[i].mesh;
    m_Run.clear();
    for (; i < m_Translucent.size() && m_Translucent[i].mesh == mesh; ++i)
      m_Run.push_back(m_Translucent[i].instance);
    Submit(mesh, m_Run, stats);
  }
  // Depth writes must be back on for later passes, and also because glClear leaves the depth
  // buffer alone while they are off.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void MeshPass::Submit(int mesh, const std::vector<Instance>& instances, DrawStats& stats) {
  // An empty group costs no upload and does not count as a draw call.
  if (instances.empty()) return;
  DriverTimer timer(stats);
  // The upload goes to whatever GL_ARRAY_BUFFER holds, and binding a vertex array does not set
  // that. Each group overwrites the last one's records; draws already issued still use the data
  // they were given.
  glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
  UploadInstances(instances);
  glBindVertexArray(m_Meshes[mesh].vao);
  glDrawElementsInstanced(GL_TRIANGLES, m_Meshes[mesh].indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(instances.size()));
  CountInstancedDraw(stats, instances.size());
}

}  // namespace pf
