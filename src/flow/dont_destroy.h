#pragma once
// Keeps its scene object alive across scene loads, and removes a second copy
// of that object: when it is created while another active object carries the
// counted tag, its own object is destroyed at the end of the frame.

#include <string>

#include "core/object/component.h"

namespace pf {

class DontDestroy : public Component {
  PF_COMPONENT(DontDestroy)
 public:
  std::string tag;  // the tag whose scene objects are counted

  void OnCreate() override;
};

}  // namespace pf
