// The renderer's one include of the OpenGL API (through libepoxy, which resolves entry points for desktop GL
// and GLES alike). Only render/ sources include this; public render headers stay free of GL.
#pragma once

#include <epoxy/gl.h>
