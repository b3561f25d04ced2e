// Headless runs: a world stepped in frames of 1/60 s of virtual time on a 1280x720 screen, with no window,
// no GL and no sound device.
// Depends on: options.h.
#pragma once

#include "app/options.h"

namespace sl::app {

// Returns the process exit code: 0 the run went through, 2 bad input, 1 an internal error.
int runHeadless(const Options& options);

}  // namespace sl::app
