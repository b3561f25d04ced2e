#include "app/headless_runner.h"

#include <iostream>

#include "app/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

namespace sl::app {

int runHeadless(const Options& o) {
    if (o.scene.empty()) {
        std::cerr << "sightline: --headless needs --scene NAME (see --help)\n";
        return 2;
    }
    if (!Preferences::store().open(o.dataDir)) {
        std::cerr << "sightline: cannot use the data folder " << o.dataDir << "\n";
        return 2;
    }
    if (!o.assetsDir.empty()) Resources::setAssetsDir(o.assetsDir);
    registerEngineModules();
    World world(WorldConfig{o.assetsDir, o.levelsDir, o.seed});
    if (!world.loadSceneNow(o.scene)) {
        std::cerr << "sightline: the scene \"" << o.scene << "\" could not be loaded\n";
        Preferences::store().close();
        return 2;
    }
    world.setApplicationFocus(true);  // as a launch does: one "gained" at start-up
    world.run(o.seconds);
    std::cout << "ran \"" << o.scene << "\" for " << world.clock().realtime() << " virtual seconds ("
              << world.clock().frameCount() << " frames, " << world.objectCount() << " objects)\n";
    Preferences::store().close();
    return 0;
}

}  // namespace sl::app
