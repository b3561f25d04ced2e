// The armed NPCs alive in a world: each brain registers its object when it is enabled and its death
// unregisters it, so the rest of the game (shots heard, bullet time, scenarios) can walk the living NPCs
// without searching the scene. Destroyed objects drop out by themselves.
// Depends on: engine/core (world system, handles).
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world_system.h"

// What the registry's target choice reads of a registered NPC's brain.
class RegisteredNpc {
public:
    virtual ~RegisteredNpc() = default;
    virtual int npcFaction() const = 0;
    virtual float npcEyeHeight() const = 0;
};

class NpcRegistry : public sl::WorldSystem {
public:
    explicit NpcRegistry(sl::World&) {}

    // Adding one that is listed already, or removing one that is not, changes nothing.
    void add(sl::GameObject& npc);
    void remove(const sl::GameObject& npc);
    bool contains(const sl::GameObject& npc) const;
    int count() const;
    // The living NPCs in the order they registered.
    void living(std::vector<sl::GameObject*>& out) const;

    // Whether factions a and b fight: 1, 2 and 3 are each hostile to the other two; other numbers to none.
    static bool hostile(int a, int b) { return a != b && a >= 1 && a <= 3 && b >= 1 && b <= 3; }
    // The nearest living NPC other than `self` within `range` of `position` whose faction is hostile to
    // `faction` (ties: the first registered); none when there is no such NPC.
    sl::GameObject* closestHostile(const sl::GameObject& self, glm::vec3 position, float range, int faction) const;

    void objectDestroyed(sl::World&, sl::GameObject& object) override { remove(object); }

private:
    std::vector<sl::ObjectRef> npcs_;
};
