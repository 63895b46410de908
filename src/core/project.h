#pragma once
// Project settings, read from assets/project.json by the engine: tags,
// physics layers and their collision matrix, the build scene list, the physics
// step and whether queries hit trigger volumes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct ProjectSettings {
  std::vector<std::string> tags;               // "Untagged" is always known
  std::array<std::string, 32> layers;          // empty name = unused layer
  std::array<uint32_t, 32> layerCollisions{};  // bit j of row i: layers i and j collide
  std::vector<std::string> buildScenes;        // index = build index; "Scene0" first
  float physicsStep = 0.02f;
  int maxPhysicsStepsPerFrame = 8;
  bool queriesHitTriggers = true;
  float gravity2D = -9.81f;
  float gravity3D = -9.81f;
  std::string startScene = "Scene0";

  ProjectSettings();
  int LayerFromName(std::string_view name) const;  // -1 when unknown
  bool HasTag(std::string_view tag) const;
  int SceneIndex(std::string_view name) const;  // -1 when not in the build
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);
};

ProjectSettings& Project();  // the settings of the running game

}  // namespace pf
