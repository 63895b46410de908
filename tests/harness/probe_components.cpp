/*
 * Keeps the journal that the probes' hooks write to, and registers both component classes with the
 * fields and methods that are reached by name.
 */
#include "harness/probe_components.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"

namespace pf::test {

std::vector<std::string>& Journal() {
  // One list for the whole process: entries stay until a caller clears them through the returned
  // reference.
  static std::vector<std::string> j;
  return j;
}

void Probe::Note(const char* hook) {
  // With the label "A", OnStart writes "A.OnStart".
  Journal().push_back((label.empty() ? Owner().Name() : label) + "." + hook);
}

PF_REGISTER_COMPONENT(Probe, Component) {
  PF_FIELD(label);
  PF_FIELD(logUpdates);
}

PF_REGISTER_COMPONENT(RefHolder, Component) {
  PF_FIELD(flag);
  PF_FIELD(count);
  PF_FIELD(speed);
  PF_FIELD(label);
  PF_ENUM(mode, "Off", "Slow", "Fast");
  PF_FIELD(offset);
  PF_FIELD(target);
  PF_FIELD(tint);
  PF_FIELD(mask);
  PF_FIELD(other);
  PF_FIELD(probe);
  PF_FIELD(list);
  PF_FIELD(numbers);
  PF_FIELD(prefab);
  PF_FIELD(onFire);
  PF_METHOD(Receive);
  PF_METHOD(Ping);
}

}  // namespace pf::test
