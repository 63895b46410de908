#pragma once
// What the loader fuzz targets share: the real assets folder (its project
// settings and templates), a fresh headless engine per input, and checks
// that abort (so libFuzzer records the input) when a loader breaks a rule.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/prototype.h"
#include "engine/runtime/engine.h"

namespace pf::fuzz {

// Once per process: quiet logging, the shipped assets, project.json loaded.
AssetDatabase& Assets();

// A headless engine with the scripted-input, physics and UI systems, the
// assets database installed as its scene builder.
class FuzzEngine {
 public:
  FuzzEngine();
  ~FuzzEngine();
  World& GetWorld() { return m_Engine->GetWorld(); }
  Engine& GetEngine() { return *m_Engine; }

 private:
  std::unique_ptr<Engine> m_Engine;
};

// Aborts with a message: the fuzzer keeps the input that led here.
[[noreturn]] void Fail(const std::string& what);

// The invariants a compiled prototype promises (see prototype.h), and the
// loader's bounds: every transform and number within them, no object nested
// deeper than allowed.
void CheckPrototype(const Prototype& proto);

// Every object of the world has a finite local position, rotation and scale
// (`when`: the moment checked, for the message).
void CheckWorldTransforms(const World& world, const char* when);

// Every error names a file, says what is wrong on one line with no control
// byte; one in `file` (whose
// parsed text is `doc`) that names a place names one `doc` has.
void CheckErrors(const AssetErrors& errors, const std::string& file = "", const nlohmann::json& doc = {});

// Frames to run after loading (PF_FUZZ_FRAMES, default 0): the load itself
// runs create and enable; frames also reach the game's own handlers.
int FramesToRun();

}  // namespace pf::fuzz
