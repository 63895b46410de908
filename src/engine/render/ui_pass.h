#pragma once
// Draws the UI: images (colour, shape, horizontal fill) and texts (TrueType,
// colour, size, alignment, outline, per-character pop of an animated text)
// of every active canvas, in the UI's drawing order. Screen-space canvases
// go on top of the frame in one batch; world-space canvases are drawn inside
// each camera's pass, depth-tested against the scene.

#include <vector>

#include "core/math/color.h"
#include "core/math/vector.h"
#include "engine/render/font_atlas.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_program.h"
#include "engine/render/instanced_quad.h"
#include "engine/render/view_state.h"

namespace pf {

class World;
class Canvas;
class RectTransform;
class Text;

class UiPass {
 public:
  UiPass() = default;
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  bool Init();
  void Destroy();

  // Once per frame, before the cameras draw: lays out every element.
  void BuildInstances(const World& world);
  void DrawWorldCanvases(const ViewState& view, DrawStats& stats);
  void DrawScreenCanvases(int width, int height, DrawStats& stats);

  // A quad of the UI batch: a parallelogram (origin and two edges, in
  // pixels or world units) with what to paint in it.
  struct Instance {
    float origin[4];  // xyz, kind (image shape, or kGlyph)
    float edgeX[4];   // xyz, fill amount (images: 1 = full)
    float edgeY[4];   // xyz, corner radius (images, frame units)
    float uv[4];      // glyphs: atlas rectangle; images: frame width and height (faces: then eyes, mouth)
    float color[4];
    float outline[4];  // glyphs: outline rgb and width in field units (0: none); faces: brows, extra bits
  };
  static constexpr float kGlyph = 10;

  // For tests: the instances laid out by the last BuildInstances.
  const std::vector<Instance>& ScreenInstances() const { return m_Screen; }

  // The world instances of one world-space canvas: a canvas is read from
  // whichever side the camera sees it, so from behind (from its +z side) it
  // is drawn mirrored about its vertical centre line, and a canvas turned to
  // face the camera reads as it does unturned.
  struct WorldCanvasRun {
    const Canvas* canvas = nullptr;
    size_t first = 0, count = 0;
    Vec3 centre, normal, axisX;  // world: centre, +z and unit +x of the canvas
  };
  static bool SeenFromBehind(const WorldCanvasRun& run, const ViewState& view);
  static void Mirror(Instance& instance, const WorldCanvasRun& run);

 private:
  // Where an element is drawn: origin plus two edges, and its size in the
  // units text is laid out in (pixels on screen, canvas units in the world).
  struct Frame {
    Vec3 origin, edgeX, edgeY;
    float width = 0, height = 0;
    float unitsPerCanvasUnit = 1;
  };
  void AddElement(RectTransform& rt, std::vector<Instance>& out);
  void AddText(const Text& text, const Frame& frame, float displayScale, const RectTransform& rt,
               std::vector<Instance>& out);
  void Submit(const std::vector<Instance>& instances, const Mat4& viewProjection, DrawStats& stats);

  GlProgram m_Program;
  GLint m_ViewProjection = -1, m_Atlas = -1;
  InstancedQuad m_Quad;
  FontAtlas m_Font;
  bool m_FontReady = false;
  std::vector<RectTransform*> m_Elements;
  std::vector<Instance> m_World, m_Screen;
  std::vector<WorldCanvasRun> m_WorldRuns;
  std::vector<Instance> m_WorldView;  // m_World as one camera sees it
  // Text layout scratch, kept to spare steady frames any allocation.
  std::vector<uint32_t> m_CodePoints;
  std::vector<int> m_LineStarts, m_LineEnds;
  std::vector<float> m_LineWidths;
};

}  // namespace pf
