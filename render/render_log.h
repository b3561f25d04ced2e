// Where the renderer reports problems (a missing image): one line each, through the engine's log.
// Internal to render/.
#pragma once

#include <string_view>

namespace sl {

void renderLog(std::string_view line);

}  // namespace sl
