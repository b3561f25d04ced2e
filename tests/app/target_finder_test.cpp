// The built-in player's view of a level's cast: the roles read from components kept between changes of
// the world's structure must be the ones roleOf looks up afresh, frame after frame of a real level, also
// in the frame a component is destroyed (it is passed over at once, before its removal is processed).
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/runner/auto_player.h"
#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "app/runner/target_finder.h"
#include "characters/character_behaviour.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "gameplay/explosive_object.h"

namespace sl {
namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

// The cached roles against fresh look-ups.
void expectSameAsLookedUp(World& world, const char* when) {
    std::vector<app::CastEntry> withRoles;
    app::castWithRoles(world, withRoles);
    std::vector<GameObject*> cast;
    app::castOf(world, cast);
    ASSERT_EQ(withRoles.size(), cast.size()) << when;
    for (size_t i = 0; i < cast.size(); ++i) {
        ASSERT_EQ(withRoles[i].object, cast[i]) << when;
        ASSERT_EQ(withRoles[i].role, app::roleOf(*cast[i])) << when << ": " << cast[i]->name();
        ASSERT_EQ(withRoles[i].character, cast[i]->getComponent<CharacterBehaviour>()) << when << ": " << cast[i]->name();
        ASSERT_EQ(withRoles[i].explosive, cast[i]->getComponent<ExplosiveObject>()) << when << ": " << cast[i]->name();
    }
}

TEST(TargetFinder, CachedRolesAreTheLookedUpOnesThroughALevel) {
    const fs::path dir = fs::temp_directory_path() / ("sl_target_finder_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(Preferences::store().open(dir.string()));
    app::registerGameModules();
    LogCapture log;  // the game's own lines stay out of the test output
    {
        World world;
        app::startUp(world, dir.string());
        const int level = 13;  // guards, a sniper and marked targets
        ASSERT_TRUE(app::openLevel(world, level));
        app::AutoPlayer player(world, level);
        int frames = 0;
        for (; !player.finished() && frames < 60 * 30; ++frames) {
            player.beforeFrame();
            world.step(kFrame);
            expectSameAsLookedUp(world, "after a frame");
            if (HasFatalFailure()) break;
        }
        EXPECT_GT(frames, 60 * 5) << "the level is played";

        // Again, and this time a character's behaviour is destroyed two seconds in: the role falls back to
        // what else the object holds at once.
        ASSERT_TRUE(app::openLevel(world, level));
        for (int frame = 0; frame < 120; ++frame) world.step(kFrame);
        std::vector<app::CastEntry> cast;
        app::castWithRoles(world, cast);
        CharacterBehaviour* character = nullptr;
        for (const app::CastEntry& entry : cast)
            if ((character = entry.object->getComponent<CharacterBehaviour>())) break;
        ASSERT_NE(character, nullptr);
        GameObject& holder = character->gameObject();
        world.destroy(*character);
        expectSameAsLookedUp(world, "in the frame of the destroy");
        std::vector<app::CastEntry> after;
        app::castWithRoles(world, after);
        for (const app::CastEntry& entry : after)
            if (entry.object == &holder) {
                EXPECT_NE(entry.role, "ENEMY") << "no longer a character";
            }
        world.step(kFrame);
        expectSameAsLookedUp(world, "after the destroy");
    }
    Preferences::store().close();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sl
