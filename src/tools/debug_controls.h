#pragma once
// Small developer aids a scene may carry.
//   ResetGame        "R" reloads the active scene: by its build index, or by
//                    name for a scene outside the build list.
//   DebugButton      every frame, logs the name of the 2D body below the
//                    pointer: the pointer goes into the world through the
//                    main camera (onto the board plane z = 0), and a ray
//                    from there straight down finds the body. With a text
//                    in c_ProbeText it also shows it on screen ("Probe: "
//                    and the name, or "Probe: nothing"), since the game's
//                    log is off after the first moments of a run.
//   TestCompression  does nothing.
//   GameData         a designer's record of two template references, read by
//                    nothing.

#include "core/fields/field_types.h"
#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

template <class S>
class StructBuilder;
class Text;

class ResetGame : public Component {
  PF_COMPONENT(ResetGame)
 public:
  void Update() override;
  void ResetScene();
};

class DebugButton : public Component {
  PF_COMPONENT(DebugButton)
 public:
  Ref<Text> c_ProbeText;  // configurable, may be empty: where the probe shows what it hits

  void OnStart() override {}
  void Update() override;
  void OnPointerEnter() {}

  // Where the probe ray starts for a pointer at `screen` pixels: the point of
  // the board plane under it as the main camera sees it, or the pixel values
  // themselves when there is no camera.
  static Vec2 ProbeOrigin(Vec2 screen);
};

class TestCompression : public Component {
  PF_COMPONENT(TestCompression)
 public:
  void OnStart() override {}
  void Update() override {}
};

struct GameData {
  static constexpr const char* kStructName = "GameData";
  static void DescribeFields(StructBuilder<GameData>& b);
  TemplateRef CopyFrom;
  TemplateRef CopyTo;
};

}  // namespace pf
