/*
 * Runs the life of scene objects and their components: creation, activation, per-frame hooks,
 * destruction and scene changes. CreateObject and OnComponentAdded enter things in the lists,
 * CreateAndEnable runs OnCreate and OnEnable and queues OnStart, and the Run passes then call
 * components that are both enabled and started. Destruction has three steps that must keep their
 * order: DestroyNow runs the last hooks and nulls the slots, CompactLists closes the gaps,
 * FreeGraveyard deletes the memory. Hooks may create, disable or destroy objects while a list is
 * being walked, so state flags are set before the hook they belong to and the frame passes walk by
 * index.
 */
#include "core/object/world.h"

#include <algorithm>
#include <cassert>

#include "core/fields/type_info.h"
#include "core/log.h"
#include "core/project.h"
#include "core/time.h"

namespace pf {
namespace {
World* g_Current = nullptr;
}

// A new world becomes current at once, replacing any other; the earlier one is not restored when
// this one goes.
World::World() {
  m_PersistentScene.name = "DontDestroyOnLoad";
  m_PersistentScene.id = m_NextSceneId++;
  m_Objects.reserve(4096);
  m_Components.reserve(16384);
  for (auto& list : m_HookLists) list.reserve(4096);
  m_StartQueue.reserve(1024);
  m_DestroyQueue.reserve(256);
  MakeCurrent();
}

World::~World() {
  // Tear down without lifecycle calls beyond what destruction owes.
  for (SceneObject* o : m_Objects)
    if (o && !o->m_Dead && !o->GetTransform().Parent()) DestroyNow(*o);
  // Compaction comes before freeing because it reads m_Dead through pointers to the destroyed
  // objects.
  CompactLists();
  FreeGraveyard();
  m_Scheduler.StopAll();
  // Cleared after the hooks have run, so OnDestroy code could still reach this world through
  // Current(). A world made current since then is left in place.
  if (g_Current == this) g_Current = nullptr;
}

World* World::Current() { return g_Current; }
void World::MakeCurrent() { g_Current = this; }

void World::ReportEntryPointError(const Component& c, const char* entryPoint, const char* what) {
  ReportError(std::string(entryPoint) + " of " + c.GetType().name + " on '" + c.Owner().Name() +
              "': " + what);
}

SceneObject* World::CreateObject(std::string name, SceneObject* parent, bool inPlay) {
  auto* obj = new SceneObject(*this, std::move(name));
  obj->m_Serial = NextSerial();
  obj->m_Scene = &m_ActiveScene;
  obj->m_ListIndex = m_Objects.size();
  m_Objects.push_back(obj);
  // The new serial is the highest so far, so appending keeps the tag list sorted without a search.
  m_ByTag[obj->m_Tag].push_back(obj);
  if (parent) {
    obj->m_Scene = parent->m_Scene;
    // With worldPositionStays false the local values stay as they are, so the new object starts
    // out placed relative to its parent.
    obj->GetTransform().SetParent(&parent->GetTransform(), false);
  }
  if (inPlay) {
    obj->m_InPlay = true;
    obj->Refresh();
  }
  return obj;
}

void World::ActivateTree(SceneObject& root) { ActivateTrees({&root}); }

void World::ActivateTrees(const std::vector<SceneObject*>& roots) {
  // Pass 1: put every object of the trees in play and work out which are
  // active in the hierarchy, with no hook yet.
  std::vector<SceneObject*> order;
  struct Walk {
    static void Mark(SceneObject& o, bool parentActive, std::vector<SceneObject*>& order) {
      o.m_InPlay = true;
      bool active = parentActive && o.m_ActiveSelf && !o.m_Dead;
      // Only objects that turn active here are listed; one that was already active has had its
      // hooks. With an active root, a child whose own flag is off and a grandchild whose flag is
      // on, only the root is listed, since the child passes false down.
      bool needsHooks = active && !o.m_ActiveInHierarchy;
      o.m_ActiveInHierarchy = active;
      if (needsHooks) order.push_back(&o);
      for (Transform* c : o.GetTransform().Children()) Mark(c->Owner(), active, order);
    }
  };
  for (SceneObject* root : roots) {
    Transform* parent = root->GetTransform().Parent();
    bool parentActive = parent ? parent->Owner().ActiveInHierarchy() : true;
    Walk::Mark(*root, parentActive, order);
  }
  // Pass 2: create and enable, object by object, parents before children.
  for (SceneObject* o : order) {
    if (!o->m_ActiveInHierarchy || o->m_Dead) continue;  // an earlier hook turned it off
    // The size is read again each round because a hook may add components. One that
    // OnComponentAdded has already handled can be met again here, and its m_Created and
    // m_EnabledDispatched flags keep its hooks from running twice.
    for (size_t i = 0; i < o->m_Components.size(); ++i) {
      if (!o->m_ActiveInHierarchy) break;
      CreateAndEnable(*o->m_Components[i]);
    }
  }
}

void World::OnComponentAdded(SceneObject& obj, Component& c) {
  c.m_Serial = NextSerial();
  c.m_FrameHooks = c.GetType().frameHooks;
  c.m_ListIndex = m_Components.size();
  m_Components.push_back(&c);
  // Bit h of the mask stands for list h: 0 Update, 1 LateUpdate, 2 PhysicsUpdate. A mask of 5 (1 +
  // 4) puts the component in lists 0 and 2.
  for (int h = 0; h < 3; ++h)
    if (c.m_FrameHooks & (1 << h)) {
      c.m_HookIndex[h] = m_HookLists[h].size();
      m_HookLists[h].push_back(&c);
    }
  std::vector<Component*>& typed = m_ByType[&c.GetType()];
  c.m_TypeIndex = typed.size();
  typed.push_back(&c);
  // On an inactive object the hooks wait until ActivateTrees or SetHierarchyActive reaches it.
  if (obj.m_ActiveInHierarchy) CreateAndEnable(c);
}

void World::QueueStart(Component& c) {
  // A component switched off and on again before its start keeps its single queue entry.
  if (c.m_Started || c.m_InStartQueue) return;
  c.m_InStartQueue = true;
  m_StartQueue.push_back(&c);
}

void World::CreateAndEnable(Component& c) {
  SceneObject& obj = c.Owner();
  if (!c.m_Created) {
    // Set before the call, so OnCreate runs once even if it throws or leads back here. After a
    // reported exception the component still goes on to OnEnable.
    c.m_Created = true;
    Guard(c, "OnCreate", [&] { c.OnCreate(); });
  }
  if (!obj.m_ActiveInHierarchy || obj.m_Dead) return;  // OnCreate turned it off
  if (c.m_Enabled && !c.m_EnabledDispatched) {
    // Set before the hook so that, if OnEnable deactivates the object, Disable sees the flag and
    // runs the matching OnDisable. The component is still queued below, but RunStarts passes over
    // it while the flag is off.
    c.m_EnabledDispatched = true;
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    QueueStart(c);
  }
}

void World::Disable(Component& c) {
  // Tasks are stopped even when OnEnable never ran, as OnCreate may already have started some.
  if (c.m_TaskCount > 0) m_Scheduler.StopAllOwnedBy(&c);
  if (c.m_EnabledDispatched) {
    c.m_EnabledDispatched = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void World::SetHierarchyActive(SceneObject& obj, bool active) {
  // Changed before any hook, so hooks see the new state. Only this object's components are handled
  // here, not its children's.
  obj.m_ActiveInHierarchy = active;
  if (active) {
    for (size_t i = 0; i < obj.m_Components.size(); ++i) {
      if (!obj.m_ActiveInHierarchy) break;  // a hook deactivated it again
      CreateAndEnable(*obj.m_Components[i]);
    }
  } else {
    for (size_t i = 0; i < obj.m_Components.size(); ++i) Disable(*obj.m_Components[i]);
  }
}

namespace {
// Serials are unique within a world, so a lower-bound search lands on one exact object.
bool BySerial(const SceneObject* a, const SceneObject* b) {
  return a->CreationSerial() < b->CreationSerial();
}
}  // namespace

// Expects m_Tag to hold the new tag already. In a list with serials 2, 5 and 9, an object with
// serial 7 goes in before 9, so searches keep returning creation order.
void World::OnTagChanged(SceneObject& obj, const std::string& oldTag) {
  // A copy being built takes its tag right after creation: it is the last
  // of "Untagged" and the last of its new list, so both steps are O(log n).
  auto& oldList = m_ByTag[oldTag];
  auto was = std::lower_bound(oldList.begin(), oldList.end(), &obj, BySerial);
  if (was != oldList.end() && *was == &obj) oldList.erase(was);
  auto& list = m_ByTag[obj.m_Tag];
  list.insert(std::lower_bound(list.begin(), list.end(), &obj, BySerial), &obj);
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  auto it = m_ByTag.find(std::string(tag));
  if (it == m_ByTag.end()) return nullptr;
  for (SceneObject* o : it->second)
    if (!o->m_Dead && o->m_ActiveInHierarchy) return o;
  return nullptr;
}

namespace {
// An object still being built (a copy whose tree is not handed to the
// lifecycle yet) is found by neither search.
bool Matches(const SceneObject& o, World::TagSearch search) {
  // An object whose own flag is on beneath an inactive parent matches ActiveSelf but not
  // ActiveInHierarchy. InPlay is asked only for the own flag, because that flag can be on while
  // the object is still being built.
  return search == World::TagSearch::ActiveSelf ? o.ActiveSelf() && o.InPlay() : o.ActiveInHierarchy();
}
}  // namespace

void World::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out, TagSearch search) const {
  out.clear();
  auto it = m_ByTag.find(std::string(tag));
  if (it == m_ByTag.end()) return;
  for (SceneObject* o : it->second)
    if (!o->m_Dead && Matches(*o, search)) out.push_back(o);
}

int World::CountWithTag(std::string_view tag, TagSearch search) const {
  auto it = m_ByTag.find(std::string(tag));
  if (it == m_ByTag.end()) return 0;
  int n = 0;
  for (SceneObject* o : it->second)
    if (!o->m_Dead && Matches(*o, search)) ++n;
  return n;
}

const std::vector<Component*>& World::ComponentsOfType(const TypeInfo& type) const {
  // One shared empty list lets an unknown type return a reference without adding an entry to the
  // map.
  static const std::vector<Component*> kNone;
  auto it = m_ByType.find(&type);
  return it == m_ByType.end() ? kNone : it->second;
}

SceneObject* World::FindByName(std::string_view name) const {
  for (SceneObject* o : m_Objects)
    if (o && !o->m_Dead && o->m_ActiveInHierarchy && o->Name() == name) return o;
  return nullptr;
}

SceneObject* World::Instantiate(const TemplateAsset& asset) {
  if (!m_Instantiator) {
    ReportError("Instantiate: no template instantiator is installed");
    return nullptr;
  }
  return m_Instantiator(*this, asset);
}

void World::Destroy(SceneObject& obj) {
  // Marking covers the whole subtree, so a later Destroy of a child does nothing and only the top
  // object is queued. Hooks keep running on all of them until EndOfFrame.
  if (obj.m_DestroyRequested || obj.m_Dead) return;
  struct Mark {
    static void Run(SceneObject& o) {
      o.m_DestroyRequested = true;
      for (Transform* c : o.GetTransform().Children()) Run(c->Owner());
    }
  };
  Mark::Run(obj);
  m_DestroyQueue.emplace_back(&obj);
}

void World::DestroyImmediate(SceneObject& obj) {
  if (obj.m_Dead) return;
  // The object is deleted before this returns, so the caller must not use obj afterwards.
  DestroyNow(obj);
  CompactLists();
  FreeGraveyard();
}

void World::DestroyImmediate(const std::vector<Ref<SceneObject>>& objects) {
  // Destroyed objects stay in memory (in the graveyard) until the end, so a
  // handle to one an earlier destruction took reads as empty, not freed.
  for (const Ref<SceneObject>& r : objects)
    if (SceneObject* o = r.Get()) DestroyNow(*o);
  CompactLists();
  FreeGraveyard();
}

// For a parent P with children A and B, OnDisable reaches P before its children, but OnDestroy
// runs for B, then A, then P. Objects that were never activated get neither hook.
void World::DestroyNow(SceneObject& obj) {
  if (obj.m_Dead) return;
  // Leave the active hierarchy first (OnDisable, tasks stopped), parents
  // before children, as any deactivation would.
  if (obj.m_ActiveInHierarchy) {
    obj.m_ActiveSelf = false;
    obj.RefreshHierarchyActive(false);
  }
  // Children go with their parent.
  while (!obj.GetTransform().Children().empty()) DestroyNow(obj.GetTransform().Children().back()->Owner());
  for (auto& c : obj.m_Components) {
    // Repeated here because an inactive object skipped the deactivation above, and OnDisable
    // itself may have started a task.
    if (c->m_TaskCount > 0) m_Scheduler.StopAllOwnedBy(c.get());
    if (c->m_Created) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
  }
  // Leaving the parent's child list is what lets the parent's loop above come to an end.
  obj.GetTransform().DetachFromParentList();
  obj.m_Dead = true;
  for (auto& c : obj.m_Components) {
    // Slots are nulled, not erased, so the stored indices of other entries and any pass under way
    // stay valid.
    m_Components[c->m_ListIndex] = nullptr;
    for (int h = 0; h < 3; ++h)
      if (c->m_FrameHooks & (1 << h)) m_HookLists[h][c->m_HookIndex[h]] = nullptr;
    m_ByType[&c->GetType()][c->m_TypeIndex] = nullptr;
    c->ReleaseHandle();
  }
  m_Objects[obj.m_ListIndex] = nullptr;
  obj.ReleaseHandle();
  // Memory is kept for now because the tag lists and the start queue can still point at this
  // object or its components.
  m_Graveyard.push_back(&obj);
  m_NeedsCompaction = true;
}

void World::CompactLists() {
  if (!m_NeedsCompaction) return;
  m_NeedsCompaction = false;
  // Survivors move down in place; w never passes the read position, so nothing unread is
  // overwritten. [A, null, C] becomes [A, C], with C's index going from 2 to 1.
  size_t w = 0;
  for (SceneObject* o : m_Objects)
    if (o) {
      o->m_ListIndex = w;
      m_Objects[w++] = o;
    }
  m_Objects.resize(w);
  w = 0;
  for (Component* c : m_Components)
    if (c) {
      c->m_ListIndex = w;
      m_Components[w++] = c;
    }
  m_Components.resize(w);
  for (int h = 0; h < 3; ++h) {
    std::vector<Component*>& list = m_HookLists[h];
    w = 0;
    for (Component* c : list)
      if (c) {
        c->m_HookIndex[h] = w;
        list[w++] = c;
      }
    list.resize(w);
  }
  for (auto& [type, list] : m_ByType) {
    w = 0;
    for (Component* c : list)
      if (c) {
        c->m_TypeIndex = w;
        list[w++] = c;
      }
    list.resize(w);
  }
  // Tag lists keep dead objects instead of nulls, since the binary search reads the serial of
  // every entry it compares.
  for (auto& [tag, list] : m_ByTag)
    list.erase(std::remove_if(list.begin(), list.end(), [](SceneObject* o) { return o->m_Dead; }),
               list.end());
  m_StartQueue.erase(std::remove_if(m_StartQueue.begin(), m_StartQueue.end(),
                                    [](Component* c) { return c->Owner().m_Dead; }),
                     m_StartQueue.end());
  // The searches by tag rely on creation order (binary search by serial).
  assert(std::is_sorted(m_Objects.begin(), m_Objects.end(), BySerial));
  assert(std::all_of(m_ByTag.begin(), m_ByTag.end(), [](const auto& entry) {
    return std::is_sorted(entry.second.begin(), entry.second.end(), BySerial);
  }));
}

void World::FreeGraveyard() {
  for (SceneObject* o : m_Graveyard) delete o;
  m_Graveyard.clear();
}

void World::RunStarts() {
  // Components created by a start run in this same pass.
  for (size_t i = 0; i < m_StartQueue.size(); ++i) {
    Component* c = m_StartQueue[i];
    // Cleared first, so a component skipped here for being disabled can be queued again by its
    // next OnEnable.
    c->m_InStartQueue = false;
    if (c->Owner().m_Dead || c->m_Started || !c->m_EnabledDispatched) continue;
    c->m_Started = true;
    Guard(*c, "OnStart", [&] { c->OnStart(); });
  }
  m_StartQueue.clear();
}

void World::RunUpdates() {
  const std::vector<Component*>& list = m_HookLists[0];
  // The list can grow during the pass but n stays fixed. Entries destroyed meanwhile read as null,
  // and a component whose OnStart has not run yet is passed over.
  size_t n = list.size();  // created this phase: next frame
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->m_EnabledDispatched && c->m_Started) Guard(*c, "Update", [&] { c->Update(); });
  }
}

void World::RunLateUpdates() {
  const std::vector<Component*>& list = m_HookLists[1];
  // A component created during RunUpdates is already counted here, but m_Started holds it back
  // until RunStarts has reached it.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->m_EnabledDispatched && c->m_Started) Guard(*c, "LateUpdate", [&] { c->LateUpdate(); });
  }
}

void World::RunPhysicsUpdates() {
  const std::vector<Component*>& list = m_HookLists[2];
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->m_EnabledDispatched && c->m_Started) Guard(*c, "PhysicsUpdate", [&] { c->PhysicsUpdate(); });
  }
}

// Only the latest request before EndOfFrame counts; an earlier one is overwritten.
void World::RequestSceneLoad(std::string name, LoadSceneMode mode) {
  m_PendingLoad = true;
  m_PendingName = std::move(name);
  m_PendingMode = mode;
}

void World::EndOfFrame() {
  // Destructions requested this frame (and by the destructions themselves).
  for (size_t i = 0; i < m_DestroyQueue.size(); ++i)
    if (SceneObject* o = m_DestroyQueue[i].Get()) DestroyNow(*o);
  m_DestroyQueue.clear();
  CompactLists();
  FreeGraveyard();
  // Comes last, so a load requested by an OnDestroy above still happens in this call.
  if (m_PendingLoad) ApplySceneLoad();
}

void World::UnloadNonPersistent() {
  // Roots are gathered first because destruction hooks may change m_Objects. Only a root's
  // persistent flag counts: a child goes or stays with its root.
  std::vector<SceneObject*> roots;
  for (SceneObject* o : m_Objects)
    if (o && !o->m_Dead && !o->GetTransform().Parent() && !o->m_Persistent) roots.push_back(o);
  for (SceneObject* o : roots) DestroyNow(*o);
  CompactLists();
  FreeGraveyard();
}

void World::ApplySceneLoad() {
  // The request is taken out before loading, so a hook that asks for another scene during the load
  // leaves a fresh request for the next EndOfFrame.
  m_PendingLoad = false;
  std::string name = std::move(m_PendingName);
  LoadSceneNow(name, m_PendingMode);
}

bool World::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
  if (!m_SceneBuilder) {
    ReportError("scene '" + name + "' cannot load: no scene builder is installed");
    return false;
  }
  // Both refusals come before the unload, so they leave the current objects untouched. A builder
  // failure comes after it, when in Single mode only persistent objects remain.
  if (m_ScenePreparer && !m_ScenePreparer(name)) {
    ReportError("scene '" + name + "' was not loaded; the scene shown runs on");
    return false;
  }
  if (mode == LoadSceneMode::Single) UnloadNonPersistent();
  Scene scene;
  scene.name = name;
  scene.buildIndex = Project().SceneIndex(name);
  scene.id = m_NextSceneId++;
  // Set before the builder runs, because CreateObject points new objects at m_ActiveScene and
  // hooks may read the scene and its load time.
  m_ActiveScene = scene;
  GetTimeState().levelLoadGameTime = GetTimeState().gameTime;
  if (!m_SceneBuilder(*this, name, m_ActiveScene)) {
    ReportError("scene '" + name + "' failed to load; the game goes on with an empty scene");
    return false;
  }
  // Listeners hear only of successful loads, once the builder has finished.
  m_SceneLoaded.Raise(m_ActiveScene, mode);
  return true;
}

// These helpers need a current world, as they use Current() without testing for null.
SceneObject* FindWithTag(std::string_view tag) { return World::Current()->FindWithTag(tag); }
void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) {
  World::Current()->FindAllWithTag(tag, out);
}
SceneObject* Instantiate(const TemplateAsset& asset) { return World::Current()->Instantiate(asset); }
void Destroy(SceneObject& obj) { World::Current()->Destroy(obj); }

}  // namespace pf
