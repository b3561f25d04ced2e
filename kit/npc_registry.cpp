/*
 * Keeps handles to NPC objects in the order they were added and answers queries over them. Objects
 * are matched by slot, and the queries treat a handle that no longer resolves as absent. Such
 * handles leave the list only in remove.
 */
#include "kit/npc_registry.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"

void NpcRegistry::add(sl::GameObject& npc) {
    if (!contains(npc)) npcs_.emplace_back(&npc);
}

void NpcRegistry::remove(const sl::GameObject& npc) {
    const sl::SlotId slot = npc.slot();
    // Also sweeps out dead handles, whichever object was asked for.
    std::erase_if(npcs_, [&](const sl::ObjectRef& r) { return r.slot() == slot || !r; });
}

bool NpcRegistry::contains(const sl::GameObject& npc) const {
    const sl::SlotId slot = npc.slot();
    return std::any_of(npcs_.begin(), npcs_.end(), [&](const sl::ObjectRef& r) { return r.slot() == slot && r; });
}

int NpcRegistry::count() const {
    return static_cast<int>(std::count_if(npcs_.begin(), npcs_.end(), [](const sl::ObjectRef& r) { return bool(r); }));
}

void NpcRegistry::living(std::vector<sl::GameObject*>& out) const {
    out.clear();
    for (const sl::ObjectRef& r : npcs_)
        if (sl::GameObject* o = r.get()) out.push_back(o);
}

sl::GameObject* NpcRegistry::closestHostile(const sl::GameObject& self, glm::vec3 position, float range,
                                            int faction) const {
    sl::GameObject* best = nullptr;
    float bestDistance = range;
    for (const sl::ObjectRef& r : npcs_) {
        sl::GameObject* o = r.get();
        // Inactive NPCs are passed over here, although count and living still include them.
        if (!o || o == &self || !o->activeInHierarchy()) continue;
        const RegisteredNpc* npc = o->getComponent<RegisteredNpc>();
        if (!npc || !hostile(faction, npc->npcFaction())) continue;
        const float d = glm::distance(position, o->transform().position());
        // Strictly less, so an NPC exactly at range is out and a tie keeps the earlier one: at
        // range 10, distances 8, 6 and 6 pick the second.
        if (d < bestDistance) {
            bestDistance = d;
            best = o;
        }
    }
    return best;
}
