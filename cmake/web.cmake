# The browser build (emscripten), configured by scripts/web. The libraries
# come from PF_WEB_PREFIX, where scripts/web installs what it built from
# Debian's source packages; the targets below carry the names the desktop
# build finds with find_package/pkg-config, so src/ links the same names.
if(NOT PF_WEB_PREFIX OR NOT EXISTS "${PF_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "PF_WEB_PREFIX must name the libraries scripts/web built")
endif()
set(PF_WEB_PREFIX "${PF_WEB_PREFIX}" CACHE PATH "The browser build's libraries")

# Exceptions carry missing references and bad files to the engine's error
# boundary, as on the desktop. emscripten's C++ library has coroutines only
# in their experimental form (core/task/coroutine.h), which its compiler
# warns about.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(pf_web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(dirs)
  foreach(d ${arg_INCLUDES})
    list(APPEND dirs ${PF_WEB_PREFIX}/include${d})
  endforeach()
  set(libs)
  foreach(l ${arg_LIBS})
    list(APPEND libs ${PF_WEB_PREFIX}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${dirs}" INTERFACE_LINK_LIBRARIES
                                                                                   "${libs}")
endfunction()

pf_web_library(SDL2::SDL2 INCLUDES /SDL2 LIBS SDL2)
pf_web_library(SDL2_mixer::SDL2_mixer INCLUDES /SDL2 LIBS SDL2_mixer SDL2)
pf_web_library(box2d::box2d INCLUDES / LIBS box2d)
pf_web_library(SQLite::SQLite3 INCLUDES / LIBS sqlite3)
pf_web_library(PkgConfig::BULLET INCLUDES /bullet LIBS BulletDynamics BulletCollision LinearMath)
pf_web_library(nlohmann_json::nlohmann_json INCLUDES /)
pf_web_library(CLI11::CLI11 INCLUDES /)
pf_web_library(PkgConfig::STB INCLUDES /)
# The GL header is emscripten's own (GLES3/gl3.h); no loader, no EGL.
pf_web_library(PkgConfig::EPOXY)
pf_web_library(OpenGL::EGL)

# Component types register themselves from their own files, so the game's
# libraries are linked whole (CMake knows no such flag for emscripten's
# linker, which takes GNU ld's).
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
