#include "services/object_pool.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/class_state.h"
#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/object/transform.h"
#include "core/object/world.h"
#include "core/render/particles.h"

namespace pf {

Ref<ObjectPool> ObjectPool::Instance;
void ObjectPool::ResetClassState() { Instance = {}; }
PF_REGISTER_CLASS_STATE(ObjectPool)

void Pool::DescribeFields(StructBuilder<Pool>& b) {
  PF_STRUCT_FIELD(tag);
  PF_STRUCT_FIELD(templateObject);
  PF_STRUCT_FIELD_RANGE(size, 0, kMaxPoolSize);
}

PF_REGISTER_COMPONENT(ObjectPool, Component) {
  PF_FIELD(pools);
  PF_METHOD(OnLoadLevel);
}

namespace {

// Objects in the tree under `root`, itself included.
size_t TreeSize(SceneObject& root) {
  size_t count = 0;
  std::vector<Transform*> open{&root.GetTransform()};
  while (!open.empty()) {
    Transform* t = open.back();
    open.pop_back();
    ++count;
    for (Transform* child : t->Children()) open.push_back(child);
  }
  return count;
}

// Checked on the first copy, before the other size - 1 are made: a pool
// whose copies would hold too many objects is refused and its copy goes.
bool WithinObjectLimit(const Pool& pool, SceneObject& firstCopy) {
  size_t each = TreeSize(firstCopy);
  size_t total = each * static_cast<size_t>(pool.size);
  if (total <= static_cast<size_t>(kMaxPoolObjects)) return true;
  ReportError("ObjectPool: the pool \"" + pool.tag + "\" would hold " + std::to_string(total) + " objects (" +
              std::to_string(pool.size) + " copies of " + std::to_string(each) + "), above " +
              std::to_string(kMaxPoolObjects) + "; pools from it on are not built");
  firstCopy.GetWorld().Destroy(firstCopy);
  return false;
}

// The next living copy of the last build that is not on its way out, taken
// off `copies`; null when none is left.
SceneObject* TakeBack(std::vector<Ref<SceneObject>>& copies) {
  while (!copies.empty()) {
    SceneObject* o = copies.back().Get();
    copies.pop_back();
    if (o && !o->IsDestroyRequested()) return o;
  }
  return nullptr;
}

}  // namespace

Ref<SceneObject> PoolQueue::Rotate() {
  if (objects.empty()) return {};
  Ref<SceneObject> next = objects[head];
  head = (head + 1) % objects.size();
  return next;
}

void ObjectPool::OnLoadLevel() {
  LoadPool();
  Instance = this;
}

void ObjectPool::LoadPool() {
  // After a level load the previous level's copies went away with their
  // scene. Called again in the same scene (a binding may call the hook), the
  // pool takes its living copies back instead of making more: its copies
  // never outgrow one build, and what the new build does not take back goes.
  Dictionary previous = std::move(poolDictionary);
  poolDictionary = Dictionary{};
  struct HandBack {
    Dictionary& left;
    ~HandBack() {
      for (auto& [tag, queue] : left)
        for (Ref<SceneObject>& r : queue.objects)
          if (SceneObject* o = r.Get(); o && !o->IsDestroyRequested()) o->GetWorld().Destroy(*o);
    }
  } handBack{previous};
  for (const Pool& pool : pools) {
    if (poolDictionary.find(pool.tag) != poolDictionary.end()) {
      // The map holds one queue per key: the first entry wins and the
      // repeated one makes no copies.
      LogWarning("Pool with tag ", pool.tag, " is listed more than once; the first entry is kept.");
      continue;
    }
    if (!pool.templateObject) {
      // Copying nothing is a scene error: the build stops at this entry and
      // the pools listed after it are not built.
      ReportError("ObjectPool: the pool \"" + pool.tag +
                  "\" has no template object; pools from it on are not built");
      return;
    }
    PoolQueue queue;
    queue.madeFrom = pool.templateObject.asset;
    std::vector<Ref<SceneObject>> reusable;
    if (auto old = previous.find(pool.tag); old != previous.end() && old->second.madeFrom == queue.madeFrom)
      reusable.swap(old->second.objects);
    std::reverse(reusable.begin(), reusable.end());  // taken back from the front, in queue order
    if (pool.size > 0) queue.objects.reserve(static_cast<size_t>(pool.size));
    for (int i = 0; i < pool.size; ++i) {
      SceneObject* copy = TakeBack(reusable);
      if (!copy) copy = Instantiate(*pool.templateObject.asset);
      if (!copy) {
        ReportError("ObjectPool: the template of pool \"" + pool.tag +
                    "\" could not be copied; pools from it on are not built");
        return;
      }
      copy->SetActive(false);
      queue.objects.emplace_back(copy);
      if (i == 0 && !WithinObjectLimit(pool, *copy)) {
        previous[pool.tag].objects = std::move(reusable);  // handed back with the rest
        return;
      }
    }
    previous[pool.tag].objects = std::move(reusable);  // beyond the new size
    poolDictionary.emplace(pool.tag, std::move(queue));
  }
}

SceneObject* ObjectPool::SpawnFromPool(std::string_view tag, Vec3 position) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) {
    LogWarning("Pool with tag ", tag, "doesn't exist.");
    return nullptr;
  }
  Ref<SceneObject> ref = it->second.Rotate();
  SceneObject* obj = ref.Get();
  if (!obj) {
    // A size-0 pool hands out nothing. A copy destroyed by someone else
    // (pooled objects are only ever deactivated) yields nothing too; the
    // rotation has moved on, so the pool's other copies keep serving.
    if (ref.IsSet()) ReportError("ObjectPool: a pooled object of \"" + std::string(tag) + "\" was destroyed");
    return nullptr;
  }
  obj->SetActive(true);
  obj->GetTransform().SetPosition(position);
  if (auto* particles = obj->GetComponent<ParticleSystem>()) particles->Play();
  return obj;
}

}  // namespace pf
