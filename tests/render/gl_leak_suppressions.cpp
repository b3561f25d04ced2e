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

// The leak checker scans each thread's thread-local blocks for pointers. A block of a library loaded later
// (llvmpipe's LLVM has a 24-byte one) comes from malloc, and this toolchain's checker works out its size by
// guessing: a block that starts 16 bytes past a 4 KiB page is taken for one with a glibc header before it,
// and the 16 bytes there, in fact the address checker's own chunk header, are read as its start and size.
// Where the heap puts that block depends on every allocation before it (the build, the command line, which
// shaders are already cached), so about one such setting in 256 puts it there, every time; the exit-time
// scan then walks a wild range and its thread tracer dies with signal 11. Not tracking those blocks keeps the scan
// sound: they hold only the GL libraries' own pointers, and our own thread_locals live in the static TLS
// block, which is still scanned. A missed root can only add a report, never hide one.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libgbm.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n";
}
