/*
 * Runs a world past a body's stay time and checks through an ObjectRef, which turns false once the
 * object is destroyed, whether the body is gone.
 */
#include "kit/remove_body.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace kittest {
namespace {

TEST(RemoveBody, TheBodyGoesItsStayTimeAfterTheRemovalBegins) {
    sl::World world;
    sl::GameObject& corpse = world.createObject("Corpse");
    auto* removal = corpse.addComponent<RemoveBody>();
    removal->setEnabled(false);  // waiting for the death
    sl::ObjectRef ref(&corpse);
    world.run(10.0);
    EXPECT_TRUE(ref);
    // The component is still disabled here, so beginRemoval alone must start the count; 1.9 s
    // falls short of 2, and 0.2 s more passes it.
    removal->beginRemoval(2.f);
    world.run(1.9);
    EXPECT_TRUE(ref);
    world.run(0.2);
    EXPECT_FALSE(ref);
}

TEST(RemoveBody, ANegativeStayTimeKeepsTheBodyAndAStoppedGameHoldsTheCount) {
    sl::World world;
    sl::GameObject& kept = world.createObject("Kept");
    kept.addComponent<RemoveBody>()->beginRemoval(-1.f);
    sl::GameObject& paused = world.createObject("Paused");
    paused.addComponent<RemoveBody>()->beginRemoval(1.f);
    sl::ObjectRef keptRef(&kept), pausedRef(&paused);
    // The count follows scaled time: five seconds at scale 0 use up none of the 1 s stay.
    world.clock().setTimeScale(0);
    world.run(5.0);
    EXPECT_TRUE(pausedRef);
    world.clock().setTimeScale(1);
    world.run(1.1);
    EXPECT_FALSE(pausedRef);
    EXPECT_TRUE(keptRef);
}

}  // namespace
}  // namespace kittest
