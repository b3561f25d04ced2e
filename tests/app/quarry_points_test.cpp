// Where the built-in player aims on its quarry, with the walks kept between changes of the world's
// structure, must be where aimPointOn and the world's find by name put it afresh: in a small world through
// every change that keeps the structure (activation, tags, a destroyed collider, a twin of the same name
// coming into play) and frame after frame of real levels, as must the components kept with the cast.
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/runner/auto_player.h"
#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "app/runner/quarry_points.h"
#include "app/runner/target_finder.h"
#include "characters/character_behaviour.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "gameplay/explosive_object.h"

namespace sl {
namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

// As the player looked it up before its walks were kept.
app::QuarryPoints::Point lookedUp(World& world, GameObject& o, const std::string& part) {
    app::QuarryPoints::Point p;
    p.named = world.find(o.name()) == &o;
    if (p.named) {
        p.point = app::aimPointOn(o, part);
    } else {
        p.point = o.transform().position();
        if (auto* c = o.getComponentInChildren<Collider>()) p.point = c->bounds().center;
    }
    return p;
}

void expectSame(app::QuarryPoints& points, World& world, GameObject& o, const std::string& part, const char* when) {
    const app::QuarryPoints::Point kept = points.of(world, o, part);
    const app::QuarryPoints::Point fresh = lookedUp(world, o, part);
    EXPECT_EQ(kept.named, fresh.named) << when << ": " << o.name() << " " << part;
    EXPECT_EQ(kept.point, fresh.point) << when << ": " << o.name() << " " << part;
}

TEST(QuarryPoints, KeptWalksGiveTheLookedUpPointThroughEveryChangeThatKeepsTheStructure) {
    World world;
    GameObject& walker = world.createObject("Walker");
    walker.transform().setPosition({1, 0, 5});
    GameObject& spare = world.createObject("SpareHead", &walker);  // before the head in the walk
    spare.transform().setLocalPosition({0, 1.9f, 0});
    spare.addComponent<SphereCollider>();
    spare.setTag("Head");
    spare.setActive(false);
    GameObject& body = world.createObject("Body", &walker);
    body.transform().setLocalPosition({0, 1, 0});
    auto* bodyCollider = body.addComponent<BoxCollider>();
    body.setTag("Flesh");
    GameObject& head = world.createObject("Head", &walker);
    head.transform().setLocalPosition({0, 1.7f, 0});
    head.addComponent<SphereCollider>();
    head.setTag("Head");
    // Twins: the first made waits out of play, so the name finds the second until the first comes in.
    GameObject& twinA = world.createObject("Twin");
    twinA.setActive(false);
    twinA.addComponent<BoxCollider>();
    GameObject& twinB = world.createObject("Twin");
    twinB.transform().setPosition({-3, 0, 8});
    world.createObject("Flesh", &twinB).addComponent<BoxCollider>()->gameObject().setTag("Flesh");
    GameObject& bare = world.createObject("Bare");  // no collider at all
    bare.transform().setPosition({4, 0, 4});
    world.step(kFrame);

    app::QuarryPoints points;
    const auto all = [&](const char* when) {
        for (GameObject* o : {&walker, &twinB, &bare})
            for (const char* part : {"Head", "Body"}) expectSame(points, world, *o, part, when);
        if (twinA.activeInHierarchy())
            for (const char* part : {"Head", "Body"}) expectSame(points, world, twinA, part, when);
    };
    const uint64_t structure = world.structureVersion();
    all("at first");
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"the head out of play", [&] { head.setActive(false); }},
        {"the spare head in play", [&] { spare.setActive(true); }},
        {"both heads out of play", [&] { spare.setActive(false); }},
        {"the body's flesh tag gone", [&] { body.setTag("Untagged"); }},
        {"the body's collider destroyed", [&] { world.destroy(*bodyCollider); }},
        {"the head back", [&] { head.setActive(true); }},
        {"the body tagged flesh again", [&] { body.setTag("Flesh"); }},
        {"the first twin in play", [&] { twinA.setActive(true); }},
        {"the walker moved", [&] { walker.transform().setPosition({2, 0, 9}); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        all(what);  // in the frame of the change, before any step
        world.step(kFrame);
        all(what);
    }
    EXPECT_NE(world.structureVersion(), structure) << "the destroy's removal changed the structure";
}

TEST(QuarryPoints, KeptWalksGiveTheLookedUpPointsFrameAfterFrameOfLevels) {
    const fs::path dir = fs::temp_directory_path() / ("sl_quarry_points_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(Preferences::store().open(dir.string()));
    app::registerGameModules();
    LogCapture log;  // the game's own lines stay out of the test output
    // Prisoners of one name, guards, a getaway car, a hostage.
    for (const int level : {4, 9, 13}) {
        World world;
        app::startUp(world, dir.string());
        ASSERT_TRUE(app::openLevel(world, level));
        app::AutoPlayer player(world, level);
        app::QuarryPoints points;
        std::vector<app::CastEntry> cast;
        int frames = 0, explosives = 0;
        for (; !player.finished() && frames < 60 * 30; ++frames) {
            player.beforeFrame();
            world.step(kFrame);
            cast.clear();
            app::castWithRoles(world, cast);
            for (const app::CastEntry& entry : cast) {
                for (const char* part : {"Head", "Body"}) expectSame(points, world, *entry.object, part, "in play");
                // The components the player reads a quarry's needs from, kept with the cast.
                EXPECT_EQ(entry.character, entry.object->getComponent<CharacterBehaviour>()) << entry.object->name();
                EXPECT_EQ(entry.explosive, entry.object->getComponent<ExplosiveObject>()) << entry.object->name();
                explosives += entry.explosive != nullptr;
            }
            if (HasFailure()) break;
        }
        EXPECT_GT(frames, 60 * 5) << "level " << level << " is played";
        if (level == 9) {
            EXPECT_GT(explosives, 0) << "the getaway car's explosive is in the cast";
        }
    }
    Preferences::store().close();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sl
