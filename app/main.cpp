// The sightline executable: the window, the headless runner and the autoplay player share one entry.
#include <cstdio>
#include <iostream>

#include "app/headless_runner.h"
#include "app/options.h"

int main(int argc, char** argv) {
    sl::app::ParseResult parsed = sl::app::parseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const sl::app::Options& options = *parsed.options;
    if (options.headless) return sl::app::runHeadless(options);
    // The window comes with the renderer; until then say what works and show the options.
    std::cout << "The game window is not available in this build yet; headless runs work.\n\n";
    char name[] = "sightline";
    char help[] = "--help";
    char* helpArgv[] = {name, help, nullptr};
    return sl::app::parseOptions(2, helpArgv).exitCode;
}
