# PF_FIELD_RANGE on a field that cannot have a range (a string, an enum, a
# reference, a bool) or an int field given limits that are not whole numbers
# must stop the build, not be dropped: a planted component declares each
# (syntax only), and each must fail with the range's own message, while the
# same component with its int and float ranges alone compiles cleanly.
#
# Run as: cmake -DCXX=<compiler> -DSRC=<the tree's src> -DWORK=<scratch folder> -P field_range_kinds_test.cmake
cmake_minimum_required(VERSION 3.25)
foreach(arg CXX SRC WORK)
  if(NOT ${arg})
    message(FATAL_ERROR "field_range_kinds_test.cmake: give -D${arg}=")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
set(source ${WORK}/ranged.cpp)
file(WRITE ${source} [==[
#include <string>
#include <vector>

#include "core/fields/type_builder.h"

namespace pf {
enum class Mode : int32_t { a, b };
PF_ENUM_NAMES(Mode, "a", "b")

class Ranged : public Component {
  PF_COMPONENT(Ranged)
 public:
  int i = 0;
  float f = 0;
  std::vector<int> is;
  std::vector<float> fs;
  std::string s;
  Mode m = Mode::a;
  Ref<SceneObject> r;
  bool b = false;
};

PF_REGISTER_COMPONENT(Ranged, Component) {
  PF_FIELD_RANGE(i, 1, 12);
  PF_FIELD_RANGE(f, 0, 0.5);
  PF_FIELD_RANGE(is, 0, 3);
  PF_FIELD_RANGE(fs, -1.5f, 1.5f);
#ifdef PF_REFUSED
  PF_FIELD_RANGE(s, 0, 1);
  PF_FIELD_RANGE(m, 0, 1);
  PF_FIELD_RANGE(r, 0, 1);
  PF_FIELD_RANGE(b, 0, 1);
  PF_FIELD_RANGE(i, 0.5, 2);
#endif
}
}  // namespace pf
]==])

set(failures "")
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I ${SRC} ${source}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  string(APPEND failures "FAIL the int and float ranges do not compile:\n${out}\n")
endif()

execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -DPF_REFUSED -I ${SRC} ${source}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
# expect_refusals(<message> <count>)
function(expect_refusals message count)
  string(REGEX MATCHALL "static assertion failed[^\n]*${message}" found "${out}")
  list(LENGTH found n)
  if(NOT n EQUAL count)
    string(APPEND failures "FAIL ${count} refusals \"${message}\" expected, ${n} found\n")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()
if(code EQUAL 0)
  string(APPEND failures "FAIL ranges on a string, an enum, a reference and a bool compiled\n")
else()
  expect_refusals("PF_FIELD_RANGE takes an int or float field" 4)
  expect_refusals("an int field's limits are whole numbers" 1)
endif()

if(failures)
  message(FATAL_ERROR "${failures}\ncompiler output:\n${out}")
endif()
message(STATUS "ok   ranges compile on int and float fields only")
