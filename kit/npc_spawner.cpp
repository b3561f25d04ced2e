/*
 * Copies a template at spawn points, from a routine begun on start or from direct SpawnOne calls.
 * The routine applies maxAlive and total; a direct call ignores both limits but its copy counts
 * toward them. Inside SpawnOne the brain hears of its spawner first, then the copy is switched on,
 * then the brain is started.
 */
#include "kit/npc_spawner.h"

#include <algorithm>

#include "engine/core/world.h"

SL_DEFINE_COMPONENT(NPCSpawner, sl::Component) {
    t.field("npcPrefab", &NPCSpawner::npcPrefab);
    t.field("spawnPoints", &NPCSpawner::spawnPoints);
    t.field("maxAlive", &NPCSpawner::maxAlive);
    t.field("total", &NPCSpawner::total);
    t.field("spawnDelay", &NPCSpawner::spawnDelay);
    t.field("spawnOnStart", &NPCSpawner::spawnOnStart);
    t.method("SpawnOne", &NPCSpawner::SpawnOne);
}

void NPCSpawner::onStarted() {
    if (spawnOnStart) startRoutine("spawning", spawning());
}

int NPCSpawner::aliveCount() const {
    return static_cast<int>(std::count_if(alive_.begin(), alive_.end(), [](const sl::ObjectRef& r) { return bool(r); }));
}

sl::GameObject* NPCSpawner::SpawnOne() {
    const sl::GameObject* original = npcPrefab.get();
    if (!original || spawnPoints.empty()) return nullptr;
    const sl::GameObject* point = nullptr;
    // Empty points are skipped, for at most one full round. With three points and the second gone,
    // successive calls use the first, third, first, third.
    for (size_t tries = 0; tries < spawnPoints.size() && !point; ++tries)
        point = spawnPoints[nextPoint_++ % spawnPoints.size()].get();
    if (!point) return nullptr;
    sl::World& w = world();
    sl::GameObject* copy = w.instantiate(*original, point->transform().position(), point->transform().rotation());
    if (!copy) return nullptr;
    std::vector<sl::Component*> components;
    copy->getComponents(components);
    SpawnedNpc* brain = nullptr;
    for (sl::Component* c : components)
        if (auto* s = dynamic_cast<SpawnedNpc*>(c)) brain = s;
    if (brain) brain->spawnedBy(*this);
    copy->setActive(true);
    if (brain) brain->startSpawned();
    std::erase_if(alive_, [](const sl::ObjectRef& r) { return !r; });
    alive_.emplace_back(copy);
    ++spawned_;
    return copy;
}

sl::Routine NPCSpawner::spawning() {
    // spawned_ never goes down, so a death frees a place under maxAlive but not under total.
    while (total < 0 || spawned_ < total) {
        if (aliveCount() < maxAlive && !SpawnOne()) co_return;  // nothing to copy: give up
        // The floor keeps a zero or negative delay from removing the pause between rounds.
        co_await sl::waitSeconds(std::max(spawnDelay, 0.05f));
    }
}
