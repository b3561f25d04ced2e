// The sightline executable: the window, the headless runner and the autoplay player share one entry.
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/screenshot_run.h"
#include "app/window_app.h"

int main(int argc, char** argv) {
    sl::app::ParseResult parsed = sl::app::parseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const sl::app::Options& options = *parsed.options;
    if (options.headless) return sl::app::runHeadless(options);
    // The windowed side: a picture rendered offscreen, or the game in a window (which says what to run
    // instead when there is no display).
    if (!options.screenshot.empty()) return sl::app::runScreenshot(options);
    return sl::app::runWindow(options);
}
