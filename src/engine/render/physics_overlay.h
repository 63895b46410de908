#pragma once
// The physics overlay (--debug-draw, or the developer key "P" in a running
// game): outlines over the picture of what the physics worlds hold.
//   - 2D colliders and 3D colliders, coloured by their object's layer
//     (LayerColor); trigger areas dashed;
//   - a body asleep drawn dim, an awake one bright, with a cross at its
//     centre;
//   - joint anchors as small white diamonds, joined by a line to the
//     connected body's anchor.
// Nothing is collected or drawn while it is off.

#include <vector>

#include "core/math/color.h"
#include "core/math/vector.h"

namespace pf {

class World;

struct OverlayVertex {
  float position[3];
  float color[4];
};

// The overlay's lines of one frame, two vertices a line.
class PhysicsOverlayLines {
 public:
  // Reads both physics worlds of `world` (either may be missing).
  void Collect(World& world);
  const std::vector<OverlayVertex>& Vertices() const { return m_Vertices; }
  void Clear() { m_Vertices.clear(); }

  void Line(Vec3 a, Vec3 b, Color c);
  // A line in dashes: trigger areas.
  void DashedLine(Vec3 a, Vec3 b, Color c);
  void Segment(Vec3 a, Vec3 b, Color c, bool dashed) { dashed ? DashedLine(a, b, c) : Line(a, b, c); }
  void Cross(Vec3 at, float size, Color c);
  void Diamond(Vec3 at, float size, Color c);

 private:
  void Collect2D(World& world);
  void Collect3D(World& world);
  std::vector<OverlayVertex> m_Vertices;
};

// The colour of a layer's outlines: seven colours in turn (layer % 7), so
// the project's layers "Default", "3D", "Hitable", "Floor", "Board",
// "Projectile" and "Backdrop" (0, 8–13) each have their own: orange, red,
// green, blue, yellow, magenta, cyan.
Color LayerColor(int layer);
// How a body that sleeps is shown: its layer colour, dimmed.
Color Asleep(Color c);

}  // namespace pf
