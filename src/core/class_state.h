#pragma once
// State that outlives a world: the game's class-level flags (the hub's
// paused flag, the pool's instance, class-level event channels) and the
// engine's own (the time scale, the logger's switch and error lines, the
// project settings, the services' analytics flag, running tweens). A class
// with such state gives it one reset entry point and registers it next to
// the state's definition:
//
//   bool UIManager::s_IsPaused = false;
//   void UIManager::ResetClassState() { s_IsPaused = false; ... }
//   PF_REGISTER_CLASS_STATE(UIManager)
//
// State that belongs to no class (the logger's) registers a function the
// same way: PF_REGISTER_STATE_RESET(Logging, &ResetLogging).
//
// ResetAllClassState() puts every registered class back as a fresh run
// finds it. The game itself runs one world per process and never calls it;
// a host that builds world after world in one process (the tests) calls it
// between them.

#include <string_view>
#include <vector>

namespace pf {

struct ClassStateReset {
  const char* className;
  void (*reset)();
};

// Adds a reset; false when the class is registered already (the first stays).
bool RegisterClassStateReset(const char* className, void (*reset)());
const std::vector<ClassStateReset>& ClassStateResets();
// The reset of that class, or nullptr.
const ClassStateReset* FindClassStateReset(std::string_view className);
void ResetAllClassState();

}  // namespace pf

#define PF_REGISTER_CLASS_STATE(Type)                               \
  namespace {                                                       \
  [[maybe_unused]] const bool pf_class_state_##Type =               \
      ::pf::RegisterClassStateReset(#Type, &Type::ResetClassState); \
  }

#define PF_REGISTER_STATE_RESET(Name, function)                                                       \
  namespace {                                                                                         \
  [[maybe_unused]] const bool pf_state_reset_##Name = ::pf::RegisterClassStateReset(#Name, function); \
  }
