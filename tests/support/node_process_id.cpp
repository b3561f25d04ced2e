// Under node every process of the browser build reports process id 42, so tests that name their temporary
// folders after the process id would share them when ctest runs them side by side. In the test binaries of
// that build the id is node's own.
#include <emscripten.h>
#include <sys/types.h>

EM_JS(int, sightlineNodeProcessId, (), {
    return (typeof process !== 'undefined' && process.pid) ? process.pid : 42;
});

extern "C" pid_t getpid(void) { return static_cast<pid_t>(sightlineNodeProcessId()); }
