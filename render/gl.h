// The renderer's one include of the OpenGL API (through libepoxy, which resolves entry points for desktop GL
// and GLES alike; in the browser, emscripten's GLES 3 headers over WebGL 2). Only render/ sources include
// this; public render headers stay free of GL.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
