// Drawing and pointer order of UI elements.

#include <utility>

#include "core/object/world.h"
#include "core/ui/ui.h"

namespace pf {
namespace {

bool HasCanvasAbove(const SceneObject& obj) {
  for (const Transform* t = obj.GetTransform().Parent(); t; t = t->Parent())
    if (t->Owner().GetComponent<Canvas>()) return true;
  return false;
}

void CollectTree(const SceneObject& obj, std::vector<RectTransform*>& out) {
  if (!obj.ActiveInHierarchy()) return;
  if (auto* rt = obj.GetComponent<RectTransform>()) out.push_back(rt);
  for (const Transform* child : obj.GetTransform().Children()) CollectTree(child->Owner(), out);
}

}  // namespace

void CollectUIElements(const World& world, std::vector<RectTransform*>& out) {
  out.clear();
  // Kept between calls so that steady frames do not allocate.
  static std::vector<Canvas*> roots;
  roots.clear();
  // The world's list of canvases, not a walk of every object; an object's
  // first canvas is the one that counts.
  for (Component* c : world.ComponentsOfType(Canvas::StaticType())) {
    if (!c) continue;
    auto* canvas = static_cast<Canvas*>(c);
    SceneObject& obj = canvas->Owner();
    if (!obj.ActiveInHierarchy() || obj.IsDestroyRequested() || obj.GetComponent<Canvas>() != canvas)
      continue;
    if (!canvas->Enabled() || HasCanvasAbove(obj)) continue;
    roots.push_back(canvas);
  }
  // By sort order, ties in the order their objects were made; an insertion
  // sort needs no scratch buffer (there are only a handful of canvases).
  auto after = [](const Canvas* a, const Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder > b->sortOrder;
    return a->Owner().CreationSerial() > b->Owner().CreationSerial();
  };
  for (size_t i = 1; i < roots.size(); ++i)
    for (size_t j = i; j > 0 && after(roots[j - 1], roots[j]); --j) std::swap(roots[j - 1], roots[j]);
  for (Canvas* c : roots) CollectTree(c->Owner(), out);
}

Button* FindButtonAt(const World& world, Vec2 screen, std::vector<RectTransform*>& scratch) {
  CollectUIElements(world, scratch);
  for (auto it = scratch.rbegin(); it != scratch.rend(); ++it) {
    RectTransform* rt = *it;
    auto* button = rt->Owner().GetComponent<Button>();
    if (!button || !button->interactable || !button->IsActiveAndEnabled()) continue;
    if (rt->ContainsScreenPoint(screen)) return button;
  }
  return nullptr;
}

}  // namespace pf
