#include "app/headless_runner.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "app/runner/scenario_runner.h"
#include "app/runner/target_finder.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

namespace sl::app {

namespace {

constexpr double kFrame = 1.0 / 60.0;

int describe(World& world, int level) {
    if (!openLevel(world, level)) return 2;
    world.step(kFrame);  // the level object is activated when the manager starts
    nlohmann::ordered_json out;
    out["level"] = level;
    auto& cast = out["cast"] = nlohmann::ordered_json::array();
    std::vector<GameObject*> objects;
    castOf(world, objects);
    for (GameObject* o : objects) {
        glm::vec3 p = o->transform().position();
        cast.push_back({{"name", o->name()}, {"path", o->path()}, {"role", roleOf(*o)}, {"layer", o->layer()},
                        {"headshotOnly", isHeadshotOnly(*o)}, {"position", {p.x, p.y, p.z}}});
    }
    std::cout << out.dump(2) << "\n";
    return 0;
}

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
    std::cerr << "ran " << runner.now() << " virtual seconds in " << wall << " s of wall time\n";
    if (runner.exitCode() != 0) std::cerr << "sightline: " << runner.message() << "\n";
    return runner.exitCode();
}

}  // namespace

int runHeadless(const Options& o) {
    if (o.scene.empty() && !o.level && !o.describe) {
        std::cerr << "sightline: --headless needs --scene NAME, --level N or --describe N (see --help)\n";
        return 2;
    }
    if (!Preferences::store().open(o.dataDir)) {
        std::cerr << "sightline: cannot use the data folder " << o.dataDir << "\n";
        return 2;
    }
    if (!o.assetsDir.empty()) Resources::setAssetsDir(o.assetsDir);
    registerGameModules();
    int code = 0;
    {
        World world(WorldConfig{o.assetsDir, o.levelsDir, o.seed});
        startUp(world, o.dataDir);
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
