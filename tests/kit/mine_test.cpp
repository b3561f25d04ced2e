/*
 * Sets off one mine among a second mine, a player, a crate and a distant mine, and checks what the
 * blast did to each. A single damage call starts it all, and most results are read straight after
 * that call. Removal and motion are read one step later.
 */
#include "kit/mine.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "kit/breakable_object.h"
#include "kit/fps_player.h"

namespace kittest {
namespace {

TEST(Mine, AnyDamageSetsItOffPushingHurtingChainingAndBreakingWhatIsInReach) {
    sl::World world;
    auto mineAt = [&](const char* name, glm::vec3 at) {
        sl::GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<sl::BoxCollider>()->size = {0.3f, 0.1f, 0.3f};
        return o.addComponent<Mine>();
    };
    Mine* first = mineAt("Mine1", {0, 0, 0});
    Mine* second = mineAt("Mine2", {3, 0, 0});  // in reach of the first
    Mine* far = mineAt("Mine3", {20, 0, 0});
    // The references can tell that their object is gone, while the raw mine pointers must not be
    // used after the step that removes the mines.
    sl::ObjectRef firstRef(&first->gameObject()), secondRef(&second->gameObject()), farRef(&far->gameObject());

    sl::GameObject& p = world.createObject("Player");
    p.transform().setPosition({0, 0, 2.5f});
    p.addComponent<sl::BoxCollider>();
    auto* player = p.addComponent<FPSPlayer>();

    sl::GameObject& crate = world.createObject("Crate");
    crate.transform().setPosition({-2, 0.5f, 0});
    crate.addComponent<sl::BoxCollider>();
    auto* body = crate.addComponent<sl::Rigidbody>();
    // Without gravity the crate's motion comes from the blast. It stands at x = -2, on the
    // negative side of both mines at 0 and 3, so either push sends it the same way.
    body->useGravity = false;
    auto* breakable = crate.addComponent<BreakableObject>();

    first->ApplyDamage(1.f);
    EXPECT_TRUE(first->exploded);
    EXPECT_TRUE(second->exploded);
    // The far mine is 20 from the first and still 17 from the second, so the chain does not reach
    // it either.
    EXPECT_FALSE(far->exploded);
    EXPECT_LT(player->hitPoints, 100.f);
    EXPECT_TRUE(breakable->broken);
    world.step(1.0 / 60.0);
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(secondRef);
    EXPECT_TRUE(farRef);
    EXPECT_LT(body->velocity().x, 0.f);  // thrown away from the blast
}

}  // namespace
}  // namespace kittest
