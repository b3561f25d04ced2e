// The desktop side of the window loop's platform seam (see platform_loop.h).
#include "app/platform_loop.h"

namespace sl::app::platform {

bool threadsAvailable() { return true; }
bool loopIsPaced() { return false; }

void runFrames(std::function<bool()> frame) {
    while (frame()) {
    }
}

void afterFrame() {}
void useSystemOpener() {}  // AddressOpener starts xdg-open itself
void attachWorld(World*) {}
bool frameIsShown() { return true; }
double frameSeconds(double elapsedSeconds) { return elapsedSeconds; }

}  // namespace sl::app::platform
