// The armed NPCs alive in a world: each brain registers its object when it is enabled and its death
// unregisters it, so the rest of the game (shots heard, bullet time, scenarios) can walk the living NPCs
// without searching the scene. Destroyed objects drop out by themselves.
// Depends on: engine/core (world system, handles).
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world_system.h"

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

    void objectDestroyed(sl::World&, sl::GameObject& object) override { remove(object); }

private:
    std::vector<sl::ObjectRef> npcs_;
};
