// Scene, template and animation controller files: compile any text, and
// copy what compiles into a fresh world. A text with a "root" object is
// compiled as a template, one with "clips" or "states" as an animation
// controller (played by an Animator on an object with the children its
// tracks name, every trigger pulled in turn), any other as a scene.
//
// Checked: no crash or sanitizer report; a failed compile reports at least
// one error, each naming the file on one line free of control bytes, and
// one that names a place in the text names a place the text has; a
// successful one reports none, keeps every promise of a prototype, holds
// every transform and number within the loader's bounds, and loads; every
// object keeps a finite transform once loaded and after the frames run. A
// controller that compiles holds only times, offsets, angles, speeds and
// blends within the animation bounds, and states, clips and transitions that
// name each other.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/object/transform.h"
#include "core/render/animator.h"
#include "engine/assets/animation_compiler.h"
#include "engine/assets/prototype_compiler.h"
#include "fuzz_world.h"

using namespace pf;

namespace {

void CheckTime(double t, const char* what) {
  if (!(t >= 0 && t <= 3600))
    fuzz::Fail(std::string("a compiled controller holds a ") + what + " of " + std::to_string(t));
}

void CheckController(const AnimationController& c) {
  if (c.states.empty() || c.clips.empty()) fuzz::Fail("a compiled controller has no state or no clip");
  if (c.defaultState < 0 || static_cast<size_t>(c.defaultState) >= c.states.size())
    fuzz::Fail("the default state is not a state");
  for (const AnimationClip& clip : c.clips) {
    if (!(clip.length > 0)) fuzz::Fail("a clip lasts no time");
    CheckTime(clip.length, "clip length");
    for (const AnimationTrack& t : clip.tracks) {
      if (t.slot < 0 || static_cast<size_t>(t.slot) >= c.paths.size())
        fuzz::Fail("a track's slot is not a path");
      float last = -1;
      for (const auto& k : t.position) {
        CheckTime(k.time, "key time");
        if (!(k.time > last)) fuzz::Fail("position key times do not rise");
        last = k.time;
        for (float v : {k.offset.x, k.offset.y, k.offset.z})
          if (!(std::fabs(v) <= kMaxPosition)) fuzz::Fail("a position key beyond the bounds");
      }
      last = -1;
      for (const auto& k : t.rotation) {
        CheckTime(k.time, "key time");
        if (!(k.time > last)) fuzz::Fail("rotation key times do not rise");
        last = k.time;
        for (float v : {k.offset.x, k.offset.y, k.offset.z, k.offset.w})
          if (!std::isfinite(v)) fuzz::Fail("a rotation key is not finite");
      }
    }
  }
  for (const AnimationState& s : c.states) {
    if (s.clip < 0 || static_cast<size_t>(s.clip) >= c.clips.size())
      fuzz::Fail("a state's clip is not a clip");
    if (s.exitState < 0 || static_cast<size_t>(s.exitState) >= c.states.size())
      fuzz::Fail("a state's exit is not a state");
    if (!(s.speed > 0 && s.speed <= 1000)) fuzz::Fail("a state's speed out of bounds");
    CheckTime(s.exitBlend, "exit blend");
  }
  for (const AnimationTransition& t : c.transitions) {
    if (t.to < 0 || static_cast<size_t>(t.to) >= c.states.size()) fuzz::Fail("a transition goes to no state");
    if (t.from >= 0 && static_cast<size_t>(t.from) >= c.states.size())
      fuzz::Fail("a transition comes from no state");
    CheckTime(t.blend, "blend");
  }
}

// An object with the children the controller's tracks name, and an Animator
// playing it: every trigger in turn, a few frames each.
void PlayController(fuzz::FuzzEngine& engine, const AnimationController& c) {
  World& world = engine.GetWorld();
  SceneObject& root = *world.CreateObject("Animated");
  for (const std::string& path : c.paths) {
    SceneObject* at = &root;
    size_t begin = 0;
    while (!path.empty() && begin <= path.size()) {
      size_t end = path.find('/', begin);
      std::string name = path.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
      SceneObject* child = nullptr;
      for (Transform* t : at->GetTransform().Children())
        if (t->Owner().Name() == name) child = &t->Owner();
      at = child ? child : world.CreateObject(name, at);
      if (end == std::string::npos) break;
      begin = end + 1;
    }
  }
  // Set before its first frame, which is when an animator binds its tracks.
  Animator& animator = *root.AddComponent<Animator>();
  animator.controller.name = "Fuzz";
  animator.controller.controller = &c;
  engine.GetEngine().RunFrames(2);
  for (const AnimationTransition& t : c.transitions) {
    animator.SetTrigger(t.trigger);
    engine.GetEngine().RunFrames(3);
  }
  fuzz::CheckWorldTransforms(world, "after playing the controller");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AssetDatabase& db = fuzz::Assets();
  std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  bool isTemplate = !doc.is_discarded() && doc.is_object() && doc.contains("root");
  bool isAnimation =
      !doc.is_discarded() && doc.is_object() && (doc.contains("clips") || doc.contains("states"));

  fuzz::FuzzEngine engine;
  World& world = engine.GetWorld();
  AssetErrors errors;
  if (isAnimation) {
    AnimationController controller;
    bool ok = CompileAnimationController(doc, "<fuzz animation>", controller, errors);
    fuzz::CheckErrors(errors, "<fuzz animation>", doc);
    if (ok != errors.empty()) fuzz::Fail("animation compile result and errors disagree");
    if (!ok) return 0;
    CheckController(controller);
    PlayController(engine, controller);
    return 0;
  }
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
