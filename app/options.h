// The runner's command line (a contract: tests, benchmarks and people use it).
// Depends on: the standard library only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sl::app {

struct Options {
    bool headless = false;
    std::string scene;          // --scene NAME
    std::optional<int> level;   // --level N
    std::string script;         // --script FILE
    std::string report;         // --report FILE
    std::optional<int> describe;
    bool autoplay = false;
    bool bench = false;         // with --autoplay: virtual seconds simulated per wall second, per level
    std::string levels;         // --levels A-B
    std::string screenshot;     // --screenshot FILE
    double at = 0;              // --at SECONDS
    double seconds = 0;         // --seconds: run the scene this long headless, then stop
    std::string dataDir;        // --data-dir DIR
    std::string levelsDir;      // --levels-dir DIR
    std::string assetsDir;      // --assets-dir DIR
    uint64_t seed = 1;
    int frames = 0;             // --frames N: in the window, quit after N frames (0: when closed)
};

struct ParseResult {
    std::optional<Options> options;  // empty: exit with `exitCode` (help, version or an error)
    int exitCode = 0;
};

ParseResult parseOptions(int argc, char** argv);

// $XDG_DATA_HOME/sightline, else ~/.local/share/sightline, else ./sightline-data.
std::string defaultDataDir();

}  // namespace sl::app
