#pragma once
// The world: every scene object of the running game, the component lists the
// frame loop walks, the task scheduler, the scene currently active and the
// subsystems it runs with. One world is current at a time (tests make their
// own); code with no world at hand reaches it through World::Current().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/object/component.h"
#include "core/object/scene_object.h"
#include "core/object/subsystem_table.h"
#include "core/scene.h"
#include "core/task/scheduler.h"

namespace pf {

struct TemplateAsset;

// Builds a scene's objects from its data; the engine's asset layer provides it.
// Returns false (having reported the error) when the scene cannot be built;
// nothing is then created.
using SceneBuilder = std::function<bool(World& world, const std::string& sceneName, Scene& scene)>;
// Readies a scene's data before anything of the scene shown is unloaded
// (the asset layer reads changed files again and compiles the scene). False
// (having reported why) refuses the load: the scene shown runs on.
using ScenePreparer = std::function<bool(const std::string& sceneName)>;
// Copies a template into the world; returns its root or null (error reported).
using TemplateInstantiator = std::function<SceneObject*(World& world, const TemplateAsset& asset)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  void MakeCurrent();

  // Objects. A new object belongs to the active scene, is active (own flag)
  // and inactive in the hierarchy until Activate puts it in play.
  // inPlay false: the object is being built (by the loader or a template
  // copy) and its components wait for ActivateTree; true: it is in play at
  // once, like an object made by game code.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr, bool inPlay = true);
  // Runs create/enable for every object of a freshly built tree (parents
  // before children) that is active in the hierarchy. Used by the loader and
  // template copies after all fields are set.
  void ActivateTree(SceneObject& root);
  // The same for several trees at once (a scene): every object of every tree
  // is active in the hierarchy before the first hook runs, so look-ups made
  // while components are created find the whole scene.
  void ActivateTrees(const std::vector<SceneObject*>& roots);
  void Destroy(SceneObject& obj);  // takes effect at the end of the frame
  void DestroyImmediate(SceneObject& obj);
  // Several at once (a teardown): the lists are compacted once for all of
  // them, not once per object. Handles already empty are skipped.
  void DestroyImmediate(const std::vector<Ref<SceneObject>>& objects);

  // Look-ups among objects active in the hierarchy, in creation order. The
  // tag searches can instead take every object whose own active flag is set,
  // whatever its parents' (for rules written about the own flag).
  enum class TagSearch { ActiveInHierarchy, ActiveSelf };
  SceneObject* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out,
                      TagSearch search = TagSearch::ActiveInHierarchy) const;
  int CountWithTag(std::string_view tag, TagSearch search = TagSearch::ActiveInHierarchy) const;
  SceneObject* FindByName(std::string_view name) const;  // first active one
  const std::vector<SceneObject*>& Objects() const { return m_Objects; }
  // The components of exactly this type, in creation order: what a pass
  // over one kind (particle systems, canvases) walks instead of every
  // object. A component destroyed this frame reads as null until the end of
  // the frame; skip nulls.
  const std::vector<Component*>& ComponentsOfType(const TypeInfo& type) const;

  SceneObject* Instantiate(const TemplateAsset& asset);

  // Scenes.
  const Scene& ActiveScene() const { return m_ActiveScene; }
  void RequestSceneLoad(std::string name, LoadSceneMode mode);
  bool HasPendingSceneLoad() const { return m_PendingLoad; }
  void SetSceneBuilder(SceneBuilder b) { m_SceneBuilder = std::move(b); }
  void SetScenePreparer(ScenePreparer p) { m_ScenePreparer = std::move(p); }
  void SetTemplateInstantiator(TemplateInstantiator i) { m_Instantiator = std::move(i); }
  Event<const Scene&, LoadSceneMode>& SceneLoadedEvent() { return m_SceneLoaded; }
  // Loads a scene right now (start-up and tests); returns false on failure.
  bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // See SceneManager::SetStartSceneRequest.
  void SetStartSceneRequest(std::string name) { m_StartSceneRequest = std::move(name); }
  std::string TakeStartSceneRequest() { return std::exchange(m_StartSceneRequest, std::string()); }
  const std::string& StartSceneRequest() const { return m_StartSceneRequest; }

  Scheduler& Tasks() { return m_Scheduler; }

  // The subsystems this world runs with, by type: Find is null without one,
  // Get throws. The engine registers its systems, the asset database and the
  // render device here; see subsystem_table.h.
  template <class T>
  T* Find() const {
    return m_Subsystems.Find<T>();
  }
  template <class T>
  T& Get() const {
    return m_Subsystems.Get<T>();
  }
  SubsystemTable& Subsystems() { return m_Subsystems; }

  // Frame phases, called by the frame loop in order.
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunPhysicsUpdates();
  void EndOfFrame();  // pending destructions, then a pending scene load

  // Runs one entry point of one component with the error boundary.
  template <class F>
  void Guard(Component& c, const char* entryPoint, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportEntryPointError(c, entryPoint, e.what());
    }
  }
  void ReportEntryPointError(const Component& c, const char* entryPoint, const char* what);

  size_t ComponentCount() const { return m_Components.size(); }

 private:
  // Bookkeeping called by SceneObject and Component only.
  friend class SceneObject;
  friend class Component;
  void OnComponentAdded(SceneObject& obj, Component& c);
  void QueueStart(Component& c);
  void OnTagChanged(SceneObject& obj, const std::string& oldTag);
  void SetHierarchyActive(SceneObject& obj, bool active);
  uint64_t NextSerial() { return ++m_Serial; }

  void CreateAndEnable(Component& c);
  void Disable(Component& c);
  void DestroyNow(SceneObject& obj);
  void UnloadNonPersistent();
  void CompactLists();
  void FreeGraveyard();
  void ApplySceneLoad();

  // The lists below keep creation order. A destroyed entry is set to null
  // at once (walkers skip nulls) and CompactLists squeezes the nulls out in
  // one O(n) pass, at most once per frame or per batch of immediate
  // destructions, never once per object: each entry's m_ListIndex /
  // m_HookIndex is its slot, so a destruction clears it in O(1).
  std::vector<SceneObject*> m_Objects;   // creation order; owned
  std::vector<Component*> m_Components;  // creation order
  // The components whose type overrides Update, LateUpdate, PhysicsUpdate
  // (one list a hook, creation order): each pass walks only its own list,
  // not every component of the world (pooled pearls have none of them).
  std::vector<Component*> m_HookLists[3];
  // Components by exact type (m_TypeIndex is the slot), same rules.
  std::unordered_map<const TypeInfo*, std::vector<Component*>> m_ByType;
  std::vector<Component*> m_StartQueue;
  // Handles, not pointers: a queued object may be freed before the queue runs
  // (a scene unload takes it first).
  std::vector<Ref<SceneObject>> m_DestroyQueue;
  std::vector<SceneObject*> m_Graveyard;  // dead, deleted at the end of EndOfFrame
  // Objects by tag, each list sorted by creation serial (so a tag change
  // finds the object by binary search; the dead leave at compaction).
  std::unordered_map<std::string, std::vector<SceneObject*>> m_ByTag;
  Scheduler m_Scheduler;
  SubsystemTable m_Subsystems;
  Scene m_ActiveScene;
  Scene m_PersistentScene;
  uint32_t m_NextSceneId = 1;
  uint64_t m_Serial = 0;
  bool m_PendingLoad = false;
  std::string m_PendingName;
  std::string m_StartSceneRequest;
  LoadSceneMode m_PendingMode = LoadSceneMode::Single;
  bool m_NeedsCompaction = false;
  SceneBuilder m_SceneBuilder;
  ScenePreparer m_ScenePreparer;
  TemplateInstantiator m_Instantiator;
  Event<const Scene&, LoadSceneMode> m_SceneLoaded;
};

// Free helpers for components (they act on the current world).
SceneObject* FindWithTag(std::string_view tag);
void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out);
SceneObject* Instantiate(const TemplateAsset& asset);
void Destroy(SceneObject& obj);

// The first component of exactly type T whose object is active in the
// hierarchy, in creation order; null without one (or without a world).
template <class T>
T* FindActiveComponent() {
  World* world = World::Current();
  if (!world) return nullptr;
  for (Component* c : world->ComponentsOfType(T::StaticType()))
    if (c && c->Owner().ActiveInHierarchy()) return static_cast<T*>(c);
  return nullptr;
}

}  // namespace pf
