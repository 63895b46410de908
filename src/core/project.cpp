/*
 * Answers name and layer questions for the running game's settings and owns their single instance,
 * which Project() hands out. Name lookups are linear searches for an exact match, and the first
 * match wins. Layer collisions are 32 rows of 32 bits that start with every pair colliding.
 */
#include "core/project.h"

#include <algorithm>

#include "core/class_state.h"

namespace pf {

ProjectSettings::ProjectSettings() {
  layers[0] = "Default";
  layerCollisions.fill(0xFFFFFFFFu);
}

int ProjectSettings::LayerFromName(std::string_view name) const {
  // Unused layers have empty names, so an empty query would otherwise match the first unused slot,
  // which is 1 in freshly constructed settings.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (layers[static_cast<size_t>(i)] == name) return i;
  return -1;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
  if (tag == "Untagged" || tag == "MainCamera") return true;
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

int ProjectSettings::SceneIndex(std::string_view name) const {
  for (size_t i = 0; i < buildScenes.size(); ++i)
    if (buildScenes[i] == name) return static_cast<int>(i);
  return -1;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (layerCollisions[static_cast<size_t>(a)] >> b) & 1u;
}

void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
  // Both mirrored bits change because LayersCollide reads row a alone: layers 3 and 8 use bit 8 of
  // row 3 and bit 3 of row 8.
  auto set = [&](int i, int j) {
    if (collide)
      layerCollisions[static_cast<size_t>(i)] |= 1u << j;
    else
      layerCollisions[static_cast<size_t>(i)] &= ~(1u << j);
  };
  set(a, b);
  set(b, a);
}

ProjectSettings& Project() {
  static ProjectSettings p;
  return p;
}

}  // namespace pf

namespace pf {
namespace {
// Assigns into the existing object, so references obtained from Project() earlier stay valid and
// see the defaults.
void ResetProject() { Project() = ProjectSettings{}; }  // read again from project.json by the host
}  // namespace
}  // namespace pf
PF_REGISTER_STATE_RESET(Project, &::pf::ResetProject)
