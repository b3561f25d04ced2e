/*
 * Turns the command line into an Options value, or into an exit code when there is nothing to run.
 * The parser writes straight into the options while it reads the arguments; what it cannot check
 * by itself, such as the size text, the default data folder and whether named folders can be read,
 * is settled afterwards. Callers test whether options came back: if not, the message has already
 * been printed and only the exit code is left to use.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/version.h"

namespace sl::app {

// A variable that is set but empty counts as not set. XDG_DATA_HOME=/srv/data gives
// /srv/data/sightline; with neither variable, the folder is relative to the working directory.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/sightline";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/sightline";
    return "sightline-data";
}

ParseResult parseOptions(int argc, char** argv) {
    CLI::App cli{"Sightline: a touch-first sniper game.\n\n"
                 "  sightline                                   play in a window (mouse or touch)\n"
                 "  sightline --headless --scene NAME --seconds S\n"
                 "                                              run a scene headless for S virtual seconds\n",
                 "sightline"};
    // The parser keeps references to these fields and fills them during parse, so `o` must stay in
    // place until then. An option not given leaves its field at the default from the struct.
    Options o;
    bool version = false;
    cli.add_flag("--version", version, "print the version and exit");
    cli.add_flag("--headless", o.headless, "run without a window, frames of 1/60 s of virtual time");
    cli.add_option("--scene", o.scene, "the scene to start in (\"SplashScene\" starts the game as a launch does)");
    cli.add_option("--level", o.level, "play level N from its objective screen")->check(CLI::Range(0, 14));
    cli.add_option("--script", o.script, "timed inputs to play (JSON)");
    cli.add_option("--report", o.report, "write the run's JSON report here");
    cli.add_option("--describe", o.describe, "print level N's cast as JSON")->check(CLI::Range(0, 14));
    cli.add_flag("--autoplay", o.autoplay, "the built-in player plays the levels");
    cli.add_option("--levels", o.levels, "levels A-B for --autoplay");
    cli.add_flag("--bench", o.bench, "with --autoplay: how many times real time each level simulates");
    cli.add_flag("--bake-navigation", o.bakeNavigation,
                 "bake each navigation mesh the run needs and write it to the assets folder's navmesh/");
    cli.add_flag("--bake-pose-reach", o.bakePoseReach,
                 "bake every model's clip reach boxes into a .reach file beside it in the assets folder, then exit");
    cli.add_option("--screenshot", o.screenshot, "render a frame offscreen to this PNG");
    cli.add_option("--at", o.at, "the moment of the screenshot, in seconds")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", o.seconds, "with --headless --scene: how long to run")->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", o.dataDir, "the preference store and service records (default: the user's data folder)");
    cli.add_option("--levels-dir", o.levelsDir, "level documents to use instead of assets/levels");
    cli.add_option("--assets-dir", o.assetsDir, "the assets folder (default: the one the game was built with)");
    cli.add_option("--services", o.services, "how the simulated outside services answer (a services.json document)");
    cli.add_option("--seed", o.seed, "the random seed (default 1)");
    // Kept as text because one argument sets two fields; it is split after parsing.
    std::string size;
    cli.add_option("--size", size, "WxH: the window's and the screenshot's size in pixels (default 1280x720)");
    cli.add_option("--frames", o.frames, "in the window: quit after N frames (start-up timing)")
        ->check(CLI::NonNegativeNumber);
    // The help exception is itself a kind of ParseError, so it must be caught first; the other way
    // round, --help would print an error and exit with 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << cli.help();
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        std::cerr << "sightline: " << e.what() << "\n(see sightline --help)\n";
        return {std::nullopt, 2};
    }
    // Looked at only after a successful parse, so --version beside an unknown option still exits
    // with 2.
    if (version) {
        std::cout << "sightline " << kVersion << "\n";
        return {std::nullopt, 0};
    }
    // "1920x1080" passes, while "8x720" is refused because 8 is below 16.
    if (!size.empty() && !parseSize(size, o.width, o.height)) {
        std::cerr << "sightline: --size: expected WIDTHxHEIGHT (16 to 16384 pixels each), got \"" << size << "\"\n";
        return {std::nullopt, 2};
    }
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    // A folder given by name must be there: falling back to the stock one would run something else.
    for (const auto& [option, folder] : {std::pair<const char*, const std::string*>{"--assets-dir", &o.assetsDir},
                                         {"--levels-dir", &o.levelsDir}}) {
        if (folder->empty()) continue;
        std::error_code ec;
        // Opening the listing tests that the folder can be read as well as that it exists. With
        // the error code passed in, a failure is recorded in ec instead of thrown, and its text
        // goes into the message.
        std::filesystem::directory_iterator listing(*folder, ec);
        if (ec || !std::filesystem::is_directory(*folder)) {
            std::cerr << "sightline: " << option << " \"" << *folder << "\" is not a folder that can be read"
                      << (ec ? " (" + ec.message() + ")" : std::string()) << "\n";
            return {std::nullopt, 2};
        }
    }
    return {o, 0};
}

}  // namespace sl::app
