#pragma once
// The one place that says which OpenGL the renderer speaks. On the desktop
// it is OpenGL 3.3 core through libepoxy; in the browser it is OpenGL ES 3.0
// (WebGL 2). Every call the renderer makes exists in both, and the shaders
// are written in the common part of GLSL 3.30 and GLSL ES 3.00: each is
// compiled behind the header below, which gives its version line (and, for
// ES, the precision the desktop takes for granted).

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace pf {

#if defined(__EMSCRIPTEN__)
inline constexpr const char* kShaderHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

}  // namespace pf
