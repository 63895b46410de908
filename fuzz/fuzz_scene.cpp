// Scene and template files: compile any text, and copy what compiles into a
// fresh world. A text with a "root" object is compiled as a template, any
// other as a scene.
//
// Checked: no crash or sanitizer report; a failed compile reports at least
// one error, each naming the file on one line free of control bytes, and
// one that names a place in the text names a place the text has; a
// successful one reports none, keeps every promise of a prototype, holds
// every transform and number within the loader's bounds, and loads; every
// object keeps a finite transform once loaded and after the frames run.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/prototype_compiler.h"
#include "fuzz_world.h"

using namespace pf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AssetDatabase& db = fuzz::Assets();
  std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  bool isTemplate = !doc.is_discarded() && doc.is_object() && doc.contains("root");

  fuzz::FuzzEngine engine;
  World& world = engine.GetWorld();
  AssetErrors errors;
  if (isTemplate) {
    Prototype proto;
    PrototypeCompiler compiler(db, "<fuzz template>", errors);
    bool ok = compiler.CompileTemplate(doc, proto);
    fuzz::CheckErrors(errors, "<fuzz template>", doc);
    if (ok != errors.empty()) fuzz::Fail("template compile result and errors disagree");
    if (!ok) return 0;
    fuzz::CheckPrototype(proto);
    if (proto.objects.empty()) fuzz::Fail("a template compiled to no object");
    std::vector<SceneObject*> roots = InstantiatePrototype(proto, world);
    if (roots.size() != 1) fuzz::Fail("a template copy has " + std::to_string(roots.size()) + " roots");
  } else {
    const Prototype* proto = db.CompileSceneText("Fuzz", text, errors);
    fuzz::CheckErrors(errors, "<Fuzz>", doc);
    if ((proto != nullptr) != errors.empty()) fuzz::Fail("scene compile result and errors disagree");
    if (!proto) return 0;
    fuzz::CheckPrototype(*proto);
    if (!world.LoadSceneNow("Fuzz")) fuzz::Fail("a compiled scene did not load");
  }
  fuzz::CheckWorldTransforms(world, "after loading");
  if (int frames = fuzz::FramesToRun(); frames > 0) {
    engine.GetEngine().RunFrames(frames);
    fuzz::CheckWorldTransforms(world, "after the frames");
  }
  return 0;
}
