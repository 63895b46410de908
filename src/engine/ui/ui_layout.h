#pragma once
// Rect layout of UI elements: where an element's pivot sits in its canvas,
// how big it is and how much its UI ancestors and itself are scaled.
//
// Coordinates here are canvas-centred (the canvas's middle is 0, 0); the
// public rects of RectTransform shift them to the canvas's bottom-left.

#include "core/math/vector.h"

namespace pf {

class Canvas;
class RectTransform;

struct RectPlacement {
  Canvas* canvas = nullptr;
  Vec2 size{};  // own size, unscaled
  Vec2 pivot{0.5f, 0.5f};
  Vec2 scale{1, 1};  // accumulated local scales (canvas units per own unit)
  Vec2 origin{};     // the pivot, canvas-centred canvas units
  float depth = 0;   // accumulated anchored depth
  // Corners of the drawn rect, canvas-centred: min and max.
  Vec2 Min() const;
  Vec2 Max() const;
};

class UILayout {
 public:
  // Places an element; false when it has no canvas above it. Brings the
  // element's (and its UI ancestors') anchored position and transform into
  // agreement first.
  static bool Place(const RectTransform& element, RectPlacement& out);
  // The placement of a canvas's own root rect.
  static RectPlacement CanvasRoot(Canvas& canvas);
  // Makes the anchored position and the transform agree for one element
  // (parents first).
  static void SyncAnchoredPosition(RectTransform& element);
};

}  // namespace pf
