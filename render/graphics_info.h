// What kind of GL context the window made: desktop GL 3.3 core or OpenGL ES 3.0, and who draws.
// Depends on: the standard library only.
#pragma once

#include <string>

namespace sl {

struct GraphicsInfo {
    bool gles = false;  // true: shaders get the "300 es" prologue
    int major = 0;
    int minor = 0;
    std::string version;   // the driver's version string
    std::string renderer;  // e.g. a software rasteriser's name
};

}  // namespace sl
