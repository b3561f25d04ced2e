#include "kit/npc_registry.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace kittest {
namespace {

TEST(NpcRegistry, ItListsEachNpcOnceInOrderAndForgetsTheRemovedAndTheDestroyed) {
    sl::World world;
    NpcRegistry& registry = world.system<NpcRegistry>();
    sl::GameObject& a = world.createObject("A");
    sl::GameObject& b = world.createObject("B");
    sl::GameObject& c = world.createObject("C");
    registry.add(a);
    registry.add(b);
    registry.add(a);
    registry.add(c);
    EXPECT_EQ(registry.count(), 3);
    registry.remove(b);
    registry.remove(b);
    std::vector<sl::GameObject*> living;
    registry.living(living);
    EXPECT_EQ(living, (std::vector<sl::GameObject*>{&a, &c}));
    world.destroy(a);
    world.step(1.0 / 60.0);
    EXPECT_EQ(registry.count(), 1);
    EXPECT_TRUE(registry.contains(c));
}

}  // namespace
}  // namespace kittest
