/*
 * Checks how the registry keeps its list of NPCs and how it picks the closest enemy from that
 * list. The search test places NPCs along the x axis, so distances can be read from the helper's
 * last argument. Listing order matters in both tests: it decides ties in the search and the order
 * in which the living are returned.
 */
#include "kit/npc_registry.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/world.h"

namespace kittest {
namespace {

// A brain as the registry sees it: a faction.
class Faction : public sl::Component, public RegisteredNpc {
public:
    int faction = 1;
    int npcFaction() const override { return faction; }
    float npcEyeHeight() const override { return 1.6f; }
};

// The faction is set before the object is added, so the registry does not meet it with the default
// of 1. The world owns the object that is returned.
sl::GameObject& npc(sl::World& world, NpcRegistry& registry, const char* name, int faction, float x) {
    sl::GameObject& o = world.createObject(name);
    o.transform().setPosition({x, 0, 0});
    o.addComponent<Faction>()->faction = faction;
    registry.add(o);
    return o;
}

TEST(NpcRegistry, TheClosestHostileIsTheNearestOfAnotherFactionWithinRangeAndTheFirstListedOnATie) {
    sl::World world;
    NpcRegistry& registry = world.system<NpcRegistry>();
    sl::GameObject& self = npc(world, registry, "Self", 2, 0);
    npc(world, registry, "Friend", 2, 1);       // same side
    npc(world, registry, "Odd", 7, 2);          // a faction outside 1..3 fights nobody
    sl::GameObject& left = npc(world, registry, "Left", 1, -5);
    npc(world, registry, "Right", 3, 5);        // as near as Left, listed later
    npc(world, registry, "Far", 1, 50);
    EXPECT_EQ(registry.closestHostile(self, {0, 0, 0}, 30.f, 2), &left);
    // Friend at 1 and Odd at 2 are within 4 but not hostile, and Left and Right at 5 are too far,
    // so there is no answer.
    EXPECT_EQ(registry.closestHostile(self, {0, 0, 0}, 4.f, 2), nullptr);  // out of range
    // Each of 1, 2 and 3 is hostile to the other two; other numbers to none.
    for (auto [a, b, fight] : {std::tuple{1, 2, true}, {2, 3, true}, {3, 1, true}, {2, 2, false}, {0, 1, false},
                               {4, 2, false}})
        EXPECT_EQ(NpcRegistry::hostile(a, b), fight) << a << " " << b;
    // The dead drop out.
    world.destroy(left);
    world.step(1.0 / 60.0);
    // Right at 5 is now the only enemy within 30, since Far stands at 50.
    EXPECT_EQ(registry.closestHostile(self, {0, 0, 0}, 30.f, 2)->name(), "Right");
}

TEST(NpcRegistry, ItListsEachNpcOnceInOrderAndForgetsTheRemovedAndTheDestroyed) {
    sl::World world;
    NpcRegistry& registry = world.system<NpcRegistry>();
    // These objects carry no Faction: adding, counting and listing work without one.
    sl::GameObject& a = world.createObject("A");
    sl::GameObject& b = world.createObject("B");
    sl::GameObject& c = world.createObject("C");
    registry.add(a);
    registry.add(b);
    registry.add(a);
    registry.add(c);
    EXPECT_EQ(registry.count(), 3);
    registry.remove(b);
    // Removing an object that is no longer listed is allowed and changes nothing.
    registry.remove(b);
    std::vector<sl::GameObject*> living;
    registry.living(living);
    EXPECT_EQ(living, (std::vector<sl::GameObject*>{&a, &c}));
    world.destroy(a);
    world.step(1.0 / 60.0);
    // Nobody called remove for this one: the registry drops a destroyed object itself, which
    // leaves only C.
    EXPECT_EQ(registry.count(), 1);
    EXPECT_TRUE(registry.contains(c));
}

}  // namespace
}  // namespace kittest
