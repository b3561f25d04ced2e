/*
 * Runs the game with no window: it takes the parsed options, sets up the shared preference store,
 * asset folder and services, then steps a world in fixed frames until the chosen job is done. The
 * entry point at the end picks that job: bake reach boxes, autoplay a range of levels, print a
 * level's cast, play a script, or just run a scene. Autoplay goes through the menus in one world
 * when the splash scene's file is there, and otherwise level by level in separate worlds. The
 * preference store is shared by these paths, so it is opened before the first world and closed
 * after the last. Results come back as exit codes, with problems on stderr.
 */
#include "app/headless_runner.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <cstdio>
#include <sstream>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/runner/auto_player.h"
#include "app/runner/frame_times.h"
#include "app/runner/game_modules.h"
#include "app/runner/menu_player.h"
#include "app/runner/reach_bake.h"
#include "app/runner/launch.h"
#include "app/runner/scenario_runner.h"
#include "app/runner/target_finder.h"
#include "engine/core/checked_json.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation_system.h"
#include "game/constants.h"
#include "game/economy_manager.h"
#include "game/stored_progress.h"

namespace sl::app {

namespace {

// The players and the script runner step the world by this fixed amount whatever the real time
// spent, so virtual time follows from the frame count: 60 steps make one virtual second on a slow
// machine too.
constexpr double kFrame = 1.0 / 60.0;

// Prints the level's characters as JSON after a single frame, and returns 2 when the level does
// not open.
int describe(World& world, int level) {
    if (!openLevel(world, level)) return 2;
    world.step(kFrame);  // the level object is activated when the manager starts
    nlohmann::ordered_json out;
    out["level"] = level;
    auto& cast = out["cast"] = nlohmann::ordered_json::array();
    std::vector<GameObject*> objects;
    castOf(world, objects);
    // The count taken between the two calls splits the list: with 5 objects from the first call,
    // entries 0 to 4 are written with "later" false and those from index 5 on with "later" true.
    const size_t inPlay = objects.size();
    laterCastOf(world, objects);
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i];
        glm::vec3 p = o->transform().position();
        cast.push_back({{"name", o->name()}, {"path", o->path()}, {"role", roleOf(*o)}, {"layer", o->layer()},
                        {"headshotOnly", isHeadshotOnly(*o)}, {"position", {p.x, p.y, p.z}},
                        {"later", i >= inPlay}});
    }
    std::cout << out.dump(2) << "\n";
    return 0;
}

// "A-B" or "N"; false when it does not read as levels 0 to 14.
bool parseLevels(const std::string& text, int& first, int& last) {
    // No text means the whole range. A single number sets both ends, so "3" gives 3 to 3, while
    // "3-5" gives 3 to 5.
    first = 0;
    last = 14;
    if (text.empty()) return true;
    char dash = 0;
    std::istringstream in(text);
    if (!(in >> first)) return false;
    last = first;
    if (in >> dash) {
        if (dash != '-' || !(in >> last)) return false;
    }
    // The eof test refuses leftovers: "3-5x" reads both numbers but stops at the x, so it is
    // rejected. The range test matters to callers, which use these numbers as indexes into a list
    // of 15 levels.
    return first >= 0 && last <= 14 && first <= last && in.eof();
}

// A game-data document that does not read stops the run: playing on made-up values would report results
// the real game would not give. Runs of other scenes (test fixtures) may have no game data at all.
bool gameDataUsable(const Options& o) {
    // The level options are optionals, so this asks whether they were given: level 0 counts as
    // playing a level.
    const bool playsLevels = o.level || o.describe || o.autoplay;
    // Only a run that plays no level may go without the document. When a scene run does find one,
    // it still has to load properly below.
    if (!playsLevels && !Resources::loadText("GameData")) return true;
    if (EconomyManager::loadGameEconomy()) return true;
    std::cerr << "sightline: the game data cannot be used (see the line above)\n";
    return false;
}

// Tells whether a level is still to be made, from its document alone and without opening it; level
// 7 is looked up as levels/level07.json. The flag must be present and true, so a document without
// it counts as playable.
bool isPlaceholder(const World& world, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "levels/level%02d.json", level);
    try {
        const nlohmann::json doc = checked::readFile(world.assetPath(name));
        checked::Field root(doc, name);
        return root.has("placeholder") && root.member("placeholder").boolean();
    } catch (const DocumentError&) {
        return true;  // not playable; loading it reports why
    }
}

// Each level from its objective screen in a world of its own (a build without the front end's scenes).
void playLevelsDirectly(const Options& o, int first, int last, const std::vector<bool>& playable,
                        std::vector<LevelResult>& results, bool& allWon,
                        const std::function<void(const LevelResult&)>& progress) {
    for (int level = first; level <= last; ++level) {
        // Reaching an unmade level ends the run without touching allWon: with levels 0 to 3 won
        // and level 4 a placeholder, the run still counts as won.
        if (!playable[static_cast<size_t>(level)]) {
            std::cout << "level " << level << ": not authored yet; autoplay stops here\n";
            break;
        }
        // A new world with the same seed for each level, so the seed a level starts from does not
        // depend on how many were played before it. Stored preferences do carry over, as the store
        // is outside the world.
        World world(WorldConfig{o.assetsDir, o.levelsDir, o.seed});
        startUp(world, o.dataDir);
        if (!openLevel(world, level)) {
            allWon = false;
            break;
        }
        AutoPlayer player(world, level);
        FrameTimes frames;
        auto frameStart = std::chrono::steady_clock::now();
        while (!player.finished()) {
            player.beforeFrame();
            world.step(kFrame);
            // One reading both ends this frame and starts the next, so no time falls between
            // frames and the player's own work is counted.
            const auto now = std::chrono::steady_clock::now();
            frames.add(std::chrono::duration<double>(now - frameStart).count());
            frameStart = now;
        }
        LevelResult r = player.result();
        // This has to come before push_back, which stores a copy: a change made to r afterwards
        // would not reach the table.
        frames.fill(r);
        progress(r);
        allWon = allWon && r.outcome == "complete";
        results.push_back(r);
        // The first level not won ends the run, so the results hold at most one such level, and it
        // is the last.
        if (r.outcome != "complete") break;
    }
}

// Plays the range and reports on it. Returns 2 for a bad range or a report that cannot be written,
// 1 when a level was not won or none was played, and 0 otherwise. The stored unlock count is only
// ever raised here, so a player further on keeps their progress.
int autoplay(const Options& o) {
    int first = 0, last = 14;
    if (!parseLevels(o.levels, first, last)) {
        std::cerr << "sightline: --levels wants A-B with 0 <= A <= B <= 14, not \"" << o.levels << "\"\n";
        return 2;
    }
    // A fresh install starting further on: the levels before the first one are open, as if played.
    if (first > 0 && StoredProgress::levelsUnlocked() < first)
        Preferences::store().setInt(Constants::levelsUnlocked, first);
    std::vector<LevelResult> results;
    bool allWon = true;
    const auto progress = [](const LevelResult& r) {
        std::cout << "level " << r.level << ": " << r.outcome << (r.hint.empty() ? "" : " (" + r.hint + ")") << ", "
                  << r.kills << " kills, " << r.virtualSeconds << " s of play"
                  << (r.problem.empty() ? "" : "; cannot win: " + r.problem) << std::endl;
    };
    // Used only to find asset paths; it is never started or stepped.
    World probe(WorldConfig{o.assetsDir, o.levelsDir, o.seed});
    std::vector<bool> playable;
    // Covers levels 0 to 14 whatever range was asked for, so the list can be indexed by level
    // number directly.
    for (int level = 0; level <= 14; ++level) playable.push_back(!isPlaceholder(probe, level));
    if (!playable[static_cast<size_t>(first)]) {
        std::cout << "level " << first << ": not authored yet; nothing to play\n";
    } else if (std::ifstream(probe.assetPath("scenes/SplashScene.json")).good()) {
        // As a launch: the splash, the menus, the store and the level-end screens, in one world.
        World world(WorldConfig{o.assetsDir, o.levelsDir, o.seed});
        startUp(world, o.dataDir);
        if (!world.loadSceneNow("SplashScene")) return 1;
        MenuPlayer player(world, first, last, playable);
        // Set before the first frame so that no level end is missed. The lambda holds references
        // to locals declared outside this block, which outlive the player.
        player.levelEnded = [&](const LevelResult& r) {
            progress(r);
            results.push_back(r);
            allWon = allWon && r.outcome == "complete";
        };
        while (!player.finished()) {
            player.beforeFrame();
            world.step(kFrame);
        }
        // A stop between levels has no level result to show it, so it must clear allWon itself;
        // otherwise a run stuck in a menu after a win would exit with 0.
        if (!player.problem().empty()) {
            std::cerr << "sightline: autoplay stopped: " << player.problem() << "\n";
            allWon = false;
        }
        // The level after the last one played. After level 14 this is 15, past the end of the
        // list, which is why stop <= last is tested before playable is indexed.
        int stop = results.empty() ? first : results.back().level + 1;
        if (allWon && stop <= last && !playable[static_cast<size_t>(stop)])
            std::cout << "level " << stop << ": not authored yet; autoplay stops here\n";
    } else {
        // Without the front end: each level straight from its objective screen, in a world of its own.
        playLevelsDirectly(o, first, last, playable, results, allWon, progress);
    }
    std::printf("\n%-6s %-10s %-48s %5s %9s %8s%s\n", "level", "outcome", "hint", "kills", "virtual s", "wall s",
                o.bench ? "  x real time  frame us: p50     p90     p99     max" : "");
    // With --bench, the speed column is virtual over wall seconds: 120 virtual seconds in 0.5 s
    // shows 240. A wall time of 0 shows 0 instead of dividing by it.
    for (const LevelResult& r : results) {
        std::printf("%-6d %-10s %-48s %5d %9.2f %8.3f", r.level, r.outcome.c_str(), r.hint.c_str(), r.kills,
                    r.virtualSeconds, r.wallSeconds);
        // Frames are 1/60 s and physics steps 0.02 s of virtual time, as in every headless run. The wall
        // time is every frame of the level whole: the world's step and the player's.
        if (o.bench)
            std::printf("  %11.0f  %15.1f %7.1f %7.1f %7.1f", r.wallSeconds > 0 ? r.virtualSeconds / r.wallSeconds : 0.0,
                        r.frameP50Micros, r.frameP90Micros, r.frameP99Micros, r.frameMaxMicros);
        std::printf("\n");
    }
    // allWon starts out true, so a run that played nothing would otherwise pass.
    if (results.empty()) allWon = false;
    if (!o.report.empty()) {
        // Wall and frame times are left out, as they differ from run to run. Virtual seconds are
        // rounded to thousandths: 12.34567 becomes 12.346.
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        for (const LevelResult& r : results)
            j.push_back({{"level", r.level}, {"outcome", r.outcome}, {"hint", r.hint}, {"kills", r.kills},
                         {"virtualSeconds", std::round(r.virtualSeconds * 1000.0) / 1000.0}});
        std::ofstream out(o.report, std::ios::binary);
        if (!out || !(out << j.dump(2) << "\n")) {
            std::cerr << "sightline: cannot write the report " << o.report << "\n";
            return 2;
        }
    }
    if (!allWon) std::cerr << "sightline: autoplay did not win every level it played\n";
    return allWon ? 0 : 1;
}

// Plays a script against a world that is already open. `level` is -1 when a scene was opened by
// name. Returns 2 for an unreadable script or an unwritable report, else the runner's own code.
int runScript(World& world, const Options& o, int level) {
    ScriptParse parsed = loadScript(o.script);
    if (!parsed.script) {
        std::cerr << "sightline: " << parsed.error << "\n";
        return 2;
    }
    ScenarioRunner runner(world, *parsed.script, level);
    const auto wallStart = std::chrono::steady_clock::now();
    while (!runner.finished()) {
        runner.beforeFrame();
        // beforeFrame can end the run, so this second test keeps the world from being stepped once
        // more after the end.
        if (runner.finished()) break;
        world.step(kFrame);
        runner.afterFrame();
    }
    const std::string report = runner.report().toJson();
    if (!o.report.empty()) {
        std::ofstream out(o.report, std::ios::binary);
        if (!out || !(out << report)) {
            std::cerr << "sightline: cannot write the report " << o.report << "\n";
            return 2;
        }
    } else {
        std::cout << report;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // On stderr, which keeps the timing out of a report printed to stdout.
    std::cerr << "ran " << runner.now() << " virtual seconds in " << wall << " s of wall time\n";
    if (runner.exitCode() != 0) std::cerr << "sightline: " << runner.message() << "\n";
    return runner.exitCode();
}

}  // namespace

int runHeadless(const Options& o) {
    // Comes before the store is opened, so baking neither needs nor touches the data folder.
    if (o.bakePoseReach) {
        if (!o.assetsDir.empty()) Resources::setAssetsDir(o.assetsDir);
        return bakeReachFiles(std::cout);
    }
    if (o.scene.empty() && !o.level && !o.describe && !o.autoplay) {
        std::cerr << "sightline: --headless needs --scene NAME, --level N, --describe N or --autoplay (see --help)\n";
        return 2;
    }
    // Once this succeeds, each return below closes the store first; a new early exit has to do the
    // same.
    if (!Preferences::store().open(o.dataDir)) {
        std::cerr << "sightline: " << Preferences::store().openError() << "\n";
        return 2;
    }
    if (!Preferences::store().writeProblem().empty()) {
        // A run whose progress silently goes nowhere would report success it did not have.
        std::cerr << "sightline: " << Preferences::store().writeProblem() << "\n";
        Preferences::store().close();
        return 2;
    }
    if (!o.assetsDir.empty()) Resources::setAssetsDir(o.assetsDir);
    if (!useServicesSettings(o.dataDir, o.services)) {
        std::cerr << "sightline: cannot read the services settings " << o.services << "\n";
        Preferences::store().close();
        return 2;
    }
    registerGameModules();
    // The levels' shipped meshes are made by playing them: each bake the run does is written out.
    NavigationSystem::writeBakedMeshes(o.bakeNavigation);
    if (!gameDataUsable(o)) {
        Preferences::store().close();
        return 2;
    }
    int code = 0;
    if (o.autoplay) {
        code = autoplay(o);
        Preferences::store().close();
        return code;
    }
    {
        // The inner block destroys the world before the store is closed, so anything the world
        // still saves on its way out finds the store open. Autoplay gets the same order because
        // its worlds are local to it.
        World world(WorldConfig{o.assetsDir, o.levelsDir, o.seed});
        startUp(world, o.dataDir);
        // When several are given, --describe wins over --level, and --level over --scene.
        if (o.describe) {
            code = describe(world, *o.describe);
        } else {
            const bool opened = o.level ? openLevel(world, *o.level) : world.loadSceneNow(o.scene);
            if (!opened) {
                std::cerr << "sightline: the scene \"" << (o.level ? std::string("GamePlayScene") : o.scene)
                          << "\" could not be loaded\n";
                code = 2;
            } else if (!o.script.empty()) {
                code = runScript(world, o, o.level ? *o.level : -1);
            } else {
                world.run(o.seconds);
                std::cout << "ran \"" << world.activeSceneName() << "\" for " << world.clock().realtime()
                          << " virtual seconds (" << world.clock().frameCount() << " frames, "
                          << world.objectCount() << " objects)\n";
            }
        }
    }
    Preferences::store().close();
    return code;
}

}  // namespace sl::app
