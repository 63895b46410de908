/*
 * Collects one reset function per class name and runs them in registration order.
 */
#include "core/class_state.h"

namespace pf {

namespace {
std::vector<ClassStateReset>& Resets() {
  // Local to the function, so it exists before the first registration during static
  // initialisation.
  static std::vector<ClassStateReset> resets;
  return resets;
}
}  // namespace

bool RegisterClassStateReset(const char* className, void (*reset)()) {
  if (FindClassStateReset(className)) return false;
  // Stores the className pointer itself, so the text must outlive the list; the macro passes a
  // literal.
  Resets().push_back({className, reset});
  return true;
}

const std::vector<ClassStateReset>& ClassStateResets() { return Resets(); }

const ClassStateReset* FindClassStateReset(std::string_view className) {
  for (const ClassStateReset& r : Resets())
    if (className == r.className) return &r;
  return nullptr;
}

void ResetAllClassState() {
  for (const ClassStateReset& r : Resets()) r.reset();
}

}  // namespace pf
