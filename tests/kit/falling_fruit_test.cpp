/*
 * Checks that fruit hangs still until its first damage and then drops, both with a kinematic body
 * and with no body at all.
 */
#include "kit/falling_fruit.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace kittest {
namespace {

TEST(FallingFruit, TheFirstHitLetsItFallUnderGravity) {
    for (bool withBody : {true, false}) {
        sl::World world;
        sl::GameObject& apple = world.createObject("Apple");
        apple.transform().setPosition({0, 5, 0});
        apple.addComponent<sl::SphereCollider>()->radius = 0.05f;
        if (withBody) {
            auto* body = apple.addComponent<sl::Rigidbody>();
            body->isKinematic = true;  // hanging
        }
        auto* fruit = apple.addComponent<FallingFruit>();
        world.run(0.5);
        EXPECT_FLOAT_EQ(apple.transform().position().y, 5.f) << withBody;
        fruit->ApplyDamage(10.f);
        // A repeated hit must not undo the fall.
        fruit->ApplyDamage(10.f);
        EXPECT_TRUE(fruit->fallen);
        world.run(0.5);
        // Under earth gravity half a second drops it about 1.2 units, from 5 to roughly 3.8.
        EXPECT_LT(apple.transform().position().y, 4.f) << withBody;
    }
}

}  // namespace
}  // namespace kittest
