// Every stock level whose NPCs walk ships its navigation mesh (assets/navmesh/), and it is current: the
// level played through loads it and never bakes. A level changed without a re-bake fails here, with the
// command that re-bakes.
#include <gtest/gtest.h>

#include "app/runner/auto_player.h"
#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_backend.h"
#include "engine/navigation/navigation_system.h"
#include "game/economy_manager.h"

namespace sl::test {
namespace {

TEST(ShippedNavMeshes, EveryLevelThatWalksLoadsACurrentMeshAndNeverBakes) {
    if (!makeNavMeshBackend()->takesBakedMeshes()) GTEST_SKIP() << "this build's navigation backend always bakes";
    app::registerGameModules();
    ASSERT_TRUE(EconomyManager::loadGameEconomy());
    LogCapture quiet;
    int levelsThatWalk = 0;
    for (int level = 0; level <= 14; ++level) {
        World world;
        app::startUp(world, ::testing::TempDir());
        ASSERT_TRUE(app::openLevel(world, level)) << level;
        app::AutoPlayer player(world, level);
        while (!player.finished()) {
            player.beforeFrame();
            world.step(1.0 / 60.0);
        }
        EXPECT_EQ(player.result().outcome, "complete") << "level " << level;
        const NavigationSystem* nav = world.findSystem<NavigationSystem>();
        if (!nav || nav->bakeCount() + nav->loadCount() == 0) continue;  // nobody walks here
        ++levelsThatWalk;
        EXPECT_EQ(nav->bakeCount(), 0)
            << "level " << level << ": " << nav->bakedMeshFile << " is " << toString(nav->bakedMeshStatus()) << " ("
            << nav->bakedMeshNote() << "); re-bake with: sightline --headless --autoplay --bake-navigation "
            << "--data-dir $(mktemp -d)";
        EXPECT_EQ(nav->loadCount(), 1) << "level " << level;
    }
    EXPECT_GE(levelsThatWalk, 3);  // levels 5, 7 and 14 have guards on patrol
}

}  // namespace
}  // namespace sl::test
