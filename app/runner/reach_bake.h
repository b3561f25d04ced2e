// Bakes the reach boxes of every shipped model that has clips into the file beside it
// (<assets>/models/<name>.reach), which loading the model then reads instead of working them out in play.
// Depends on: the standard library only.
#pragma once

#include <ostream>

namespace sl::app {

// Writes every file and says so on `out`; the exit code: 0 when all were written, 1 otherwise.
int bakeReachFiles(std::ostream& out);

}  // namespace sl::app
