/*
 * Follows a reference, made of a tag, a slash-separated path and perhaps a component type, to what
 * it names, either among live objects or in the flat object list of a compiled boot scene. Both
 * routes find a tagged root, walk the path down from it through one shared template that is handed
 * the child lookup, then look for the component type if the reference has one. They also share the
 * message builders, so a broken path is worded alike in both. The live route reports the failure
 * and returns null, while the check adds an error and goes on to the next reference.
 */
#include "engine/assets/external_reference.h"

#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "core/text_excerpt.h"

namespace pf {
namespace {

// An empty path gives no parts, so the reference means the tagged object itself. A doubled or
// trailing slash gives an empty part, which is then looked up as a child name: "A/" splits into
// "A" and "".
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size() && !path.empty()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

std::string Quoted(const std::string& s) { return QuoteText(s); }

std::string NoTaggedObject(const ExternalRef& ref, const std::string& where) {
  return "reference to nothing: no object tagged " + Quoted(ref.tag) + " " + where;
}

std::string NoChild(const ExternalRef& ref, const std::string& reached, const std::string& missing) {
  return "reference to nothing: under the object tagged " + Quoted(ref.tag) +
         (reached.empty() ? std::string() : " at " + Quoted(reached)) + " there is no child " +
         Quoted(missing);
}

std::string NoComponent(const ExternalRef& ref) {
  return "the object tagged " + Quoted(ref.tag) +
         (ref.path.empty() ? std::string() : " at " + Quoted(ref.path)) + " has no " + ref.component->name;
}

// Walks `path` down from `node` with `child(node, name)`, which returns
// `none` when there is no such child; on failure names the part reached and
// the child missing.
template <class Node, class ChildFn>
bool WalkPath(Node& node, const std::string& path, ChildFn child, Node none, std::string& reached,
              std::string& missing) {
  for (const std::string& part : SplitPath(path)) {
    Node next = child(node, part);
    if (next == none) {
      missing = part;
      return false;
    }
    // Grows only once the child is found, so on failure it holds the part that did resolve: for
    // "StartPanel/Hand" with no Hand, reached is "StartPanel" and missing is "Hand".
    reached += (reached.empty() ? "" : "/") + part;
    // The caller's own variable moves down with the walk, so after success it holds the target.
    node = next;
  }
  return true;
}

}  // namespace

Object* ResolveExternalRef(const ExternalRef& ref, World& world, const std::vector<SceneObject*>& building) {
  auto fail = [&](const std::string& message) -> Object* {
    ReportError(ref.file + ": " + ref.jsonPath + ": " + message);
    return nullptr;
  };
  SceneObject* root = world.FindWithTag(ref.tag);
  if (!root)
    for (SceneObject* o : building)
      if (o && o->Tag() == ref.tag) {
        root = o;
        break;
      }
  if (!root) return fail(NoTaggedObject(ref, "is loaded (the game root comes from the boot scene)"));
  std::string reached, missing;
  auto child = [](SceneObject* node, const std::string& name) -> SceneObject* {
    Transform* c = node->GetTransform().FindChild(name);
    return c ? &c->Owner() : nullptr;
  };
  SceneObject* target = root;
  if (!WalkPath(target, ref.path, child, static_cast<SceneObject*>(nullptr), reached, missing))
    return fail(NoChild(ref, reached, missing));
  if (!ref.component) return target;
  for (auto& c : target->Components())
    if (ref.component->isInstance(c.get())) return c.get();
  return fail(NoComponent(ref));
}

void CheckExternalRefs(const Prototype& file, const Prototype& bootScene, const std::string& bootSceneName,
                       AssetErrors& errors) {
  for (const ExternalRef& ref : file.externalRefs) {
    auto fail = [&](const std::string& message) { errors.push_back({ref.file, ref.jsonPath, message}); };
    int root = -1;
    for (size_t i = 0; i < bootScene.objects.size() && root < 0; ++i)
      if (bootScene.objects[i].tag == ref.tag) root = static_cast<int>(i);
    if (root < 0) {
      fail(NoTaggedObject(ref, "in the boot scene " + QuoteText(bootSceneName)));
      continue;
    }
    std::string reached, missing;
    auto child = [&](int node, const std::string& name) -> int {
      // Starting just past the node relies on a parent coming before its children in the list.
      // Comparing the parent index keeps the match to direct children, and the first of several
      // with the same name wins.
      for (size_t i = static_cast<size_t>(node) + 1; i < bootScene.objects.size(); ++i)
        if (bootScene.objects[i].parent == node && bootScene.objects[i].name == name)
          return static_cast<int>(i);
      return -1;
    };
    int target = root;
    if (!WalkPath(target, ref.path, child, -1, reached, missing)) {
      fail(NoChild(ref, reached, missing));
      continue;
    }
    if (!ref.component) continue;
    bool found = false;
    for (const ComponentSpec& cs : bootScene.objects[static_cast<size_t>(target)].components)
      if (cs.type->IsA(*ref.component)) found = true;
    if (!found) fail(NoComponent(ref));
  }
}

}  // namespace pf
