#pragma once
// Names of an enumeration's values, declared once next to the enumeration, so
// that scene files write fields and operation arguments of that type by name
// and the loader checks the name against this list:
//
//   enum class EmotionState : int32_t { normal, help, hot };
//   PF_ENUM_NAMES(EmotionState, "normal", "help", "hot");
//
// The names are in value order (name i is value i). The declaration sits at
// namespace scope in the enumeration's namespace (argument-dependent look-up
// finds it from anywhere).

#include <concepts>
#include <string>
#include <vector>

namespace pf {

struct EnumNames {
  std::string type;
  std::vector<std::string> names;
};

template <class E>
concept NamedEnum = requires(E* e) {
  { PfEnumNames(e) } -> std::same_as<const EnumNames&>;
};

template <NamedEnum E>
const EnumNames& EnumNamesOf() {
  return PfEnumNames(static_cast<E*>(nullptr));
}

}  // namespace pf

#define PF_ENUM_NAMES(Enum, ...)                                      \
  [[maybe_unused]] inline const ::pf::EnumNames& PfEnumNames(Enum*) { \
    static const ::pf::EnumNames names{#Enum, {__VA_ARGS__}};         \
    return names;                                                     \
  }
