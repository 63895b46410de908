#pragma once
// Keeps its scene object alive across scene loads, and removes a second copy
// of that object: when it is created while an earlier active object carries
// the counted tag, its own object is destroyed at the end of the frame.

#include <string>

#include "core/object/component.h"

namespace pf {

class World;

class DontDestroy : public Component {
  PF_COMPONENT(DontDestroy)
 public:
  std::string tag;  // the tag whose scene objects are counted

  void OnCreate() override;

 private:
  // Active objects with the counted tag made no later than this one.
  int CountUpToSelf(const World& world) const;
};

}  // namespace pf
