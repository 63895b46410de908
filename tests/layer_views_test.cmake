# The build refuses an include outside the table of edges: a planted file is
# compiled (syntax only) against a view of the tree, and an include of a
# folder the view does not hold must fail in the compiler, naming the header.
# First on a small planted tree with its own table (the views made by the
# same functions as the build's, cmake/layer_edges.cmake), then against the
# build's own views of src/.
#
# Run as: cmake -DCXX=<compiler> -DVIEWS=<the build's layer_views> -DWORK=<scratch folder> -P layer_views_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/layer_edges.cmake)
foreach(arg CXX VIEWS WORK)
  if(NOT ${arg})
    message(FATAL_ERROR "layer_views_test.cmake: give -D${arg}=")
  endif()
endforeach()

set(failures "")

# expect_compile(<view> <include> <ok|refused> <case>)
function(expect_compile view include expected name)
  if(NOT IS_DIRECTORY ${view}/core)
    string(APPEND failures "FAIL ${name}: ${view} is no view of the tree (no core in it)\n")
    set(failures "${failures}" PARENT_SCOPE)
    return()
  endif()
  string(MAKE_C_IDENTIFIER "${name}" stem)
  set(source ${WORK}/${stem}.cpp)
  file(WRITE ${source} "#include \"${include}\"\n")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I ${view} ${source} RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "ok" AND NOT code EQUAL 0)
    string(APPEND failures "FAIL ${name}: the compiler refused an allowed include:\n${out}\n")
  elseif(expected STREQUAL "refused" AND code EQUAL 0)
    string(APPEND failures "FAIL ${name}: \"${include}\" compiled against ${view}\n")
  elseif(expected STREQUAL "refused" AND NOT out MATCHES "${include}: No such file|'${include}' file not found")
    string(APPEND failures "FAIL ${name}: refused, but not for a missing ${include}:\n${out}\n")
  else()
    message(STATUS "ok   ${name}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The planted tree: a -> b (a's .cpp files include b), b -> c from a header
# of b, c -> d from c's .cpp files only.
file(REMOVE_RECURSE ${WORK})
set(src ${WORK}/src)
file(WRITE ${src}/core/base.h "#pragma once\nstruct Base {};\n")
file(WRITE ${src}/a/a.h "#pragma once\n#include \"core/base.h\"\n")
file(WRITE ${src}/b/b.h "#pragma once\n#include \"c/c.h\"\nstruct B : C {};\n")
file(WRITE ${src}/c/c.h "#pragma once\n#include \"core/base.h\"\nstruct C : Base {};\n")
file(WRITE ${src}/d/d.h "#pragma once\nstruct D {};\n")
file(WRITE ${WORK}/table.md "<!-- layer-edges -->
| From | May include | By | Why |
|---|---|---|---|
| a | b | cpp | a uses b |
| b | c | header | b's type derives from c's |
| c | d | cpp | c calls d |
<!-- end of layer-edges -->
")

function(make_views table)
  pf_read_layer_edges(${table} rows errors)
  foreach(folder a b c d)
    pf_layer_view_folders(${folder} "${rows}" visible)
    pf_make_layer_view(${WORK}/views/${folder} ${src} ${visible})
  endforeach()
endfunction()
make_views(${WORK}/table.md)

expect_compile(${WORK}/views/a "b/b.h" ok "a includes b, whose header drags c")
expect_compile(${WORK}/views/a "d/d.h" refused "a reaches d, which c includes from its .cpp files only")
expect_compile(${WORK}/views/b "a/a.h" refused "b includes a against the table")
expect_compile(${WORK}/views/c "d/d.h" ok "c includes d")
expect_compile(${WORK}/views/d "core/base.h" ok "every folder sees the core")

# b's header stops including c: its row says cpp, and a's view loses c again.
file(READ ${WORK}/table.md table)
string(REPLACE "| b | c | header |" "| b | c | cpp |" table "${table}")
file(WRITE ${WORK}/table.md "${table}")
make_views(${WORK}/table.md)
expect_compile(${WORK}/views/a "c/c.h" refused "a made again without the header row keeps no link to c")

# The build's own views of src/.
expect_compile(${VIEWS}/shooter "board/end_level_presenter.h" ok "shooter includes a board header that drags flow")
expect_compile(${VIEWS}/shooter "hud/tween_ui.h" refused "shooter includes hud against the table")
expect_compile(${VIEWS}/flow "board/collector.h" refused "flow includes board back")
expect_compile(${VIEWS}/services "flow/ui_manager.h" refused "services includes flow against the table")
expect_compile(${VIEWS}/engine "flow/ui_manager.h" refused "the engine includes a game folder")
expect_compile(${VIEWS}/core "engine/physics2d/box2d_memory.h" refused "the core includes the engine")

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
