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
    bool bakeNavigation = false;  // --bake-navigation: write each scene's navigation mesh into the assets
    bool bakePoseReach = false;   // --bake-pose-reach: write each model's reach boxes into the assets
    std::string levels;         // --levels A-B
    std::string screenshot;     // --screenshot FILE
    double at = 0;              // --at SECONDS
    double seconds = 0;         // --seconds: run the scene this long headless, then stop
    std::string dataDir;        // --data-dir DIR
    std::string levelsDir;      // --levels-dir DIR
    std::string assetsDir;      // --assets-dir DIR
    std::string services;       // --services FILE: the simulated services' settings
    uint64_t seed = 1;
    int width = 1280;           // --size WxH: the window's and the screenshot's size (headless runs keep 1280x720)
    int height = 720;
    int frames = 0;             // --frames N: in the window, quit after N frames (0: when closed)
};

// "WxH" with both from 16 to 16384 pixels; false for anything else (the sizes are then left alone).
inline bool parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& digits, int& out) {
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(digits);
        return out >= 16 && out <= 16384;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}


struct ParseResult {
    std::optional<Options> options;  // empty: exit with `exitCode` (help, version or an error)
    int exitCode = 0;
};

ParseResult parseOptions(int argc, char** argv);

// $XDG_DATA_HOME/sightline, else ~/.local/share/sightline, else ./sightline-data.
std::string defaultDataDir();

}  // namespace sl::app
