/*
 * Turns the world's images and texts into quads and draws them with one shader. BuildInstances
 * runs once per frame and fills two lists: screen canvases in pixels and world canvases in world
 * units, the latter split into runs by canvas. DrawWorldCanvases then draws the world list for
 * each camera, mirroring canvases seen from behind, and DrawScreenCanvases draws the other list
 * once on top. List order is drawing order, and both paths end in Submit.
 */
#include "engine/render/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/object/world.h"
#include "core/ui/ui.h"
#include "engine/render/font_files.h"
#include "engine/render/gpu_instances.h"
#include "engine/render/ui_pass_shapes.h"

namespace pf {

namespace {

const char* kFontFile = "DejaVuSans.ttf";
const char* kBoldFontFile = "DejaVuSans-Bold.ttf";

// The w parts of the first three vectors carry the kind, the fill and the corner radius. a_Uv has
// two meanings: an atlas box for glyphs, or size and face codes for images. Both readings are
// passed on, and the fragment shader uses the one that fits the kind.
const char* kUiVertex = R"(layout(location = 0) in vec2 a_Corner;
layout(location = 1) in vec4 a_Origin;
layout(location = 2) in vec4 a_EdgeX;
layout(location = 3) in vec4 a_EdgeY;
layout(location = 4) in vec4 a_Uv;
layout(location = 5) in vec4 a_Color;
layout(location = 6) in vec4 a_Outline;
uniform mat4 u_ViewProjection;
out vec2 v_Local;
out vec2 v_Uv;
flat out vec4 v_Shape;  // kind, fill, corner radius
flat out vec2 v_Size;
flat out vec2 v_Face;
out vec4 v_Color;
flat out vec4 v_Outline;
void main() {
  vec3 p = a_Origin.xyz + a_EdgeX.xyz * a_Corner.x + a_EdgeY.xyz * a_Corner.y;
  v_Local = a_Corner;
  v_Uv = mix(a_Uv.xy, a_Uv.zw, a_Corner);
  v_Shape = vec4(a_Origin.w, a_EdgeX.w, a_EdgeY.w, 0.0);
  v_Size = a_Uv.xy;
  v_Face = a_Uv.zw;
  v_Color = a_Color;
  v_Outline = a_Outline;
  gl_Position = u_ViewProjection * vec4(p, 1.0);
})";

// Image shapes are signed distances in the element's own units (the shape
// functions are in ui_pass_shapes.h); glyphs are read from the atlas's
// distance field.
const char* kUiFragmentHead = R"(uniform sampler2D u_Atlas;
in vec2 v_Local;
in vec2 v_Uv;
flat in vec4 v_Shape;
flat in vec2 v_Size;
flat in vec2 v_Face;  // face: eyes, mouth
in vec4 v_Color;
flat in vec4 v_Outline;  // glyphs: outline; faces: brows, extra bits
out vec4 o_Color;
)";

// Kind 10 samples the atlas, where 0.5 is the glyph's edge and larger values lie inside. With an
// outline width of 0.2, a sample of 0.4 falls in the outline and one of 0.2 is discarded. Other
// kinds compute a distance scaled back to element units, negative inside: an ellipse of 40 by 20
// gives -10 at its centre and 0 on its rim. The rim gets half coverage, which smooths the edge
// over about a pixel.
const char* kUiFragmentMain = R"(
void main() {
  int kind = int(v_Shape.x + 0.5);
  if (kind == 10) {
    float d = texture(u_Atlas, v_Uv).r;
    float w = max(fwidth(d) * 0.7, 1e-3);
    float body = smoothstep(0.5 - w, 0.5 + w, d);
    float ow = v_Outline.w;
    if (ow > 0.0) {
      float outer = smoothstep(0.5 - ow - w, 0.5 - ow + w, d);
      if (outer <= 0.0) discard;
      o_Color = vec4(mix(v_Outline.rgb, v_Color.rgb, body), v_Color.a * outer);
    } else {
      if (body <= 0.0) discard;
      o_Color = vec4(v_Color.rgb, v_Color.a * body);
    }
    return;
  }
  if (v_Local.x > v_Shape.y) discard;  // horizontal fill
  vec2 size = max(v_Size, vec2(1e-4));
  vec2 p = (v_Local - 0.5) * size;
  float m = min(size.x, size.y);
  vec3 c = v_Color.rgb;
  float d;
  if (kind == 0) d = box(p, size * 0.5, 0.0);
  else if (kind == 1) d = box(p, size * 0.5, min(v_Shape.z, m * 0.5));
  else if (kind == 2) d = (length(p / (size * 0.5)) - 1.0) * m * 0.5;
  else if (kind == 3) d = star(p / (m * 0.5), 0.95, 0.45) * m * 0.5;
  else if (kind == 4) d = heart(p / m * 1.25 + vec2(0.0, 0.55)) * m / 1.25;
  else if (kind == 6) d = drop(p / (m * 0.5) + vec2(0.0, 0.45), 0.55, 0.04, 1.35) * m * 0.5;
  else if (kind == 7) d = bolt(p / (size * 0.5)) * m * 0.5;
  else {
    // A face: a disc with its expression in a darker tone of its colour.
    vec2 q = p / (m * 0.5);
    float dq = length(q) - 1.0;
    float aaq = max(length(fwidth(q)) * 0.7, 1e-4);  // face units per pixel
    c = face(q, c, int(v_Face.x + 0.5), int(v_Face.y + 0.5), int(v_Outline.x + 0.5), int(v_Outline.y + 0.5),
             aaq, dq);
    d = dq * m * 0.5;
  }
  float aa = max(fwidth(d), 1e-4);
  float coverage = clamp(0.5 - d / aa, 0.0, 1.0);
  if (coverage <= 0.0) discard;
  o_Color = vec4(c, v_Color.a * coverage);
})";

// Joined once, on the first call. The shape functions sit between the inputs and main because GLSL
// needs a function declared before its use.
const std::string& UiFragmentSource() {
  static const std::string source =
      std::string(kUiFragmentHead) + ui_shapes::kShapeFunctions + kUiFragmentMain;
  return source;
}

// The fourth float is a separate value that the shader unpacks, such as the kind, the fill or the
// outline width.
void Put(float out[4], Vec3 v, float w) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
  out[3] = w;
}
void Put(float out[4], Color c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

// Decodes UTF-8; malformed bytes come out as U+FFFD (drawn as '?').
void DecodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the number of bytes that follow: 110 means one, 1110 two,
    // 11110 three. Anything else, a stray continuation byte included, gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // This also catches a sequence cut off by the end of the string, so the loop below never reads
    // past it.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask drops the length bits of the lead byte. For C3 A9 it is 1F, which leaves 3; the
    // next byte adds its low six bits, 29 hex, and the result is E9, an e with an acute accent.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((n & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (n & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a bad sequence only one byte is skipped, so a valid character right behind a broken
    // lead byte is still decoded.
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
}

}  // namespace

UiPass::~UiPass() { Destroy(); }

bool UiPass::Init() {
  if (!m_Program.Build("ui", kUiVertex, UiFragmentSource().c_str())) return false;
  m_ViewProjection = m_Program.Uniform("u_ViewProjection");
  m_Atlas = m_Program.Uniform("u_Atlas");
  // Corners run from 0 to 1, unlike the sprite quad: an instance's origin is one corner of the
  // element, and its two edges span the rest.
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  m_Quad.Create(corners, sizeof(Instance), 6);
  // Without a font the images still draw; the error is reported once.
  m_FontReady = m_Font.Init(FindFontFile(kFontFile), FindFontFile(kBoldFontFile));
  m_Elements.reserve(256);
  m_World.reserve(1024);
  m_WorldView.reserve(1024);
  m_WorldRuns.reserve(64);
  m_Screen.reserve(4096);
  m_CodePoints.reserve(256);
  return true;
}

void UiPass::Destroy() {
  m_Quad.Destroy();
  m_Font.Destroy();
  m_FontReady = false;
  m_Program.Destroy();
}

// Must run before either draw call of the frame, since both only read the lists filled here.
void UiPass::BuildInstances(const World& world) {
  m_World.clear();
  m_Screen.clear();
  m_WorldRuns.clear();
  CollectUIElements(world, m_Elements);
  for (RectTransform* rt : m_Elements) {
    Canvas* canvas = rt->GetCanvas();
    if (!canvas) continue;
    if (!canvas->IsWorldSpace()) {
      AddElement(*rt, m_Screen);
      continue;
    }
    // Neighbouring elements of the same canvas share a run. If another canvas comes between them,
    // the first one gets a second run, so each run stays one unbroken range of m_World.
    if (m_WorldRuns.empty() || m_WorldRuns.back().canvas != canvas) {
      WorldCanvasRun run;
      run.canvas = canvas;
      run.first = m_World.size();
      Vec2 half = canvas->Size() * 0.5f;
      // The centre and the x axis define the plane that Mirror reflects in, and the normal serves
      // to tell which side a camera is on.
      run.centre = canvas->CanvasToWorld(half);
      run.axisX = (canvas->CanvasToWorld(half + Vec2{1, 0}) - run.centre).Normalized();
      run.normal = canvas->GetTransform().Forward();
      m_WorldRuns.push_back(run);
    }
    AddElement(*rt, m_World);
    // Recomputed after each element because AddElement may append nothing, one image or many
    // glyphs.
    m_WorldRuns.back().count = m_World.size() - m_WorldRuns.back().first;
  }
  // Layout may ask for glyphs the atlas texture does not have yet, so the upload waits until all
  // text is laid out and still precedes the drawing.
  if (m_FontReady) m_Font.UploadNewGlyphs();
}

void UiPass::AddElement(RectTransform& rt, std::vector<Instance>& out) {
  const Image* image = rt.Owner().GetComponent<Image>();
  const Text* text = rt.Owner().GetComponent<Text>();
  if ((!image || !image->IsActiveAndEnabled()) && (!text || !text->IsActiveAndEnabled())) return;
  Canvas* canvas = rt.GetCanvas();
  Frame f;
  Vec2 scale = rt.CanvasScale();
  float displayScale;  // frame units per canvas unit of font size
  // In world space the edges carry the real size while width and height stay in canvas units, so
  // font sizes need no display scale. On screen the frame is in pixels, so font sizes are
  // multiplied by the canvas's scale factor.
  if (canvas->IsWorldSpace()) {
    Vec3 c[4];
    rt.WorldCorners(c);
    Vec4 r = rt.CanvasRect();
    f.origin = c[0];
    f.edgeX = c[3] - c[0];
    f.edgeY = c[1] - c[0];
    f.width = r.z;
    f.height = r.w;
    displayScale = 1;
  } else {
    Vec4 r = rt.ScreenRect();
    f.origin = {r.x, r.y, 0};
    f.edgeX = {r.z, 0, 0};
    f.edgeY = {0, r.w, 0};
    f.width = r.z;
    f.height = r.w;
    displayScale = canvas->ScaleFactor();
  }
  if (image && image->IsActiveAndEnabled() && image->color.a > 0) {
    Instance inst;
    float fill =
        image->fillMethod == FillMethod::Horizontal ? std::clamp(image->fillAmount, 0.0f, 1.0f) : 1.0f;
    Put(inst.origin, f.origin, static_cast<float>(image->shape));
    Put(inst.edgeX, f.edgeX, fill);
    Put(inst.edgeY, f.edgeY, image->cornerRadius * scale.x * displayScale);
    inst.uv[0] = f.width;
    inst.uv[1] = f.height;
    inst.uv[2] = inst.uv[3] = 0;
    Put(inst.color, image->color);
    Put(inst.outline, Color::Clear());
    // Faces reuse slots that other shapes leave at zero. The codes travel as floats, and the
    // shader adds 0.5 before truncating to get the integers back.
    if (image->shape == ImageShape::Face) {
      const FaceExpression& face = image->face;
      inst.uv[2] = static_cast<float>(face.eyes);
      inst.uv[3] = static_cast<float>(face.mouth);
      inst.outline[0] = static_cast<float>(face.brows);
      inst.outline[1] = static_cast<float>(face.ExtraBits());
    }
    // An empty bar would have its pixels discarded by the shader anyway, so it is not submitted.
    if (fill > 0) out.push_back(inst);
  }
  // Text is added after the image of the same element, so a label lies over its own background.
  if (text && text->IsActiveAndEnabled() && m_FontReady && !text->text.empty())
    AddText(*text, f, displayScale * scale.y, rt, out);
}

void UiPass::AddText(const Text& text, const Frame& f, float displayScale, const RectTransform& rt,
                     std::vector<Instance>& out) {
  const float size = text.fontSize * displayScale;  // line height in frame units
  // Written as a negated test so that a NaN size is rejected too. Positive width and height also
  // protect the divisions further down.
  if (!(size > 0) || f.width <= 0 || f.height <= 0) return;
  const float k = size / FontAtlas::kBakeSize;  // frame units per bake pixel
  const bool bold = text.bold;
  const AnimatedText* anim = rt.Owner().GetComponent<AnimatedText>();
  if (anim && !anim->IsActiveAndEnabled()) anim = nullptr;

  DecodeUtf8(text.text, m_CodePoints);
  const int n = static_cast<int>(m_CodePoints.size());
  // Lines: explicit breaks, and word wrap at spaces when a line outgrows the rect.
  m_LineStarts.clear();
  m_LineEnds.clear();
  m_LineWidths.clear();
  // The advance includes kerning with the next character; the last character has none to pair
  // with.
  auto advanceOf = [&](int i) {
    float a = m_Font.Glyph(m_CodePoints[static_cast<size_t>(i)], bold).advance * k;
    if (i + 1 < n)
      a += m_Font.Kerning(m_CodePoints[static_cast<size_t>(i)], m_CodePoints[static_cast<size_t>(i + 1)],
                          bold) *
           k;
    return a;
  };
  // A line covers the characters from its start up to, but not including, its end. widthAtSpace is
  // the line's width before the last space, so a wrapped line is measured without it.
  int start = 0, lastSpace = -1;
  float width = 0, widthAtSpace = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t cp = m_CodePoints[static_cast<size_t>(i)];
    // The break itself belongs to no line: "ab", a newline and "cd" give the ranges 0 to 2 and 3
    // to 5.
    if (cp == '\n') {
      m_LineStarts.push_back(start);
      m_LineEnds.push_back(i);
      m_LineWidths.push_back(width);
      start = i + 1;
      width = 0;
      lastSpace = -1;
      continue;
    }
    float a = advanceOf(i);
    if (cp == ' ') {
      lastSpace = i;
      widthAtSpace = width;
    }
    // Take "aaa bbb" with advances of 10 in a width of 60. At the last b the width is already 60,
    // so the line ends at the space with width 30; the two b's already passed carry over as 60 -
    // 30 - 10 = 20, and the new line ends at 30. A word with no earlier space to break at runs
    // over the edge, and a space never causes a wrap itself.
    if (width + a > f.width && lastSpace > start && cp != ' ') {
      m_LineStarts.push_back(start);
      m_LineEnds.push_back(lastSpace);
      m_LineWidths.push_back(widthAtSpace);
      float carried = width - widthAtSpace - advanceOf(lastSpace);
      start = lastSpace + 1;
      width = carried;
      lastSpace = -1;
    }
    width += a;
  }
  // The last line is pushed even when empty, so there is at least one line, and a trailing newline
  // adds an empty one to the block's height.
  m_LineStarts.push_back(start);
  m_LineEnds.push_back(n);
  m_LineWidths.push_back(width);

  // The block of lines is centred vertically in the rect.
  const size_t lines = m_LineStarts.size();
  const float ascent = m_Font.Ascent(bold) * k;
  // The y axis points up. Two lines of size 20 in a height of 100 start at 50 + 20 = 70, and each
  // following line lies 20 lower.
  const float top = f.height * 0.5f + static_cast<float>(lines) * size * 0.5f;
  // The width is converted to bake pixels and capped just under the glyph padding, beyond which
  // the atlas has no distances to read. The last factor turns pixels into the 0 to 1 range in
  // which the shader samples the field.
  float outlineWidth = 0;
  if (text.outlineWidth > 0 && text.outlineColor.a > 0)
    outlineWidth =
        std::min(text.outlineWidth * displayScale / k, static_cast<float>(FontAtlas::kPadding) - 0.5f) *
        FontAtlas::kDistanceScale / 255.0f;
  const Vec3 ux = f.edgeX * (1.0f / f.width), uy = f.edgeY * (1.0f / f.height);
  for (size_t line = 0; line < lines; ++line) {
    float lineWidth = m_LineWidths[line];
    // A line wider than the rect gets a negative start when centred or right-aligned: 120 centred
    // in 100 starts at -10 and overhangs both sides equally.
    float x = text.alignment == TextAlign::Left    ? 0
              : text.alignment == TextAlign::Right ? f.width - lineWidth
                                                   : (f.width - lineWidth) * 0.5f;
    float baseline = top - static_cast<float>(line) * size - ascent;
    for (int i = m_LineStarts[line]; i < m_LineEnds[line]; ++i) {
      uint32_t cp = m_CodePoints[static_cast<size_t>(i)];
      const GlyphInfo& g = m_Font.Glyph(cp, bold);
      // The index counts code points of the whole text, including spaces and line breaks, not
      // bytes or drawn glyphs.
      float pop = anim ? anim->CharacterScale(static_cast<size_t>(i)) : 1.0f;
      if (g.hasImage && pop > 0) {
        // The glyph's box, scaled by its pop around its own centre.
        float cx = x + (g.x0 + g.x1) * 0.5f * k, cy = baseline + (g.y0 + g.y1) * 0.5f * k;
        float hw = (g.x1 - g.x0) * 0.5f * k * pop, hh = (g.y1 - g.y0) * 0.5f * k * pop;
        Instance inst;
        Put(inst.origin, f.origin + ux * (cx - hw) + uy * (cy - hh), kGlyph);
        Put(inst.edgeX, ux * (2 * hw), 1);
        Put(inst.edgeY, uy * (2 * hh), 0);
        inst.uv[0] = g.u0;
        inst.uv[1] = g.v0;
        inst.uv[2] = g.u1;
        inst.uv[3] = g.v1;
        Put(inst.color, text.color);
        Put(inst.outline, Vec3{text.outlineColor.r, text.outlineColor.g, text.outlineColor.b}, outlineWidth);
        out.push_back(inst);
      }
      // Advances even for glyphs without an image or with a pop of 0, and ignores the pop, so
      // neighbours do not shift while a character grows.
      x += advanceOf(i);
    }
  }
}

bool UiPass::SeenFromBehind(const WorldCanvasRun& run, const ViewState& view) {
  return Canvas::SeenFromForwardSide(run.centre, run.normal, view.cameraPosition, view.cameraForward,
                                     view.orthographic);
}

// Reflects a quad in the plane through the canvas's centre, at right angles to its x axis, so that
// text reads the right way round from behind. With the centre at x 5, an origin at 3 moves to 7
// and an edge of 2 becomes -2: the span 3 to 5 becomes 7 to 5. Edges are directions, so the centre
// plays no part for them.
void UiPass::Mirror(Instance& inst, const WorldCanvasRun& run) {
  const Vec3 n = run.axisX;
  auto reflectPoint = [&](float v[4]) {
    Vec3 p{v[0], v[1], v[2]};
    p = p - n * (2.0f * Dot(p - run.centre, n));
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
  };
  auto reflectEdge = [&](float v[4]) {
    Vec3 e{v[0], v[1], v[2]};
    e = e - n * (2.0f * Dot(e, n));
    v[0] = e.x, v[1] = e.y, v[2] = e.z;
  };
  reflectPoint(inst.origin);
  reflectEdge(inst.edgeX);
  reflectEdge(inst.edgeY);
}

void UiPass::DrawWorldCanvases(const ViewState& view, DrawStats& stats) {
  if (m_World.empty()) return;
  const std::vector<Instance>* instances = &m_World;
  bool copied = false;
  for (const WorldCanvasRun& run : m_WorldRuns) {
    if (!SeenFromBehind(run, view)) continue;
    // m_World stays as built because another camera may see the same canvas from the front. The
    // copy is made once per call, and only if some canvas needs mirroring.
    if (!copied) {
      m_WorldView.assign(m_World.begin(), m_World.end());
      instances = &m_WorldView;
      copied = true;
    }
    for (size_t i = run.first; i < run.first + run.count; ++i) Mirror(m_WorldView[i], run);
  }
  UseDepthTest(false);
  Submit(*instances, view.viewProjection, stats);
  // Depth writes are turned on again for whatever draws or clears next.
  glDepthMask(GL_TRUE);
}

void UiPass::DrawScreenCanvases(int width, int height, DrawStats& stats) {
  if (m_Screen.empty()) return;
  // Without a depth test the list order alone decides what lies on top.
  glDisable(GL_DEPTH_TEST);
  Submit(m_Screen, Mat4::OrthoPixels(static_cast<float>(width), static_cast<float>(height)), stats);
}

void UiPass::Submit(const std::vector<Instance>& instances, const Mat4& viewProjection, DrawStats& stats) {
  if (!m_Program.Id()) return;
  DriverTimer timer(stats);
  m_Program.Use();
  glUniformMatrix4fv(m_ViewProjection, 1, GL_FALSE, viewProjection.m);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_Font.Texture());
  glUniform1i(m_Atlas, 0);
  // Mirrored quads have the opposite winding, so back-face culling would remove them.
  glDisable(GL_CULL_FACE);
  UseCoverageBlend();
  m_Quad.Draw(instances, stats);
  glDisable(GL_BLEND);
}

}  // namespace pf
