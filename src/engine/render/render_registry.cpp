/*
 * Keeps the lists of renderers, cameras and lights that a world draws. A renderer stores its own
 * slot in the full list and in the list of its kind, so adding and removing need no search, but
 * removal changes the order. Cameras and lights are searched for instead and keep the order they
 * were added in.
 */
#include "engine/render/render_registry.h"

#include <algorithm>
#include <cassert>

#include "core/object/world.h"
#include "core/render/camera.h"
#include "core/render/renderer.h"

namespace pf {

RenderRegistry::RenderRegistry() {
  // Room for a full board from the start: pooled pearls switched on during
  // play then never grow the lists.
  renderers.reserve(4096);
  meshes.reserve(512);
  sprites.reserve(4096);
}

RenderRegistry& RenderRegistry::Of(World& world) { return world.Subsystems().FindOrCreate<RenderRegistry>(); }
RenderRegistry* RenderRegistry::Find(const World& world) { return world.Find<RenderRegistry>(); }

namespace {
// Swap-removal from a list whose members remember their slot in `index`.
template <class T>
void SwapRemove(std::vector<T*>& list, int& index, int Renderer::*slot) {
  // The last member fills the gap: removing A from [A, B, C] leaves [C, B], with C's slot now 0.
  // When the removed member is itself the last, its slot is rewritten first, so `index` has to be
  // set to -1 at the very end.
  if (index < 0) return;
  assert(static_cast<size_t>(index) < list.size() &&
         static_cast<Renderer*>(list[static_cast<size_t>(index)])->*slot == index &&
         "a renderer's index is its slot in the list");
  T* last = list.back();
  list[static_cast<size_t>(index)] = last;
  static_cast<Renderer*>(last)->*slot = index;
  list.pop_back();
  index = -1;
}
}  // namespace

void RenderRegistry::Add(Renderer& r) {
  // Adding a renderer twice changes nothing: a slot of 0 or more means it is already listed.
  if (r.m_RegistryIndex >= 0) {
    assert(static_cast<size_t>(r.m_RegistryIndex) < renderers.size() &&
           renderers[static_cast<size_t>(r.m_RegistryIndex)] == &r && "an enabled renderer sits in its slot");
    return;
  }
  r.m_RegistryIndex = static_cast<int>(renderers.size());
  renderers.push_back(&r);
  if (auto* mesh = dynamic_cast<MeshRenderer*>(&r)) {
    r.m_KindIndex = static_cast<int>(meshes.size());
    meshes.push_back(mesh);
  } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(&r)) {
    r.m_KindIndex = static_cast<int>(sprites.size());
    sprites.push_back(sprite);
  }
}

void RenderRegistry::Remove(Renderer& r) {
  if (r.m_RegistryIndex < 0) return;
  // The casts need the whole object, so this has to run before the derived part of `r` is
  // destroyed. Add gives kind slots only to meshes and sprites, so what isn't a mesh here is a
  // sprite.
  if (r.m_KindIndex >= 0) {
    if (dynamic_cast<MeshRenderer*>(&r))
      SwapRemove(meshes, r.m_KindIndex, &Renderer::m_KindIndex);
    else
      SwapRemove(sprites, r.m_KindIndex, &Renderer::m_KindIndex);
  }
  SwapRemove(renderers, r.m_RegistryIndex, &Renderer::m_RegistryIndex);
}

namespace {
// A linear search keeps out duplicates; adding an item again leaves it at its first position.
template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
// erase() moves the later items down one place, so their order holds; an item that isn't listed is
// ignored.
template <class T>
void RemoveKeepingOrder(std::vector<T*>& list, T& item) {
  auto it = std::find(list.begin(), list.end(), &item);
  if (it != list.end()) list.erase(it);
}
}  // namespace

void RenderRegistry::Add(Camera& c) { AddOnce(cameras, c); }
void RenderRegistry::Remove(Camera& c) { RemoveKeepingOrder(cameras, c); }
void RenderRegistry::Add(Light& l) { AddOnce(lights, l); }
void RenderRegistry::Remove(Light& l) { RemoveKeepingOrder(lights, l); }

}  // namespace pf
