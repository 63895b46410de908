#include "fuzz_world.h"

#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "core/project.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/system_factories.h"

namespace pf::fuzz {

AssetDatabase& Assets() {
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

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

namespace {
void CheckValue(const Prototype& proto, const Value& v, const std::string& where) {
  int n = static_cast<int>(proto.objects.size());
  if (v.objectIndex >= n || v.objectIndex < -1) Fail(where + ": reference out of range");
  if (v.componentIndex >= 0) {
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
    if (o.parent >= static_cast<int>(i)) Fail("object " + std::to_string(i) + " comes before its parent");
    if (o.layer < 0 || o.layer > 31)
      Fail("object " + std::to_string(i) + " has layer " + std::to_string(o.layer));
    for (const ComponentSpec& c : o.components) {
      if (!c.type || !c.type->create)
        Fail("object " + std::to_string(i) + " has a component that cannot be made");
      for (const FieldSetting& s : c.settings) {
        if (!s.field) Fail("a setting without a field");
        CheckValue(proto, s.value, "object " + std::to_string(i) + " field " + s.field->name);
      }
    }
  }
  for (const auto& [id, index] : proto.ids)
    if (index < 0 || index >= static_cast<int>(proto.objects.size())) Fail("id \"" + id + "\" out of range");
}

void CheckErrors(const AssetErrors& errors) {
  for (const AssetError& e : errors) {
    if (e.file.empty()) Fail("an error names no file: " + e.Text());
    if (e.message.empty()) Fail("an error says nothing: " + e.Text());
  }
}

int FramesToRun() {
  static int frames = [] {
    const char* env = std::getenv("PF_FUZZ_FRAMES");
    return env ? std::atoi(env) : 0;
  }();
  return frames;
}

}  // namespace pf::fuzz
