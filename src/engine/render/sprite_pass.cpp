/*
 * Collects one camera's sprites and particles as instances of a single quad and draws them in one
 * call. Begin empties the list and remembers the view, AddSprites and AddParticle append to it,
 * and Flush sorts it if needed and submits it, so the calls must come in that order. Each instance
 * carries its own matrix rows, colour and parameters, and the fragment shader cuts the shape out
 * of the quad.
 */
#include "engine/render/sprite_pass.h"

#include <algorithm>
#include <cmath>

#include "core/math/mathf.h"
#include "core/object/scene_object.h"
#include "core/physics/physics2d.h"
#include "core/render/renderer.h"
#include "engine/render/gpu_instances.h"
#include "engine/render/visibility.h"

namespace pf {

namespace {

// Attributes 1 to 5 follow the field order of Instance: three matrix rows, colour, params. A
// change to one side needs the same change on the other. Each dot product of a row with the corner
// gives one world coordinate.
const char* kSpriteVertex = R"(layout(location = 0) in vec2 a_Corner;
layout(location = 1) in vec4 a_Row0;
layout(location = 2) in vec4 a_Row1;
layout(location = 3) in vec4 a_Row2;
layout(location = 4) in vec4 a_Color;
layout(location = 5) in vec4 a_Params;
uniform mat4 u_ViewProjection;
out vec2 v_Local;
out vec4 v_Color;
out vec4 v_Params;
void main() {
  vec4 local = vec4(a_Corner, 0.0, 1.0);
  vec3 world = vec3(dot(a_Row0, local), dot(a_Row1, local), dot(a_Row2, local));
  v_Local = a_Corner;
  v_Color = a_Color;
  v_Params = a_Params;
  gl_Position = u_ViewProjection * vec4(world, 1.0);
})";

// Shapes as signed distances in the unit square (-0.5..0.5), smoothed over
// one pixel.
const char* kSpriteFragment = R"(in vec2 v_Local;
in vec4 v_Color;
in vec4 v_Params;
out vec4 o_Color;
float boxDistance(vec2 p, float halfSize, float radius) {
  vec2 q = abs(p) - vec2(halfSize - radius);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
  int shape = int(v_Params.x + 0.5);
  vec2 p = v_Local;
  float r = length(p);
  float d;
  if (shape == 0) d = r - 0.5;
  else if (shape == 1) d = max(abs(p.x), abs(p.y)) - 0.5;
  else if (shape == 2) d = boxDistance(p, 0.5, 0.15);
  else if (shape == 3) d = abs(r - 0.4) - 0.1;
  else if (shape == 4) {
    float a = atan(p.y, p.x);
    d = r - (0.38 + 0.07 * sin(5.0 * a) + 0.04 * sin(9.0 * a + 1.3));
  } else {
    // Particles: a soft round puff.
    float soft = 1.0 - smoothstep(0.1, 0.5, r);
    if (soft <= 0.0) discard;
    o_Color = vec4(v_Color.rgb, v_Color.a * soft);
    return;
  }
  float aa = max(fwidth(d), 1e-4);
  float coverage = clamp(0.5 - d / aa, 0.0, 1.0);
  if (coverage <= 0.0) discard;
  vec3 c = v_Color.rgb;
  float shine = v_Params.y;
  if (shine > 0.0 && shape == 0) {
    // A glossy bead: darker towards the edge, a soft rim, a bright highlight
    // up and to the left.
    c *= 1.0 - 0.35 * smoothstep(0.15, 0.5, r);
    c += vec3(0.25) * shine * smoothstep(0.38, 0.5, r);
    float spot = 1.0 - smoothstep(0.0, 0.16, length(p - vec2(-0.16, 0.17)));
    c = mix(c, vec3(1.0), clamp(spot * shine, 0.0, 1.0));
  }
  o_Color = vec4(c, v_Color.a * coverage);
})";

}  // namespace

SpritePass::~SpritePass() { Destroy(); }

bool SpritePass::Init() {
  if (!m_Program.Build("sprite", kSpriteVertex, kSpriteFragment)) return false;
  m_ViewProjection = m_Program.Uniform("u_ViewProjection");
  // Two triangles centred on the origin, with sides of length 1. The shader measures its distances
  // in these same coordinates, and a sprite's size is therefore its full width, not half of it.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  m_Quad.Create(corners, sizeof(Instance), kInstanceVec4s);
  // Room for 8192 instances up front; the list grows past that if needed, and clear() keeps the
  // memory between cameras.
  m_Instances.reserve(8192);
  return true;
}

void SpritePass::Destroy() {
  m_Quad.Destroy();
  m_Program.Destroy();
}

// Only the address of `view` is kept, so the caller's object must outlive the matching Flush.
void SpritePass::Begin(const ViewState& view) {
  m_View = &view;
  m_Instances.clear();
  m_MixedOrders = false;
}

namespace {

// The 2D body of a sprite's object, found by exact type (no casts: this runs
// for every pearl every frame).
const Rigidbody2D* BodyOf(const SceneObject& o) {
  // Comparing type addresses finds exactly Rigidbody2D and no derived type. The search ends at the
  // first match, and a disabled body counts as none.
  const TypeInfo* bodyType = &Rigidbody2D::StaticType();
  for (const auto& c : o.Components())
    if (&c->GetType() == bodyType) return c->Enabled() ? static_cast<const Rigidbody2D*>(c.get()) : nullptr;
  return nullptr;
}

}  // namespace

void SpritePass::AddSprites(const std::vector<SpriteRenderer*>& sprites, float alpha) {
  Frustum frustum = Frustum::FromViewProjection(m_View->viewProjection);
  for (SpriteRenderer* s : sprites) {
    if (!s->IsVisible()) continue;
    // With one camera IsVisible is enough. With several, a sprite may be visible to another camera
    // only, so its bounds are tested against this camera's frustum.
    if (m_View->cullPerCamera) {
      Vec3 c, h;
      WorldBounds(*s, c, h);
      if (!frustum.IntersectsBox(c, h)) continue;
    }
    const Mat4& m = s->GetTransform().LocalToWorld();
    float rows[3][4];
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) rows[row][col] = m.at(row, col);
    // A body that interpolates is drawn at its pose between the last two
    // steps: the world matrix turned about z by the difference of angles and
    // moved to the drawn position (z stays as placed).
    Vec2 drawnPos;
    float drawnAngle = 0;
    const Rigidbody2D* body = BodyOf(s->Owner());
    if (body && body->DrawPose(alpha, drawnPos, drawnAngle)) {
      // The matrix already holds the body's current rotation, so only the difference is applied: a
      // body at 90 degrees drawn at 80 is turned by -10.
      float turn = (drawnAngle - body->Rotation()) * kDeg2Rad;
      float c = std::cos(turn), sn = std::sin(turn);
      // The three axis columns are turned and the translation column is replaced below. For a
      // quarter turn c is 0 and sn is 1, so an x axis of (1, 0) becomes (0, 1).
      for (int col = 0; col < 3; ++col) {
        float x = rows[0][col], y = rows[1][col];
        rows[0][col] = c * x - sn * y;
        rows[1][col] = sn * x + c * y;
      }
      rows[0][3] = drawnPos.x;
      rows[1][3] = drawnPos.y;
    }
    Instance inst;
    // Scale the x and y axes by the sprite's size.
    for (int row = 0; row < 3; ++row) {
      // Column 2 needs no scale because the quad's corners have z 0, and column 3 is the position,
      // which size must not change.
      float* out = row == 0 ? inst.row0 : row == 1 ? inst.row1 : inst.row2;
      out[0] = rows[row][0] * s->size.x;
      out[1] = rows[row][1] * s->size.y;
      out[2] = rows[row][2];
      out[3] = rows[row][3];
    }
    WriteColor(inst.color, s->color);
    inst.params[0] = static_cast<float>(s->shape);
    inst.params[1] = s->shine;
    inst.params[2] = static_cast<float>(s->sortingOrder);
    // The submission index breaks ties in Flush. A float holds whole numbers exactly up to
    // 16777216, so indices below that stay distinct.
    inst.params[3] = static_cast<float>(m_Instances.size());
    // Comparing with the first instance is enough: orders 0, 0, 2 set the flag at the third, and
    // if none differs from the first, all are equal and Flush can skip the sort.
    if (!m_Instances.empty() && m_Instances.front().params[2] != inst.params[2]) m_MixedOrders = true;
    m_Instances.push_back(inst);
  }
}

void SpritePass::AddParticle(Vec3 position, float size, Color color, int sortingOrder) {
  // Facing the camera: the quad spans the camera's right and up axes.
  Vec3 right = m_View->cameraRight * size, up = m_View->cameraUp * size;
  Instance inst;
  // The camera's right axis fills column 0 and its up axis column 1, so each row takes one
  // coordinate of both. At size 2 the corner (0.5, 0.5) lands one unit right and one unit up from
  // the position.
  inst.row0[0] = right.x;
  inst.row0[1] = up.x;
  inst.row0[2] = 0;
  inst.row0[3] = position.x;
  inst.row1[0] = right.y;
  inst.row1[1] = up.y;
  inst.row1[2] = 0;
  inst.row1[3] = position.y;
  inst.row2[0] = right.z;
  inst.row2[1] = up.z;
  inst.row2[2] = 0;
  inst.row2[3] = position.z;
  WriteColor(inst.color, color);
  inst.params[0] = kParticleShape;
  inst.params[1] = 0;
  inst.params[2] = static_cast<float>(sortingOrder);
  inst.params[3] = static_cast<float>(m_Instances.size());
  if (!m_Instances.empty() && m_Instances.front().params[2] != inst.params[2]) m_MixedOrders = true;
  m_Instances.push_back(inst);
}

void SpritePass::Flush(DrawStats& stats) {
  if (m_Instances.empty() || !m_Program.Id()) return;
  if (m_MixedOrders)
    // Higher sorting orders draw later (on top); equal orders keep their
    // submission order. std::sort needs no scratch memory, unlike stable_sort.
    std::sort(m_Instances.begin(), m_Instances.end(), [](const Instance& a, const Instance& b) {
      // Orders 1, 0, 1 submitted as 0, 1, 2 come out as submissions 1, 0, 2.
      if (a.params[2] != b.params[2]) return a.params[2] < b.params[2];
      return a.params[3] < b.params[3];
    });
  // Started after the sort, so the time spent sorting is not counted as driver time.
  DriverTimer timer(stats);
  m_Program.Use();
  glUniformMatrix4fv(m_ViewProjection, 1, GL_FALSE, m_View->viewProjection.m);
  UseDepthTest(true);
  UseCoverageBlend();
  m_Quad.Draw(m_Instances, stats);
  // Blending is switched off again so that it does not carry over into the next pass.
  glDisable(GL_BLEND);
}

}  // namespace pf
