#pragma once
// The enabled cameras, lights and renderers of one world, kept by their own
// OnEnable and OnDisable so that the draw and visibility passes never search
// the world. Each world has its own, made on first use.
//
// Invariant: a renderer's m_RegistryIndex is its slot in `renderers` while it
// is enabled and -1 otherwise; removal swaps the last renderer into the gap.
// Cameras and lights are few and stay in the order they were enabled.

#include <vector>

namespace pf {

class World;
class Camera;
class Light;
class Renderer;
class MeshRenderer;
class SpriteRenderer;

struct RenderRegistry {
  RenderRegistry();
  // The world's registry, made on first use.
  static RenderRegistry& Of(World& world);
  // The world's registry if it has one yet (removals never make one).
  static RenderRegistry* Find(const World& world);

  void Add(Renderer& r);
  void Remove(Renderer& r);
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Light& l);
  void Remove(Light& l);

  std::vector<Renderer*> renderers;  // every enabled renderer
  std::vector<MeshRenderer*> meshes;
  std::vector<SpriteRenderer*> sprites;
  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
};

}  // namespace pf
