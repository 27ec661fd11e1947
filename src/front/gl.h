// The OpenGL entry points the renderer uses. On the desktop they come from libepoxy (OpenGL 3.3
// core); in a browser build from the WebGL 2 headers (OpenGL ES 3.0). The renderer keeps to what
// both offer: no fixed-function calls, no geometry shaders, shaders written in the common
// subset of GLSL 330 and GLSL ES 300 with the version line chosen here.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define DUORUN_GLSL_VERSION "#version 300 es\nprecision highp float;\n"
#else
#include <epoxy/gl.h>
#define DUORUN_GLSL_VERSION "#version 330 core\n"
#endif
