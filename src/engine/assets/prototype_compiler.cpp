/*
 * Turns the parsed JSON of a scene or template file into a Prototype in two passes. Flatten walks
 * the tree in pre-order, appending objects and queuing their components; Finish then reads the
 * queued fields, when the ids are known and references can point forward. A template instance is
 * spliced in from its compiled prototype by shifting indices, so it queues nothing. Problems are
 * added to m_Errors with a JSON path and work mostly goes on, so one run reports many; a compile
 * succeeds if that list did not grow. The queue points into the JSON document, which must outlive
 * the call.
 */
#include "engine/assets/prototype_compiler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/fields/type_info.h"
#include "core/project.h"
#include "core/text_excerpt.h"
#include "engine/runtime/float_chars.h"

namespace pf {
using nlohmann::json;

namespace {
// Plain objects and template instances share this list. "template" has to be in it because
// ExpandInstance uses it too, and then bars "components" and "children" on its own.
const char* const kObjectKeys[] = {"id",       "name",  "tag",        "layer",    "active",  "position",
                                   "rotation", "scale", "components", "children", "template"};

bool IsKnownObjectKey(const std::string& k) {
  for (const char* key : kObjectKeys)
    if (k == key) return true;
  return false;
}

}  // namespace

// Escapes in one pass over the input, so the '~' of an escape just written is not escaped again:
// the key "a/b~c" becomes "a~1b~0c".
std::string JsonPointerEscape(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch == '~')
      out += "~0";
    else if (ch == '/')
      out += "~1";
    else
      out += ch;
  }
  // Keys are the file's own text: a message shows a short, one-line excerpt.
  return Excerpt(out);
}

namespace {

// Reads n numbers; one beyond a float's range reads as 0 here and is
// refused by OutOfBounds, so no conversion ever overflows.
bool ReadFloats(const json& j, float* out, size_t n) {
  // On false, `out` may already hold some of the numbers, so callers use it only after true.
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    double d = j[i].get<double>();
    out[i] = std::fabs(d) <= kMaxFloatValue ? static_cast<float>(d) : 0.0f;
  }
  return true;
}

// The first number of `j` (a number or an array of numbers) whose magnitude
// is above `limit`, or null.
const json* OutOfBounds(const json& j, double limit) {
  if (j.is_number()) return std::fabs(j.get<double>()) > limit ? &j : nullptr;
  // Entries that are not numbers are passed over here; ReadFloats is what refuses them, which
  // keeps "out of bounds" and "wrong shape" as separate messages.
  if (j.is_array())
    for (const json& e : j)
      if (e.is_number() && std::fabs(e.get<double>()) > limit) return &e;
  return nullptr;
}

std::string Bound(double limit) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", limit);
  return buf;
}

// Physics components hand their numbers to the physics libraries, which
// assert on values far smaller than a float's range.
bool IsPhysicsType(const TypeInfo& type) {
  for (const char* name : {"Rigidbody2D", "Collider2D", "Rigidbody", "Collider", "ConfigurableJoint"}) {
    // The bases are looked up by name in the registry, and a name that is not registered is
    // skipped. Derived kinds count through IsA, so a new physics component gets the tighter limit
    // only if it derives from one of these.
    const TypeInfo* base = TypeRegistry::Get().Find(name);
    if (base && type.IsA(*base)) return true;
  }
  return false;
}

}  // namespace

// Counts the object itself: 0 for index -1, 1 for a root, 2 for its child. The loop stops once the
// count passes kMaxObjectDepth, so the largest result is that limit plus one, which is enough for
// a "too deep" test.
int DepthOf(const Prototype& proto, int index) {
  int depth = 0;
  for (int i = index; i >= 0 && depth <= kMaxObjectDepth; i = proto.objects[static_cast<size_t>(i)].parent)
    ++depth;
  return depth;
}

std::string DescribeJson(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "an array";
    case json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case json::value_t::string:
      // The file's own text: quoted as an excerpt, every control byte
      // escaped (JSON's own escaping leaves a DEL raw).
      return QuoteText(j.get_ref<const std::string&>());
    default: {
      std::string s = j.dump();
      // 57 characters and three dots make 60, the longest text left uncut.
      if (s.size() > 60) s = s.substr(0, 57) + "...";
      return s;
    }
  }
}

void PrototypeCompiler::Error(const std::string& path, const std::string& message) {
  m_Errors.push_back({m_File, path, message});
}

// The flag makes the limit final and the message single: the first request that does not fit
// reports it, and later ones are refused silently, even if they are smaller and would fit. With a
// limit of 10 and 8 objects held, a template of 3 is refused (11 > 10), and so is a single object
// after it.
bool PrototypeCompiler::RoomFor(const Prototype& out, size_t count, const std::string& path) {
  if (m_TooManyObjects) return false;
  if (out.objects.size() + count <= kMaxSceneObjects) return true;
  m_TooManyObjects = true;
  Error(path, "the file holds more than " + std::to_string(kMaxSceneObjects) +
                  " objects from here on (its template instances' objects count too)");
  return false;
}

bool PrototypeCompiler::CompileScene(const json& doc, Prototype& out) {
  // Flatten and Finish don't pass field errors back through their results, so success is measured
  // by the length of the list. Errors that were there before the call don't count against this
  // file.
  size_t before = m_Errors.size();
  out.file = m_File;
  // The `contains` tests must come first: `[]` on a const json object has no defined result for a
  // missing key. The same order is kept wherever a key is read below.
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    Error("", "a scene file holds an object with an \"objects\" array");
    return false;
  }
  std::vector<PendingComponent> pending;
  const json& objects = doc["objects"];
  for (size_t i = 0; i < objects.size(); ++i)
    Flatten(objects[i], "/objects/" + std::to_string(i), -1, "", out, pending);
  Finish(out, pending, "");
  return m_Errors.size() == before;
}

bool PrototypeCompiler::CompileTemplate(const json& doc, Prototype& out) {
  size_t before = m_Errors.size();
  out.file = m_File;
  if (!doc.is_object() || !doc.contains("root") || !doc["root"].is_object()) {
    Error("", "a template file holds an object with a \"root\" object");
    return false;
  }
  std::vector<PendingComponent> pending;
  // Parent -1 makes this object a root. It lands at index 0, ahead of its children, and
  // ExpandInstance relies on that when it takes the first copied object as the instance's root.
  Flatten(doc["root"], "/root", -1, "", out, pending);
  Finish(out, pending, "");
  return m_Errors.size() == before;
}

// The result is true whatever the fields held; errors show only in the list, which both callers
// compare with its earlier length.
bool PrototypeCompiler::Finish(Prototype& out, std::vector<PendingComponent>& pending,
                               const std::string& idPrefix) {
  // Fields are read once every object (and so every id) is known.
  for (const PendingComponent& pc : pending) ParseComponentFields(out, pc, idPrefix);
  return true;
}

bool PrototypeCompiler::CheckBounds(const json& j, const std::string& path, double limit, const char* what) {
  const json* bad = OutOfBounds(j, limit);
  if (!bad) return true;
  Error(path, DescribeJson(*bad) + " is out of bounds (" + what + " within ±" + Bound(limit) + ")");
  return false;
}

// Changes only the parts the JSON gives, so an object keeps its defaults and a template instance
// keeps the root transform of its template for the keys it leaves out. A value that is given
// replaces the old one; it is not added to it or multiplied with it.
bool PrototypeCompiler::ParseTransform(const json& obj, const std::string& path, ObjectSpec& spec) {
  bool ok = true;
  float v[3];
  // The bounds of all three are tested before anything is stored. ReadFloats turns a number beyond
  // a float's range into 0, and without these early returns that 0 would be taken as the file's
  // value.
  if (obj.contains("position") &&
      !CheckBounds(obj["position"], path + "/position", kMaxPosition, "each coordinate"))
    return false;
  if (obj.contains("rotation") &&
      !CheckBounds(obj["rotation"], path + "/rotation", kMaxRotationDegrees, "each angle in degrees"))
    return false;
  if (obj.contains("scale") && !CheckBounds(obj["scale"], path + "/scale", kMaxScale, "each axis"))
    return false;
  if (obj.contains("position")) {
    if (ReadFloats(obj["position"], v, 3))
      spec.position = {v[0], v[1], v[2]};
    else {
      Error(path + "/position", "expected [x, y, z], got " + DescribeJson(obj["position"]));
      ok = false;
    }
  }
  if (obj.contains("rotation")) {
    if (ReadFloats(obj["rotation"], v, 3))
      spec.rotation = Quat::Euler(v[0], v[1], v[2]);
    else {
      Error(path + "/rotation", "expected Euler angles [x, y, z], got " + DescribeJson(obj["rotation"]));
      ok = false;
    }
  }
  if (obj.contains("scale")) {
    if (ReadFloats(obj["scale"], v, 3))
      spec.scale = {v[0], v[1], v[2]};
    else if (obj["scale"].is_number()) {
      // Scale alone may be a single number, used for the three axes: 2 becomes {2, 2, 2}.
      float s = obj["scale"].get<float>();
      spec.scale = {s, s, s};
    } else {
      Error(path + "/scale", "expected [x, y, z], got " + DescribeJson(obj["scale"]));
      ok = false;
    }
  }
  return ok;
}

// Appends the object, then its children, which is what gives the prototype its parent-first order.
// False means that this object was not added; a bad key, tag or field is only reported, and the
// results of the children are not looked at.
bool PrototypeCompiler::Flatten(const json& obj, const std::string& path, int parent,
                                const std::string& idPrefix, Prototype& out,
                                std::vector<PendingComponent>& pending) {
  if (!obj.is_object()) {
    Error(path, "expected an object, got " + DescribeJson(obj));
    return false;
  }
  if (m_TooManyObjects) return false;  // said once, where the limit was passed
  // The new object would be one level below `parent`, so a parent already at the limit can take no
  // child. For a root, DepthOf gets -1 and gives 0.
  if (DepthOf(out, parent) >= kMaxObjectDepth) {
    Error(path, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    return false;
  }
  // Comes before the key check because an instance accepts fewer keys. `pending` is not handed
  // over: the fields of a template's components were read when the template itself was compiled.
  if (obj.contains("template")) return ExpandInstance(obj, path, parent, idPrefix, out);
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (!IsKnownObjectKey(it.key())) Error(path + "/" + JsonPointerEscape(it.key()), "unknown key");

  ObjectSpec spec;
  spec.parent = parent;
  if (obj.contains("id")) {
    if (!obj["id"].is_string() || obj["id"].get<std::string>().empty())
      Error(path + "/id", "expected a non-empty string, got " + DescribeJson(obj["id"]));
    else
      spec.id = idPrefix + obj["id"].get<std::string>();
  }
  if (obj.contains("name")) {
    if (obj["name"].is_string())
      spec.name = obj["name"].get<std::string>();
    else
      Error(path + "/name", "expected a string, got " + DescribeJson(obj["name"]));
  } else {
    // The default name is the id as the file wrote it, without the prefix. Testing spec.id rather
    // than the key matters: after a bad "id", such as a number, spec.id is empty and the name
    // becomes "Object" instead of the string read failing.
    spec.name = spec.id.empty() ? "Object" : obj["id"].get<std::string>();
  }
  if (obj.contains("tag")) {
    if (!obj["tag"].is_string())
      Error(path + "/tag", "expected a string, got " + DescribeJson(obj["tag"]));
    else if (!Project().HasTag(obj["tag"].get<std::string>()))
      Error(path + "/tag", "unknown tag " + DescribeJson(obj["tag"]) + " (not in project.json)");
    else
      spec.tag = obj["tag"].get<std::string>();
  }
  if (obj.contains("layer")) {
    // A layer that is not a string takes the same route as an unknown name, so a layer number in
    // the file is refused.
    int layer = obj["layer"].is_string() ? Project().LayerFromName(obj["layer"].get<std::string>()) : -1;
    if (layer < 0)
      Error(path + "/layer", "unknown layer " + DescribeJson(obj["layer"]));
    else
      spec.layer = layer;
  }
  if (obj.contains("active")) {
    if (obj["active"].is_boolean())
      spec.active = obj["active"].get<bool>();
    else
      Error(path + "/active", "expected bool, got " + DescribeJson(obj["active"]));
  }
  ParseTransform(obj, path, spec);
  // Refusing here also skips the components and children, so nothing is left that refers to an
  // object that was not added.
  if (!RoomFor(out, 1, path)) return false;

  int index = static_cast<int>(out.objects.size());
  // When an id is used twice, the first object keeps it in the table and references go on
  // resolving to that one. The second object is still added, so that its components and children
  // are checked in the same run.
  if (!spec.id.empty()) {
    if (out.ids.count(spec.id))
      Error(path + "/id", "the id " + QuoteText(spec.id) + " is used twice");
    else
      out.ids[spec.id] = index;
  }
  out.objects.push_back(std::move(spec));

  if (obj.contains("components")) {
    const json& comps = obj["components"];
    if (!comps.is_array()) {
      Error(path + "/components", "expected an array, got " + DescribeJson(comps));
    } else {
      for (size_t c = 0; c < comps.size(); ++c) {
        std::string cpath = path + "/components/" + std::to_string(c);
        const json& cj = comps[c];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
          Error(cpath, "a component is an object with a \"type\" string");
          // A refused component takes no slot in the object's list. The index queued below is
          // therefore taken from the list's size and not from `c`, the position in the JSON.
          continue;
        }
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type) {
          Error(cpath + "/type", "unknown component " + QuoteText(typeName));
          continue;
        }
        if (!type->create) {
          Error(cpath + "/type", QuoteText(typeName) + " cannot be placed by itself (use one of its kinds)");
          continue;
        }
        ComponentSpec cs;
        cs.type = type;
        // Reached through the index instead of a kept reference, because `objects` is a vector
        // that grows and may move its contents.
        out.objects[static_cast<size_t>(index)].components.push_back(std::move(cs));
        // Only the place and the JSON are noted now. A field may refer to an object further down
        // the file, and a component reference also searches the target's component list, so both
        // have to be complete before fields are read.
        pending.push_back({index, out.objects[static_cast<size_t>(index)].components.size() - 1, &cj, cpath});
      }
    }
  }
  if (obj.contains("children")) {
    const json& kids = obj["children"];
    if (!kids.is_array())
      Error(path + "/children", "expected an array, got " + DescribeJson(kids));
    else
      for (size_t k = 0; k < kids.size(); ++k)
        Flatten(kids[k], path + "/children/" + std::to_string(k), index, idPrefix, out, pending);
  }
  return true;
}

// Copies the template's compiled objects to the end of `out`, moves their indices and ids into
// this file's numbering, then applies the instance's own keys to the root. The size and depth
// checks run before the copy, so a refused instance leaves no objects behind.
bool PrototypeCompiler::ExpandInstance(const json& obj, const std::string& path, int parent,
                                       const std::string& idPrefix, Prototype& out) {
  const json& t = obj["template"];
  if (!t.is_string()) {
    Error(path + "/template", "expected a template name, got " + DescribeJson(t));
    return false;
  }
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (!IsKnownObjectKey(it.key()) || it.key() == "components" || it.key() == "children")
      Error(path + "/" + JsonPointerEscape(it.key()), "not allowed on a template instance");
  // Errors from loading the template are collected apart so that they can be sorted. One without a
  // file, or about this very file, is put at the "template" key here; one about another file keeps
  // its own file and path.
  AssetErrors inner;
  const TemplateAsset* asset = m_Db.GetTemplate(t.get<std::string>(), inner);
  if (!asset) {
    for (auto& e : inner) {
      if (e.file == m_File || e.file.empty()) {
        Error(path + "/template", e.message);
      } else {
        m_Errors.push_back(e);
      }
    }
    if (inner.empty()) Error(path + "/template", "unknown template " + DescribeJson(t));
    return false;
  }
  std::string instanceId;
  if (obj.contains("id")) {
    if (!obj["id"].is_string() || obj["id"].get<std::string>().empty()) {
      Error(path + "/id", "expected a non-empty string, got " + DescribeJson(obj["id"]));
    } else {
      instanceId = idPrefix + obj["id"].get<std::string>();
    }
  }
  const Prototype& src = asset->prototype;
  // Keeps the greatest nesting among the templates used, as each asset states it; this level is
  // not added here.
  m_TemplateNesting = std::max(m_TemplateNesting, asset->nesting);
  // Counted before a single object is copied: a file of nested instances
  // that would expand to millions is refused here, not by the allocator.
  if (!RoomFor(out, src.objects.size(), path)) return false;
  int deepest = 0;
  for (size_t i = 0; i < src.objects.size(); ++i)
    deepest = std::max(deepest, DepthOf(src, static_cast<int>(i)) + 1);
  if (DepthOf(out, parent) + deepest > kMaxObjectDepth) {
    Error(path,
          "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels with the template's own");
    return false;
  }
  // Object i of the template lands at offset + i. With 5 objects already present, the template's
  // root 0 becomes 5, and a child whose parent was 0 gets parent 5. The template's root has parent
  // -1 and is hung under `parent` instead.
  int offset = static_cast<int>(out.objects.size());
  for (size_t i = 0; i < src.objects.size(); ++i) {
    ObjectSpec spec = src.objects[i];
    spec.parent = spec.parent < 0 ? parent : spec.parent + offset;
    // With the instance id "door", the inner id "handle" becomes "door/handle". An instance
    // without an id drops the inner ids, so several such instances of one template don't clash,
    // but nothing in the file can then refer to their parts.
    if (!spec.id.empty()) spec.id = instanceId.empty() ? std::string() : instanceId + "/" + spec.id;
    for (ComponentSpec& cs : spec.components)
      for (FieldSetting& fs : cs.settings) {
        struct Shift {
          // Visits the places where a Value can hold an object index: itself, array elements,
          // record members, and the target and argument of event calls. An index of -1 stays null.
          // Component indices need no shift because they count within one object, and references
          // by tag hold no index. A new kind of value that stores object indices must be added
          // here, or instances would point into the wrong objects.
          static void Run(Value& v, int off) {
            if (v.objectIndex >= 0) v.objectIndex += off;
            for (auto& e : v.elements) Run(e, off);
            for (auto& m : v.members) Run(m.value, off);
            for (auto& c : v.calls) {
              if (c.objectIndex >= 0) c.objectIndex += off;
              Run(c.arg, off);
            }
          }
        };
        Shift::Run(fs.value, offset);
      }
    out.objects.push_back(std::move(spec));
  }
  // Entering the inner ids in this file's table lets its own references name a part of the
  // instance, such as {"ref": "door/handle"}.
  for (auto& [id, idx] : src.ids)
    if (!instanceId.empty()) out.ids[instanceId + "/" + id] = idx + offset;
  // Pre-order puts the template's root first. The reference stays valid because nothing more is
  // appended to `objects` in this method.
  ObjectSpec& root = out.objects[static_cast<size_t>(offset)];
  if (!instanceId.empty()) {
    if (out.ids.count(instanceId))
      Error(path + "/id", "the id " + QuoteText(instanceId) + " is used twice");
    else
      out.ids[instanceId] = offset;
    root.id = instanceId;
  }
  // Overrides of the root.
  ObjectSpec overrides = root;
  // Keys that are absent keep what the template says. In particular, an instance with an id but no
  // name keeps the name of the template's root, where a plain object would be named after its id.
  if (obj.contains("name")) {
    if (obj["name"].is_string())
      root.name = obj["name"].get<std::string>();
    else
      Error(path + "/name", "expected a string, got " + DescribeJson(obj["name"]));
  }
  if (obj.contains("tag")) {
    if (obj["tag"].is_string() && Project().HasTag(obj["tag"].get<std::string>()))
      root.tag = obj["tag"].get<std::string>();
    else
      Error(path + "/tag", "unknown tag " + DescribeJson(obj["tag"]) + " (not in project.json)");
  }
  if (obj.contains("layer")) {
    int layer = obj["layer"].is_string() ? Project().LayerFromName(obj["layer"].get<std::string>()) : -1;
    if (layer < 0)
      Error(path + "/layer", "unknown layer " + DescribeJson(obj["layer"]));
    else
      root.layer = layer;
  }
  if (obj.contains("active")) {
    if (obj["active"].is_boolean())
      root.active = obj["active"].get<bool>();
    else
      Error(path + "/active", "expected bool, got " + DescribeJson(obj["active"]));
  }
  ParseTransform(obj, path, root);
  return true;
}

// The limit depends on the component being read, through the flag that ParseComponentFields sets,
// and so covers numbers inside its records and lists as well. Rotations don't come this way; they
// have a limit in degrees.
bool PrototypeCompiler::CheckValueBounds(const json& j, const std::string& path) {
  if (m_PhysicsValues) return CheckBounds(j, path, kMaxPhysicsValue, "a physics value");
  return CheckBounds(j, path, kMaxFloatValue, "a float");
}

// -1 stands for "not found"; 0 is a valid index, that of the first object.
int PrototypeCompiler::FindId(const Prototype& proto, const std::string& idPrefix,
                              const std::string& id) const {
  auto it = proto.ids.find(idPrefix + id);
  return it == proto.ids.end() ? -1 : it->second;
}

void PrototypeCompiler::ParseComponentFields(Prototype& out, const PendingComponent& pc,
                                             const std::string& idPrefix) {
  ComponentSpec& cs = out.objects[static_cast<size_t>(pc.object)].components[pc.component];
  const TypeInfo* type = cs.type;
  // Has to be set before the fields are read, and again for each component; otherwise its numbers
  // would be checked against the limit of the component before it.
  m_PhysicsValues = IsPhysicsType(*type);
  // nlohmann::json keeps the keys of an object sorted, so settings are stored in alphabetical
  // order of the field names and not in the order of the file.
  for (auto it = pc.json->begin(); it != pc.json->end(); ++it) {
    const std::string& key = it.key();
    if (key == "type") continue;
    std::string fpath = pc.path + "/" + JsonPointerEscape(key);
    const FieldInfo* field = type->FindField(key);
    if (!field) {
      Error(fpath, "unknown field " + QuoteText(key) + " of " + type->name);
      continue;
    }
    ValueShape shape = ValueShape::Of(*field);
    Value v;
    // Only a value that parsed completely becomes a setting. A field that is absent or wrong
    // leaves no entry, and the other fields are still read.
    if (ParseValue(*it, shape, fpath, out, idPrefix, v)) {
      // The pointer to `cs` may be stale if objects grew; index again.
      out.objects[static_cast<size_t>(pc.object)].components[pc.component].settings.push_back(
          {field, std::move(v)});
    }
  }
}

bool PrototypeCompiler::ParseReference(const json& j, const ValueShape& shape, const std::string& path,
                                       Prototype& proto, const std::string& idPrefix, Value& out) {
  // Set before any return, so that a null reference also carries its kind. Its object index keeps
  // the default -1, which means null.
  out.kind = shape.kind;
  if (j.is_null()) return true;
  // An object with "tag" is read as a reference by tag even if it has "ref" too; "ref" is then
  // reported as an unknown key.
  if (j.is_object() && j.contains("tag")) return ParseExternalReference(j, shape, path, proto, out);
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
    Error(path, std::string(
                    "expected a reference {\"ref\": \"id\"}, {\"tag\": \"Tag\", \"path\": \"Child/Name\"} or "
                    "null, got ") +
                    DescribeJson(j));
    return false;
  }
  std::string id = j["ref"].get<std::string>();
  int target = FindId(proto, idPrefix, id);
  if (target < 0) {
    Error(path, "reference to nothing: no object has the id " + QuoteText(id) + " in this file");
    return false;
  }
  out.objectIndex = target;
  if (shape.kind == FieldKind::ObjectRef) return true;
  const TypeInfo* want = nullptr;
  if (!ReferencedComponentType(j, shape, path, want)) return false;
  const auto& comps = proto.objects[static_cast<size_t>(target)].components;
  // The first component that fits wins. If the target holds three components and the second and
  // third both derive from the wanted type, the index is 1; naming the third's type under
  // "component" selects it if the second is not of that type.
  for (size_t c = 0; c < comps.size(); ++c)
    if (comps[c].type->IsA(*want)) {
      out.componentIndex = static_cast<int>(c);
      return true;
    }
  Error(path, "the object " + QuoteText(id) + " has no " + want->name);
  return false;
}

// The type wanted is the field's own, unless "component" names a narrower one. A named type must
// derive from the field's type or be the same, since the field could not hold it otherwise. On
// true, `want` is the type to search for.
bool PrototypeCompiler::ReferencedComponentType(const json& j, const ValueShape& shape,
                                                const std::string& path, const TypeInfo*& want) {
  want = shape.refType;
  if (!j.contains("component")) return true;
  const TypeInfo* named =
      j["component"].is_string() ? TypeRegistry::Get().Find(j["component"].get<std::string>()) : nullptr;
  if (!named) {
    Error(path + "/component", "unknown component " + DescribeJson(j["component"]));
    return false;
  }
  if (!named->IsA(*want)) {
    Error(path + "/component", named->name + " is not a " + want->name);
    return false;
  }
  want = named;
  return true;
}

bool PrototypeCompiler::ParseExternalReference(const json& j, const ValueShape& shape,
                                               const std::string& path, Prototype& proto, Value& out) {
  // The checks below note a failure and go on, so the mistakes in one reference are reported
  // together. Nothing is stored unless all passed.
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    bool known =
        key == "tag" || key == "path" || (key == "component" && shape.kind == FieldKind::ComponentRef);
    if (!known) {
      Error(path + "/" + JsonPointerEscape(key),
            "unknown key of a reference by tag (it takes \"tag\", \"path\"" +
                std::string(shape.kind == FieldKind::ComponentRef ? " and \"component\")" : ")"));
      ok = false;
    }
  }
  auto ref = std::make_shared<ExternalRef>();
  ref->file = m_File;
  ref->jsonPath = path;
  const json& tag = j["tag"];
  // "Untagged" is refused because it is the tag objects have by default and so singles out none.
  // The string test stands first because reading another kind as a string throws.
  if (!tag.is_string() || !Project().HasTag(tag.get<std::string>()) || tag.get<std::string>() == "Untagged") {
    Error(path + "/tag", "expected a tag of project.json (not \"Untagged\"), got " + DescribeJson(tag));
    ok = false;
  } else {
    ref->tag = tag.get<std::string>();
  }
  if (j.contains("path")) {
    const json& p = j["path"];
    std::string text = p.is_string() ? p.get<std::string>() : std::string();
    // A slash at either end, or two in a row, would mean a child with an empty name. An explicit
    // "" is refused too: to name the tagged object itself, leave "path" out.
    bool plain = p.is_string() && !text.empty() && text.front() != '/' && text.back() != '/' &&
                 text.find("//") == std::string::npos;
    if (!plain) {
      Error(path + "/path",
            "expected child names separated by '/' (\"StartPanel/Hand\"), got " + DescribeJson(p));
      ok = false;
    } else {
      ref->path = text;
    }
  }
  if (shape.kind == FieldKind::ComponentRef && !ReferencedComponentType(j, shape, path, ref->component))
    ok = false;
  if (!ok) return false;
  out.external = ref;
  // The list gets its own copy, separate from the one the value shares. ParseCall counts on this
  // entry being the last one right after the reference is parsed.
  proto.externalRefs.push_back(*ref);
  return true;
}

namespace {
// A record's parsed members, by field name, for its whole-record check.
class ParsedRecord final : public RecordValues {
 public:
  // Keeps a reference to the record and copies nothing, so the view must not outlive it.
  // CheckRecord makes one just for the duration of the check.
  explicit ParsedRecord(const Value& record) : m_Record(record) {}
  const bool* Bool(std::string_view field) const override {
    const Value* v = Find(field, FieldKind::Bool);
    return v ? &v->b : nullptr;
  }
  const int32_t* Int(std::string_view field) const override {
    const Value* v = Find(field, FieldKind::Int);
    // An enum is stored in `i` as well, as its position in the name list, so a record check can
    // read it as an int.
    if (!v) v = Find(field, FieldKind::Enum);
    return v ? &v->i : nullptr;
  }
  const float* Float(std::string_view field) const override {
    const Value* v = Find(field, FieldKind::Float);
    return v ? &v->f : nullptr;
  }

 private:
  // Null means that the file left the member out or that it has another kind. A record check sees
  // only what was written and does not get default values from here.
  const Value* Find(std::string_view field, FieldKind kind) const {
    for (const MemberValue& m : m_Record.members)
      if (m.field->name == field && m.value.kind == kind) return &m.value;
    return nullptr;
  }
  const Value& m_Record;
};
}  // namespace

// The check names the field it objects to, and the error is placed at that field's path instead of
// the record's.
bool PrototypeCompiler::CheckRecord(const StructInfo& info, const Value& record, const std::string& path) {
  if (!info.checkRecord) return true;
  std::string field, why;
  if (info.checkRecord(ParsedRecord(record), field, why)) return true;
  Error(path + "/" + JsonPointerEscape(field), why);
  return false;
}

bool PrototypeCompiler::ParseValue(const json& j, const ValueShape& shape, const std::string& path,
                                   Prototype& proto, const std::string& idPrefix, Value& out) {
  out.kind = shape.kind;
  // Returns false so that a case can report and leave in one statement.
  auto expected = [&](const char* what) {
    Error(path, std::string("expected ") + what + ", got " + DescribeJson(j));
    return false;
  };
  float f[4];
  switch (shape.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) return expected("bool");
      out.b = j.get<bool>();
      return true;
    case FieldKind::Int:
      // A number written with a decimal point, such as 3.0, is refused: the JSON library stores it
      // as a floating-point value, not an integer.
      if (!j.is_number_integer()) return expected("int");
      {
        long long v = j.get<long long>();
        // The value is read in 64 bits first, so that 3000000000 is reported here and not narrowed
        // to some other int.
        if (v < INT32_MIN || v > INT32_MAX) return expected("int in 32-bit range");
        if (v < shape.minInt || v > shape.maxInt) {
          Error(path, std::to_string(v) + " is out of range (" + std::to_string(shape.minInt) + " to " +
                          std::to_string(shape.maxInt) + ")");
          return false;
        }
        out.i = static_cast<int32_t>(v);
      }
      return true;
    case FieldKind::Float:
      if (!j.is_number()) return expected("float");
      // Must come before the conversion: a double such as 1e39 has no float to convert to, and C++
      // leaves that result undefined.
      if (!CheckValueBounds(j, path)) return false;
      out.f = j.get<float>();
      // The comparison is made after the conversion, in the precision of the limits. With a
      // minimum of 0.1f, the double 0.1 is slightly smaller and would be refused, while as a float
      // it is equal and passes.
      if (out.f < shape.minFloat || out.f > shape.maxFloat) {
        Error(path, DescribeJson(j) + " is out of range (" + ShortestFloatText(shape.minFloat) + " to " +
                        ShortestFloatText(shape.maxFloat) + ")");
        return false;
      }
      return true;
    case FieldKind::String:
      if (!j.is_string()) return expected("string");
      out.s = j.get<std::string>();
      if (shape.checkString) {
        std::string why;
        if (!shape.checkString(out.s, why)) {
          Error(path, why);
          return false;
        }
      }
      return true;
    case FieldKind::Enum: {
      if (!j.is_string()) return expected("a name");
      std::string name = j.get<std::string>();
      for (size_t i = 0; i < shape.enumNames->size(); ++i)
        if ((*shape.enumNames)[i] == name) {
          // Stored as the position in the name list: with the names A, B, C, "B" becomes 1. The
          // match is exact, including upper and lower case.
          out.i = static_cast<int32_t>(i);
          return true;
        }
      std::string names;
      for (auto& n : *shape.enumNames) names += (names.empty() ? "" : ", ") + n;
      Error(path, "unknown value " + DescribeJson(j) + " (one of: " + names + ")");
      return false;
    }
    case FieldKind::Vec2:
      // The shape is tested before the bounds, so a wrong length gets the clearer message. The
      // bounds test is still needed, as ReadFloats put 0 for a number that is too large. The case
      // for three numbers works the same way.
      if (!ReadFloats(j, f, 2)) return expected("[x, y]");
      if (!CheckValueBounds(j, path)) return false;
      out.v = {f[0], f[1], 0};
      return true;
    case FieldKind::Vec3:
      if (!ReadFloats(j, f, 3)) return expected("[x, y, z]");
      if (!CheckValueBounds(j, path)) return false;
      out.v = {f[0], f[1], f[2]};
      return true;
    case FieldKind::Quat:
      if (!ReadFloats(j, f, 3)) return expected("Euler angles [x, y, z]");
      if (!CheckBounds(j, path, kMaxRotationDegrees, "each angle in degrees")) return false;
      out.q = Quat::Euler(f[0], f[1], f[2]);
      return true;
    case FieldKind::Color:
      if (j.is_string()) {
        if (Color::FromHex(j.get<std::string>(), out.c)) return true;
        return expected("a colour \"#rrggbb\" or \"#rrggbbaa\"");
      }
      if (!CheckValueBounds(j, path)) return false;
      if (ReadFloats(j, f, 4)) {
        out.c = {f[0], f[1], f[2], f[3]};
        return true;
      }
      // Three numbers give an opaque colour: [1, 0.5, 0] is stored with alpha 1. Nothing here
      // limits the channels to 0 to 1.
      if (ReadFloats(j, f, 3)) {
        out.c = {f[0], f[1], f[2], 1};
        return true;
      }
      return expected("a colour \"#rrggbb\" or [r, g, b, a]");
    case FieldKind::LayerMask: {
      if (!j.is_array()) return expected("a list of layer names");
      out.mask = 0;
      bool ok = true;
      for (size_t i = 0; i < j.size(); ++i) {
        int layer = j[i].is_string() ? Project().LayerFromName(j[i].get<std::string>()) : -1;
        if (layer < 0) {
          Error(path + "/" + std::to_string(i), "unknown layer " + DescribeJson(j[i]));
          ok = false;
        } else {
          // One bit per layer number: layers 0 and 3 give 1 | 8 = 9. Naming a layer twice changes
          // nothing, and an empty list gives the mask 0.
          out.mask |= 1u << layer;
        }
      }
      return ok;
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      return ParseReference(j, shape, path, proto, idPrefix, out);
    case FieldKind::TemplateRef: {
      if (j.is_null()) return true;
      if (!j.is_object() || !j.contains("template") || !j["template"].is_string())
        return expected("a template reference {\"template\": \"Name\"}");
      AssetErrors inner;
      const TemplateAsset* asset = m_Db.GetTemplate(j["template"].get<std::string>(), inner);
      if (!asset) {
        // An error without a file can only be about this use of the template, so it gets the path
        // of this field; one that has a file is passed on unchanged.
        for (auto& e : inner) {
          if (e.file.empty()) {
            Error(path, e.message);
          } else {
            m_Errors.push_back(e);
          }
        }
        if (inner.empty()) Error(path, "unknown template " + DescribeJson(j["template"]));
        return false;
      }
      out.templateAsset = asset;
      // Takes the name from the asset, whereas the material and animation cases below keep the
      // name as the file wrote it.
      out.s = asset->name;
      return true;
    }
    case FieldKind::MaterialRef: {
      if (j.is_null()) return true;
      if (!j.is_object() || !j.contains("material") || !j["material"].is_string())
        return expected("a material reference {\"material\": \"Name\"}");
      AssetErrors inner;
      Material* m = m_Db.GetMaterial(j["material"].get<std::string>(), inner);
      if (!m) {
        for (auto& e : inner) {
          if (e.file.empty()) {
            Error(path, e.message);
          } else {
            m_Errors.push_back(e);
          }
        }
        if (inner.empty()) Error(path, "unknown material " + DescribeJson(j["material"]));
        return false;
      }
      out.material = m;
      out.s = j["material"].get<std::string>();
      return true;
    }
    case FieldKind::AnimationRef: {
      if (j.is_null()) return true;
      if (!j.is_object() || !j.contains("animation") || !j["animation"].is_string())
        return expected("an animation reference {\"animation\": \"Name\"}");
      AssetErrors inner;
      const AnimationController* a = m_Db.GetAnimation(j["animation"].get<std::string>(), inner);
      if (!a) {
        for (auto& e : inner) {
          if (e.file.empty()) {
            Error(path, e.message);
          } else {
            m_Errors.push_back(e);
          }
        }
        // Errors in another file are passed on as they are, and one more is added here, so that
        // this file's path shows which reference led to them. If the first error had no file, it
        // has already been placed at this path.
        if (inner.empty())
          Error(path, "unknown animation " + DescribeJson(j["animation"]));
        else if (!inner.front().file.empty())
          Error(path,
                "the animation " + DescribeJson(j["animation"]) + " has errors (" + inner.front().file + ")");
        return false;
      }
      out.animation = a;
      out.s = j["animation"].get<std::string>();
      return true;
    }
    case FieldKind::EventBinding: {
      if (!j.is_array()) return expected("a list of calls");
      bool ok = true;
      // ParseCall appends each good call to `out` itself. The loop goes on after a bad one to
      // report the rest, but the whole binding then fails and is not stored.
      for (size_t i = 0; i < j.size(); ++i)
        if (!ParseCall(j[i], path + "/" + std::to_string(i), proto, idPrefix, out)) ok = false;
      return ok;
    }
    case FieldKind::Struct: {
      // The temporary string lives until the end of this statement, which is long enough for the
      // pointer given to `expected`.
      if (!j.is_object()) return expected(("a " + shape.structInfo->name + " record").c_str());
      bool ok = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* member = nullptr;
        for (const FieldInfo& f : shape.structInfo->fields)
          if (f.name == it.key()) member = &f;
        std::string mpath = path + "/" + JsonPointerEscape(it.key());
        if (!member) {
          Error(mpath, "unknown field " + QuoteText(it.key()) + " of " + shape.structInfo->name);
          ok = false;
          continue;
        }
        Value mv;
        ValueShape ms = ValueShape::Of(*member);
        if (ParseValue(*it, ms, mpath, proto, idPrefix, mv))
          out.members.push_back({member, std::move(mv)});
        else
          ok = false;
      }
      // The record check runs only if the members parsed, because a member that failed would look
      // to it like one the file left out.
      return ok && CheckRecord(*shape.structInfo, out, path);
    }
    case FieldKind::Array: {
      if (!j.is_array()) return expected("an array");
      bool ok = true;
      ValueShape element = shape.Element();
      // Sized in advance so that each element is parsed in place. The loop doesn't stop at a bad
      // element; its index is in the path of its error.
      out.elements.resize(j.size());
      for (size_t i = 0; i < j.size(); ++i)
        if (!ParseValue(j[i], element, path + "/" + std::to_string(i), proto, idPrefix, out.elements[i]))
          ok = false;
      return ok;
    }
  }
  return false;
}

namespace {
// The shape of an operation's argument, as a field of that kind would have.
ValueShape ArgumentShape(const MethodInfo& m) {
  // Ranges and string checks keep their defaults, so an int argument may be any 32-bit value.
  // `None` shares the int case only to give the switch an answer: ParseCall parses no argument for
  // it.
  ValueShape shape;
  switch (m.arg) {
    case CallArgKind::None:
    case CallArgKind::Int:
      shape.kind = FieldKind::Int;
      break;
    case CallArgKind::Bool:
      shape.kind = FieldKind::Bool;
      break;
    case CallArgKind::Float:
      shape.kind = FieldKind::Float;
      break;
    case CallArgKind::String:
      shape.kind = FieldKind::String;
      break;
    case CallArgKind::Enum:
      shape.kind = FieldKind::Enum;
      shape.enumNames = m.enumNames;
      break;
    case CallArgKind::Object:
      shape.kind = FieldKind::ObjectRef;
      break;
    case CallArgKind::Component:
      shape.kind = FieldKind::ComponentRef;
      shape.refType = m.refType;
      break;
  }
  return shape;
}
}  // namespace

// Adds a call to `binding` only if the target, component, operation and argument all hold. Some
// mistakes end the method at once, because later checks need the target, the type or the
// operation; the others only clear `ok`.
bool PrototypeCompiler::ParseCall(const json& c, const std::string& cpath, Prototype& proto,
                                  const std::string& idPrefix, Value& binding) {
  if (!c.is_object() || !c.contains("component") || !c.contains("operation") || !c["component"].is_string() ||
      !c["operation"].is_string()) {
    Error(cpath, "a call is {\"target\": {\"ref\": id}, \"component\": \"Type\", \"operation\": \"Name\"}");
    return false;
  }
  bool ok = true;
  for (auto it = c.begin(); it != c.end(); ++it)
    if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "arg") {
      Error(cpath + "/" + JsonPointerEscape(it.key()),
            "unknown key of a call (it takes \"target\", \"component\", \"operation\" and \"arg\")");
      ok = false;
    }
  CallSpec call;
  call.component = c["component"].get<std::string>();
  call.operation = c["operation"].get<std::string>();
  if (!c.contains("target")) {
    Error(cpath, "a call needs a \"target\"");
    return false;
  }
  Value target;
  ValueShape objShape;
  objShape.kind = FieldKind::ObjectRef;
  // A null target is accepted: it gives neither an index nor a reference by tag, so both target
  // checks below are skipped.
  if (!ParseReference(c["target"], objShape, cpath + "/target", proto, idPrefix, target)) return false;
  call.objectIndex = target.objectIndex;
  call.externalTarget = target.external;
  const TypeInfo* type = TypeRegistry::Get().Find(call.component);
  if (!type) {
    Error(cpath + "/component", "unknown component " + QuoteText(call.component));
    return false;
  }
  if (call.externalTarget) {
    // The target by tag must carry the component: checked when it resolves
    // (and by the validator) like a component reference.
    auto ref = std::make_shared<ExternalRef>(*call.externalTarget);
    ref->component = type;
    // The last entry is the one that parsing the target has just added. This must stay ahead of
    // parsing the argument, which may add a reference of its own.
    proto.externalRefs.back().component = type;
    call.externalTarget = ref;
  }
  // An index comes only from the {"ref": ...} form, so the message below can read "ref" from the
  // target.
  if (call.objectIndex >= 0) {
    bool onTarget = false;
    for (const ComponentSpec& cs : proto.objects[static_cast<size_t>(call.objectIndex)].components)
      if (cs.type->IsA(*type)) onTarget = true;
    if (!onTarget) {
      Error(cpath + "/component",
            "the target " + QuoteText(c["target"]["ref"].get<std::string>()) + " has no " + type->name);
      ok = false;
    }
  }
  const MethodInfo* m = type->FindMethod(call.operation);
  if (!m) {
    Error(cpath + "/operation",
          type->name + " has no operation " + QuoteText(call.operation) + " open to scenes");
    return false;
  }
  call.argKind = m->arg;
  bool hasArg = c.contains("arg");
  // Even "arg": null counts as an argument here, since only the presence of the key is tested.
  if (m->arg == CallArgKind::None) {
    if (hasArg) {
      Error(cpath + "/arg", call.operation + " takes no argument");
      ok = false;
    }
  } else if (!hasArg) {
    Error(cpath, call.operation + " needs an \"arg\"");
    ok = false;
  } else if (!ParseValue(c["arg"], ArgumentShape(*m), cpath + "/arg", proto, idPrefix, call.arg)) {
    ok = false;
  }
  if (ok) binding.calls.push_back(std::move(call));
  return ok;
}

}  // namespace pf
