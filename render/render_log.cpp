// renderLog: the engine's log, as a warning, so tests can capture it.
#include "render/render_log.h"

#include <string>

#include "engine/core/log.h"

namespace sl {

void renderLog(std::string_view line) { Log::warning("render: " + std::string(line)); }

}  // namespace sl
