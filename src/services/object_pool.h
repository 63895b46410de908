#pragma once
// The object pool on the game root. After every level load it copies each
// configured template `size` times into the new scene (deactivated) and
// publishes itself in ObjectPool::Instance; spawners then take the next copy
// of a pool key in rotation. Spawning allocates nothing and never copies. A
// build again in the same scene takes back the copies it made (deactivated)
// rather than making more, so a pool never holds more than one build.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/fields/field_types.h"
#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class SceneObject;
template <class S>
class StructBuilder;

// One entry of the configured pool list.
struct Pool {
  static constexpr const char* kStructName = "Pool";
  static void DescribeFields(StructBuilder<Pool>& b);

  std::string tag;             // the pool key
  TemplateRef templateObject;  // copied to fill the pool
  int size = 0;                // copies made for each level, 0 to kMaxPoolSize
};

// The most copies one pool entry makes at every level load: the largest
// shipped pool (the pearls) makes 340, and a size set to billions would take
// the machine's memory in the first level. Refused at load beyond this.
inline constexpr int kMaxPoolSize = 10000;
// The most objects one pool entry's copies hold in all: its size times the
// objects of its template, counted on the first copy. The pearls' pool, the
// largest shipped, holds 340; ten thousand copies of a large template would
// again take the machine's memory. Refused when the pool is built.
inline constexpr int kMaxPoolObjects = 100000;

// The queue of one pool key. Spawning takes the head and puts the same
// object back at the tail, so the queue is a fixed ring: `head` names the
// object handed out next and the contents never change after the build.
struct PoolQueue {
  std::vector<Ref<SceneObject>> objects;
  size_t head = 0;
  const TemplateAsset* madeFrom = nullptr;  // the template the copies came from

  size_t Count() const { return objects.size(); }
  // The head object, which then moves to the tail. Empty for a pool of size 0.
  Ref<SceneObject> Rotate();
};

class ObjectPool : public Component {
  PF_COMPONENT(ObjectPool)
 public:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Dictionary = std::unordered_map<std::string, PoolQueue, KeyHash, std::equal_to<>>;

  std::vector<Pool> pools;    // configured, built in list order
  Dictionary poolDictionary;  // replaced at every level load

  // The pool that last completed a level load; empty until the first one.
  static Ref<ObjectPool> Instance;
  // Puts the class-level state back as a fresh run finds it (core/class_state.h).
  static void ResetClassState();

  // Level-load hook: builds the pools for the new scene, then sets Instance.
  void OnLoadLevel();
  // The next object of pool `tag`, active and placed at `position` (its own
  // particle system started, if it has one); null when no pool has that key
  // or the pool is empty.
  SceneObject* SpawnFromPool(std::string_view tag, Vec3 position);

 private:
  void LoadPool();
};

}  // namespace pf
