/*
 * Tells where a UI rect lies on its canvas, in the world and on the screen, and whether a screen
 * point hits it. The queries start from the placement UILayout::Place works out, which is relative
 * to the canvas centre; half the canvas size is added to get the corner-based points Canvas maps
 * further. Without a placement each falls back to a value of its own. The anchored position is
 * synced through UILayout on reads, on writes through the setters and on enabling.
 */
#include <algorithm>

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/render/camera.h"
#include "core/ui/ui.h"
#include "engine/ui/ui_layout.h"

namespace pf {

PF_REGISTER_COMPONENT(RectTransform, Component) {
  PF_FIELD(anchorMin);
  PF_FIELD(anchorMax);
  PF_FIELD(pivot);
  PF_FIELD(anchoredPosition);
  PF_FIELD(sizeDelta);
}

namespace {

Vec4 RectFrom(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

// Which side of the edge a→b the point p lies on (z of the cross product).
float Side(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

}  // namespace

Vec2 RectTransform::AnchoredPosition() const {
  Vec3 p = AnchoredPosition3D();
  return {p.x, p.y};
}

Vec3 RectTransform::AnchoredPosition3D() const {
  // The sync may write to the component, so even a const read can change it.
  UILayout::SyncAnchoredPosition(const_cast<RectTransform&>(*this));
  return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  anchoredPosition.x = p.x;
  anchoredPosition.y = p.y;
  UILayout::SyncAnchoredPosition(*this);
}

void RectTransform::SetAnchoredPosition3D(Vec3 p) {
  anchoredPosition = p;
  UILayout::SyncAnchoredPosition(*this);
}

void RectTransform::OnEnable() { UILayout::SyncAnchoredPosition(*this); }

Vec2 RectTransform::RectSize() const {
  RectPlacement p;
  if (!UILayout::Place(*this, p)) return sizeDelta;
  return p.size;
}

Vec4 RectTransform::CanvasRect() const {
  RectPlacement p;
  if (!UILayout::Place(*this, p)) return {};
  Vec2 half = p.canvas->Size() * 0.5f;
  return RectFrom(p.Min() + half, p.Max() + half);
}

Vec2 RectTransform::CanvasScale() const {
  RectPlacement p;
  if (!UILayout::Place(*this, p)) return {1, 1};
  return p.scale;
}

void RectTransform::WorldCorners(Vec3 out[4]) const {
  RectPlacement p;
  if (!UILayout::Place(*this, p)) {
    // The caller's array is filled even without a placement, with all corners on the object's
    // position.
    for (int i = 0; i < 4; ++i) out[i] = GetTransform().Position();
    return;
  }
  Vec2 half = p.canvas->Size() * 0.5f;
  Vec2 mn = p.Min() + half, mx = p.Max() + half;
  // The corners run round the rect, so neighbours in the array share an edge.
  out[0] = p.canvas->CanvasToWorld({mn.x, mn.y}, p.depth);
  out[1] = p.canvas->CanvasToWorld({mn.x, mx.y}, p.depth);
  out[2] = p.canvas->CanvasToWorld({mx.x, mx.y}, p.depth);
  out[3] = p.canvas->CanvasToWorld({mx.x, mn.y}, p.depth);
}

Vec4 RectTransform::ScreenRect() const {
  RectPlacement p;
  if (!UILayout::Place(*this, p)) return {};
  Vec2 half = p.canvas->Size() * 0.5f;
  Vec2 mn = p.Min() + half, mx = p.Max() + half;
  if (!p.canvas->IsWorldSpace()) {
    float s = p.canvas->ScaleFactor();
    return RectFrom(mn * s, mx * s);
  }
  Vec2 c[4] = {p.canvas->CanvasToScreen({mn.x, mn.y}), p.canvas->CanvasToScreen({mn.x, mx.y}),
               p.canvas->CanvasToScreen({mx.x, mx.y}), p.canvas->CanvasToScreen({mx.x, mn.y})};
  // A tilted rect projects to a slanted quad; this is the upright box around it, so it can cover
  // points ContainsScreenPoint rejects.
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& v : c) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
  }
  return RectFrom(lo, hi);
}

Canvas* RectTransform::GetCanvas() const {
  // The walk starts at this object, so its own Canvas wins over one on a parent.
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    if (auto* c = t->Owner().GetComponent<Canvas>()) return c;
  return nullptr;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  RectPlacement p;
  if (!UILayout::Place(*this, p)) return false;
  Vec2 half = p.canvas->Size() * 0.5f;
  Vec2 mn = p.Min() + half, mx = p.Max() + half;
  if (!p.canvas->IsWorldSpace()) {
    float s = p.canvas->ScaleFactor();
    mn = mn * s;
    mx = mx * s;
    return screen.x >= mn.x && screen.x <= mx.x && screen.y >= mn.y && screen.y <= mx.y;
  }
  // A canvas seen from its forward side is drawn mirrored; it is pressed
  // where it is drawn.
  if (const Camera* cam = Camera::Main(); cam && p.canvas->SeenFromForwardSide(*cam)) {
    // On a canvas 100 wide, a rect from 10 to 30 is tested at 70 to 90. The edges trade places so
    // that mn.x stays the smaller.
    float size = p.canvas->Size().x;
    float left = size - mx.x, right = size - mn.x;
    mn.x = left;
    mx.x = right;
  }
  // A world-space rect seen at an angle is a convex quad on screen.
  Vec2 c[4] = {p.canvas->CanvasToScreen({mn.x, mn.y}), p.canvas->CanvasToScreen({mn.x, mx.y}),
               p.canvas->CanvasToScreen({mx.x, mx.y}), p.canvas->CanvasToScreen({mx.x, mn.y})};
  for (const Vec2& v : c)
    if (v.x <= -1e8f) return false;  // no camera, or behind it
  // A point inside a convex quad is on the same side of all four edges, whichever way the corners
  // run on screen. With corners {0,0}, {0,10}, {10,10}, {10,0}, the point {5,5} gives -50 four
  // times; {15,5} gives -150 at the first edge and +50 at the third, so it is outside. A 0, on an
  // edge's line, counts for neither sign.
  bool anyPos = false, anyNeg = false;
  for (int i = 0; i < 4; ++i) {
    float s = Side(c[i], c[(i + 1) % 4], screen);
    anyPos |= s > 0;
    anyNeg |= s < 0;
  }
  return (anyPos || anyNeg) && !(anyPos && anyNeg);  // a flat quad holds nothing
}

}  // namespace pf
