/*
 * Turns pairs of overlay vertices into wide lines on the screen, one instance per line. Draw packs
 * each pair into an instance, and the vertex shader projects both ends and spreads the quad's
 * corners around them in pixels. Init has to succeed first, because Draw returns at once while the
 * program has no id. Draw leaves the depth test and blending off, so whatever is drawn next has to
 * set the state it needs.
 */
#include "engine/render/overlay_line_pass.h"

#include <algorithm>

namespace pf {

namespace {
// a_Corner.x: 0 at the line's start, 1 at its end; a_Corner.y: the side.
const char* kLineVertex = R"(layout(location = 0) in vec2 a_Corner;
layout(location = 1) in vec4 a_From;
layout(location = 2) in vec4 a_To;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_ViewProjection;
uniform vec2 u_Viewport;
uniform float u_Width;
out vec4 v_Color;
void main() {
  vec4 from = u_ViewProjection * vec4(a_From.xyz, 1.0);
  vec4 to = u_ViewProjection * vec4(a_To.xyz, 1.0);
  vec2 half_viewport = 0.5 * u_Viewport;
  vec2 d = (to.xy / to.w - from.xy / from.w) * half_viewport;
  float len = length(d);
  vec2 dir = len > 1e-4 ? d / len : vec2(1.0, 0.0);
  vec2 normal = vec2(-dir.y, dir.x);
  vec4 at = mix(from, to, a_Corner.x);
  // Out to the side, and half a width past each end so corners close.
  vec2 pixels = (normal * a_Corner.y + dir * (2.0 * a_Corner.x - 1.0)) * 0.5 * u_Width;
  gl_Position = vec4(at.xy + pixels / half_viewport * at.w, at.zw);
  v_Color = a_Color;
})";

const char* kLineFragment = R"(in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = v_Color; })";
}  // namespace

bool OverlayLinePass::Init() {
  if (!m_Program.Build("physics overlay", kLineVertex, kLineFragment)) return false;
  m_ViewProjection = m_Program.Uniform("u_ViewProjection");
  m_Viewport = m_Program.Uniform("u_Viewport");
  m_Width = m_Program.Uniform("u_Width");
  // Two triangles sharing the diagonal from (0, -1) to (1, 1): x picks the end of the line, y the
  // side.
  const float corners[] = {0, -1, 1, -1, 1, 1, 0, -1, 1, 1, 0, 1};
  m_Quad.Create(corners, sizeof(Instance), 3);
  return true;
}

void OverlayLinePass::Destroy() {
  m_Quad.Destroy();
  m_Program.Destroy();
}

void OverlayLinePass::Draw(const ViewState& view, const std::vector<OverlayVertex>& vertices,
                           int viewportWidth, int viewportHeight, DrawStats& stats) {
  if (vertices.size() < 2 || !m_Program.Id()) return;
  m_Instances.clear();
  // A last vertex without a partner is left out: five vertices give two lines.
  for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
    const OverlayVertex& a = vertices[i];
    const OverlayVertex& b = vertices[i + 1];
    m_Instances.push_back({{a.position[0], a.position[1], a.position[2], 1},
                           {b.position[0], b.position[1], b.position[2], 1},
                           {a.color[0], a.color[1], a.color[2], a.color[3]}});
  }
  DriverTimer timer(stats);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  m_Program.Use();
  glUniformMatrix4fv(m_ViewProjection, 1, GL_FALSE, view.viewProjection.m);
  glUniform2f(m_Viewport, static_cast<float>(viewportWidth), static_cast<float>(viewportHeight));
  // The width grows with the window but stays at least 2 pixels: a height of 1280 gives 4, while
  // 640 and below give 2.
  glUniform1f(m_Width, std::max(2.0f, static_cast<float>(viewportHeight) / 320.0f));
  m_Quad.Draw(m_Instances, stats);
  // Depth writes go back on because glClear obeys the mask too: with it off, a later depth clear
  // would do nothing.
  glDepthMask(GL_TRUE);
}

}  // namespace pf
