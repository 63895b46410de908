/*
 * Support code for fuzz targets: it builds the asset database and a headless engine, then tests
 * what a loader produced and aborts on the first broken rule. CheckPrototype walks the compiled
 * objects and passes each field value through three recursive walks, for references, for number
 * bounds and for declared integer ranges. CheckWorldTransforms looks at live objects instead, and
 * CheckErrors tests the reported errors against the parsed document. Failed checks end in Fail,
 * which does not return, so code after a check may rely on what it tested.
 */
#include "fuzz_world.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/object/transform.h"
#include "core/object/world.h"
#include "core/project.h"
#include "engine/assets/prototype_compiler.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/system_factories.h"

namespace pf::fuzz {

AssetDatabase& Assets() {
  // Built on the first call and never deleted, so the reference stays valid until the process
  // ends, even while other statics are being destroyed.
  static AssetDatabase* db = [] {
    logging::SetEnabled(false);
    logging::SetConsoleOutput(false);
    SetErrorConsoleOutput(false);
    auto* d = new AssetDatabase(PF_FUZZ_ASSETS);
    AssetErrors errors;
    if (!d->LoadProject(Project(), errors)) Fail("the shipped project.json does not load");
    return d;
  }();
  return *db;
}

FuzzEngine::FuzzEngine() {
  EngineConfig config;
  config.headless = true;
  config.width = 1080;
  config.height = 1920;
  m_Engine = std::make_unique<Engine>(config);
  m_Engine->AddSystem(CreateScriptedInputSystem(std::make_shared<ScriptedInput>()));
  m_Engine->AddSystem(CreatePhysics2DSystem());
  m_Engine->AddSystem(CreatePhysics3DSystem());
  m_Engine->AddSystem(CreateUISystem());
  m_Engine->InitSystems();
  Assets().Install(m_Engine->GetWorld());
}

FuzzEngine::~FuzzEngine() = default;

// Writes straight to stderr, so the message appears even though Assets() turns logging off.
// abort() runs no destructors.
void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

namespace {
// The limit itself passes, on either side of zero. NaN and the infinities fail whatever the limit.
bool Within(float x, double limit) { return std::isfinite(x) && std::fabs(x) <= limit; }

// %g keeps six significant digits, so a value just past a limit can print the same as the limit:
// 1.0010001 shows as 1.001.
std::string Show(float x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(x));
  return text;
}

void CheckWithin(float x, double limit, const std::string& where) {
  if (!Within(x, limit)) Fail(where + " holds " + Show(x) + ", beyond ±" + Show(static_cast<float>(limit)));
}

void CheckRotation(const Quat& q, const std::string& where) {
  // Must come before the length test: a NaN length would compare false there and pass. It also
  // keeps the squares small, with a sum of about 4 at most. The length test then catches what this
  // lets through, such as (1, 1, 0, 0) with length 1.414, or all zeros.
  for (float c : {q.x, q.y, q.z, q.w}) CheckWithin(c, 1.001, where);
  float norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (std::fabs(norm - 1.0f) > 1e-3f) Fail(where + " is a rotation of length " + Show(norm));
}

// Every number a value holds is finite and within `limit` (a float's range,
// or the physics bound on a physics component).
void CheckNumbers(const Value& v, double limit, const std::string& where) {
  switch (v.kind) {
    case FieldKind::Float:
      CheckWithin(v.f, limit, where);
      break;
    case FieldKind::Vec2:
    case FieldKind::Vec3:
      // A Vec2 has its z tested too, so that unused component must also hold a number within the
      // limit.
      for (float c : {v.v.x, v.v.y, v.v.z}) CheckWithin(c, limit, where);
      break;
    case FieldKind::Quat:
      CheckRotation(v.q, where);
      break;
    case FieldKind::Color:
      // Colours keep the general float bound even on a physics component, where `limit` is the
      // tighter of the caller's choices for numbers.
      for (float c : {v.c.r, v.c.g, v.c.b, v.c.a}) CheckWithin(c, kMaxFloatValue, where);
      break;
    default:
      break;
  }
  // Runs for every kind, so lists, structs and calls that fall to the default case above still
  // have their contents tested.
  for (const Value& e : v.elements) CheckNumbers(e, limit, where);
  for (const auto& m : v.members) CheckNumbers(m.value, limit, where + "." + (m.field ? m.field->name : "?"));
  for (const CallSpec& c : v.calls) CheckNumbers(c.arg, limit, where + " (call argument)");
}

// Every whole number is within the range its field declares (a pool's
// size, for one); a list of them shares its field's range.
void CheckRanges(const Value& v, const FieldInfo& field, const std::string& where) {
  // Both ends are allowed: with a declared range of 1..8, 1 and 8 pass while 0 and 9 fail.
  if (v.kind == FieldKind::Int && (v.i < field.minInt || v.i > field.maxInt))
    Fail(where + " holds " + std::to_string(v.i) + ", outside " + std::to_string(field.minInt) + ".." +
         std::to_string(field.maxInt));
  for (const Value& e : v.elements) CheckRanges(e, field, where);
  // A member switches to its own field's range, unlike a list element, which keeps the list's.
  for (const auto& m : v.members)
    if (m.field) CheckRanges(m.value, *m.field, where + "." + m.field->name);
}

// Components whose numbers reach the physics libraries.
bool IsPhysics(const TypeInfo& type) {
  for (const char* name : {"Rigidbody2D", "Collider2D", "Rigidbody", "Collider", "ConfigurableJoint"}) {
    const TypeInfo* base = TypeRegistry::Get().Find(name);
    if (base && type.IsA(*base)) return true;
  }
  return false;
}

void CheckTransform(const ObjectSpec& o, const std::string& where) {
  for (float c : {o.position.x, o.position.y, o.position.z})
    CheckWithin(c, kMaxPosition, where + " position");
  // The bound is on magnitude, so zero and negative scales pass.
  for (float c : {o.scale.x, o.scale.y, o.scale.z}) CheckWithin(c, kMaxScale, where + " scale");
  CheckRotation(o.rotation, where + " rotation");
}

void CheckValue(const Prototype& proto, const Value& v, const std::string& where) {
  // Kept signed so that -1, meaning no object, compares correctly. With three objects, -1 to 2 are
  // accepted.
  int n = static_cast<int>(proto.objects.size());
  if (v.objectIndex >= n || v.objectIndex < -1) Fail(where + ": reference out of range");
  if (v.componentIndex >= 0) {
    // Has to precede the lookup below, where -1 cast to size_t would become a huge index.
    if (v.objectIndex < 0) Fail(where + ": component reference without an object");
    const auto& comps = proto.objects[static_cast<size_t>(v.objectIndex)].components;
    if (static_cast<size_t>(v.componentIndex) >= comps.size())
      Fail(where + ": component reference out of range");
  }
  for (const Value& e : v.elements) CheckValue(proto, e, where);
  for (const auto& m : v.members) CheckValue(proto, m.value, where);
  for (const CallSpec& c : v.calls) {
    if (c.objectIndex >= n || c.objectIndex < -1) Fail(where + ": call target out of range");
    CheckValue(proto, c.arg, where);
  }
}
}  // namespace

void CheckPrototype(const Prototype& proto) {
  for (size_t i = 0; i < proto.objects.size(); ++i) {
    const ObjectSpec& o = proto.objects[i];
    // A parent must have a smaller index, which rules out self-parenting and cycles. As earlier
    // objects passed the same test, following parents upwards must end, so this comes before
    // DepthOf.
    if (o.parent >= static_cast<int>(i)) Fail("object " + std::to_string(i) + " comes before its parent");
    std::string where = "object " + std::to_string(i);
    if (o.layer < 0 || o.layer > 31) Fail(where + " has layer " + std::to_string(o.layer));
    CheckTransform(o, where);
    if (DepthOf(proto, static_cast<int>(i)) > kMaxObjectDepth)
      Fail(where + " nests deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    for (const ComponentSpec& c : o.components) {
      // Tested first because the limit below and the messages dereference the type.
      if (!c.type || !c.type->create) Fail(where + " has a component that cannot be made");
      double limit = IsPhysics(*c.type) ? kMaxPhysicsValue : kMaxFloatValue;
      for (const FieldSetting& s : c.settings) {
        if (!s.field) Fail("a setting without a field");
        CheckValue(proto, s.value, where + " field " + s.field->name);
        CheckNumbers(s.value, limit, where + " " + c.type->name + "." + s.field->name);
        CheckRanges(s.value, *s.field, where + " " + c.type->name + "." + s.field->name);
      }
    }
  }
  for (const auto& [id, index] : proto.ids)
    if (index < 0 || index >= static_cast<int>(proto.objects.size())) Fail("id \"" + id + "\" out of range");
}

void CheckWorldTransforms(const World& world, const char* when) {
  for (const SceneObject* object : world.Objects()) {
    if (!object) continue;
    const Transform& t = object->GetTransform();
    Vec3 p = t.LocalPosition(), s = t.LocalScale();
    Quat q = t.LocalRotation();
    for (float c : {p.x, p.y, p.z, s.x, s.y, s.z, q.x, q.y, q.z, q.w})
      if (!std::isfinite(c))
        Fail(std::string(when) + ": '" + object->Name() + "' has a transform that is not finite");
  }
}

namespace {
// Whether `path` leads to a value of `doc`. Paths are JSON pointers whose
// keys are shown as messages show them (control bytes escaped, long keys
// cut to an excerpt), so a key matches by its shown form.
bool LeadsToValue(const nlohmann::json& doc, const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  const nlohmann::json* at = &doc;
  // "/a/0" yields "a", then "0", and stops when start reaches 5, past the size of 4. The `<=` lets
  // a trailing slash yield a last empty segment, so "/a/" asks for an empty key inside "a".
  for (size_t start = 1; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string segment = path.substr(start, end - start);
    start = end + 1;
    const nlohmann::json* next = nullptr;
    if (at->is_object()) {
      // Keys are converted to their shown form, not the segment back to a key, because a cut key
      // cannot be restored. This needs a scan instead of a lookup.
      for (auto it = at->begin(); it != at->end() && !next; ++it)
        if (JsonPointerEscape(it.key()) == segment) next = &*it;
    } else if (at->is_array() && !segment.empty() && segment.size() < 10 &&
               segment.find_first_not_of("0123456789") == std::string::npos) {
      // Cannot throw: the segment is one to nine digits, so at most 999999999. An index past the
      // end leaves `next` null.
      size_t index = std::stoul(segment);
      if (index < at->size()) next = &(*at)[index];
    }
    // Also ends a path that tries to go on below a plain value such as a number or string.
    if (!next) return false;
    at = next;
  }
  return true;
}
}  // namespace

// With the default empty `file`, no error's place is looked up, since an empty file name has
// already failed. Bytes are read as unsigned so that UTF-8 bytes from 0x80 up are not taken for
// control bytes.
void CheckErrors(const AssetErrors& errors, const std::string& file, const nlohmann::json& doc) {
  for (const AssetError& e : errors) {
    if (e.file.empty()) Fail("an error names no file: " + e.Text());
    if (e.message.empty()) Fail("an error says nothing: " + e.Text());
    // One line, whatever bytes the file holds: a NUL would cut it off, a
    // newline or an escape sequence would forge another.
    for (unsigned char c : e.Text())
      if (c < 0x20 || c == 0x7f) Fail("an error holds control byte " + std::to_string(c) + ": " + e.Text());
    if (e.file != file || e.path.empty()) continue;
    if (doc.is_discarded()) Fail("an error in a file that is not JSON names a place in it: " + e.Text());
    if (!LeadsToValue(doc, e.path)) Fail("an error names a place the file does not have: " + e.Text());
  }
}

int FramesToRun() {
  // The variable is read once, so later changes to it have no effect. Text that does not start
  // with a number gives 0.
  static int frames = [] {
    const char* env = std::getenv("PF_FUZZ_FRAMES");
    return env ? std::atoi(env) : 0;
  }();
  return frames;
}

}  // namespace pf::fuzz
