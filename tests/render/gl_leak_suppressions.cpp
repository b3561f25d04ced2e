// Under the leak checker: Mesa's GL drivers keep a few hundred bytes until the process ends, and SDL unloads
// them on shutdown, which hides their names from the report. Pinning the driver libraries in memory keeps
// the names, and the suppressions below then skip exactly those allocations; leaks in our own code are
// still reported.
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct PinGlDrivers {
    PinGlDrivers() {
        for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libgbm.so.1",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        }
    }
} pinGlDrivers;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libgbm.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n";
}
