#include "engine/ui/ui_layout.h"

#include <algorithm>

#include "core/object/scene_object.h"
#include "core/ui/ui.h"

namespace pf {
namespace {

// The nearest ancestor object (not the element's own) that is a canvas or a
// UI rect; null when there is none.
SceneObject* LayoutParent(const SceneObject& obj, Canvas*& canvasOut, RectTransform*& rectOut) {
  canvasOut = nullptr;
  rectOut = nullptr;
  for (Transform* t = obj.GetTransform().Parent(); t; t = t->Parent()) {
    SceneObject& o = t->Owner();
    if (auto* c = o.GetComponent<Canvas>()) {
      canvasOut = c;
      return &o;
    }
    if (auto* r = o.GetComponent<RectTransform>()) {
      rectOut = r;
      return &o;
    }
  }
  return nullptr;
}

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 Mix(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// Where the element's pivot sits when its anchored position is zero, in the
// parent's own units relative to the parent's pivot; and its own size.
void AnchorFrame(const RectTransform& e, const RectPlacement& parent, Vec2& anchorRef, Vec2& size) {
  Vec2 parentMin = -Mul(parent.pivot, parent.size);
  anchorRef = parentMin + Mul(parent.size, Mix(e.anchorMin, e.anchorMax, e.pivot));
  size = e.sizeDelta + Mul(e.anchorMax - e.anchorMin, parent.size);
}

bool ParentPlacement(const RectTransform& e, RectPlacement& parent, SceneObject*& parentObj) {
  Canvas* canvas = nullptr;
  RectTransform* rect = nullptr;
  parentObj = LayoutParent(e.Owner(), canvas, rect);
  if (!parentObj) return false;
  if (canvas) {
    parent = UILayout::CanvasRoot(*canvas);
    return true;
  }
  return UILayout::Place(*rect, parent);
}

}  // namespace

Vec2 RectPlacement::Min() const {
  Vec2 a = origin + Mul(scale, -Mul(pivot, size));
  Vec2 b = origin + Mul(scale, Mul(Vec2{1, 1} - pivot, size));
  return {std::min(a.x, b.x), std::min(a.y, b.y)};
}

Vec2 RectPlacement::Max() const {
  Vec2 a = origin + Mul(scale, -Mul(pivot, size));
  Vec2 b = origin + Mul(scale, Mul(Vec2{1, 1} - pivot, size));
  return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

RectPlacement UILayout::CanvasRoot(Canvas& canvas) {
  RectPlacement p;
  p.canvas = &canvas;
  p.size = canvas.Size();
  return p;
}

bool UILayout::Place(const RectTransform& element, RectPlacement& out) {
  if (auto* own = element.Owner().GetComponent<Canvas>()) {
    out = CanvasRoot(*own);
    return true;
  }
  RectPlacement parent;
  SceneObject* parentObj = nullptr;
  if (!ParentPlacement(element, parent, parentObj)) return false;

  // Queries are const, but keeping the transform and the anchored position in
  // agreement is part of reading either of them.
  auto& e = const_cast<RectTransform&>(element);
  Vec2 anchorRef, size;
  AnchorFrame(e, parent, anchorRef, size);
  Transform& tf = e.Owner().GetTransform();
  bool directChild = tf.Parent() && &tf.Parent()->Owner() == parentObj;
  if (directChild) {
    Vec3 desired{anchorRef.x + e.anchoredPosition.x, anchorRef.y + e.anchoredPosition.y,
                 e.anchoredPosition.z};
    Vec3 local = tf.LocalPosition();
    if (!e.m_Synced || !(e.anchoredPosition == e.m_SyncedAnchored)) {
      if (!(local == desired)) tf.SetLocalPosition(desired);
    } else if (!(local == e.m_SyncedLocal)) {
      // Game code moved the transform: the anchored position follows.
      e.anchoredPosition = {local.x - anchorRef.x, local.y - anchorRef.y, local.z};
    } else if (!(local == desired)) {
      tf.SetLocalPosition(desired);  // the parent rect changed size
    }
    e.m_SyncedAnchored = e.anchoredPosition;
    e.m_SyncedLocal = tf.LocalPosition();
    e.m_Synced = true;
  }

  Vec3 s3 = tf.LocalScale();
  Vec2 ownScale{s3.x, s3.y};
  Vec2 pivotInParent = anchorRef + Vec2{e.anchoredPosition.x, e.anchoredPosition.y};
  out.canvas = parent.canvas;
  out.size = size;
  out.pivot = e.pivot;
  out.scale = Mul(parent.scale, ownScale);
  out.origin = parent.origin + Mul(parent.scale, pivotInParent);
  out.depth = parent.depth + e.anchoredPosition.z;
  return true;
}

void UILayout::SyncAnchoredPosition(RectTransform& element) {
  RectPlacement ignored;
  Place(element, ignored);
}

}  // namespace pf
