// The kit's NPC spawner: copies an NPC template at its spawn points (in turn) every spawnDelay seconds of
// scaled time while fewer than maxAlive of its copies live, until it has made `total` of them (a negative
// total: no end). A copy's brain is told it was spawned before it is switched on, so its own set-up does
// not place it; the spawner then places and starts it. Copies whose brain is not a SpawnedNpc just appear.
// A spawner without a template or without spawn points makes nothing.
// Depends on: engine/core.
//
// Document fields: "npcPrefab" (an inactive template object), "spawnPoints" (objects), "maxAlive" (3),
// "total" (-1), "spawnDelay" (2 s), "spawnOnStart" (true). Methods by name: "SpawnOne".
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

// What the spawner tells a copy's brain.
class SpawnedNpc {
public:
    virtual ~SpawnedNpc() = default;
    // Before the copy is switched on: it was made by `spawner`.
    virtual void spawnedBy(sl::Component& spawner) = 0;
    // After it is on and placed: start it.
    virtual void startSpawned() = 0;
};

class NPCSpawner : public sl::Component {
    SL_COMPONENT(NPCSpawner, sl::Component)
public:
    sl::ObjectRef npcPrefab;
    std::vector<sl::ObjectRef> spawnPoints;
    int maxAlive = 3;
    int total = -1;
    float spawnDelay = 2.f;
    bool spawnOnStart = true;

    // Makes one copy at the next spawn point now; none when there is nothing to copy or nowhere to put it.
    sl::GameObject* SpawnOne();
    int spawnedCount() const { return spawned_; }
    int aliveCount() const;

protected:
    void onStarted() override;

private:
    sl::Routine spawning();

    std::vector<sl::ObjectRef> alive_;
    int spawned_ = 0;
    size_t nextPoint_ = 0;
};
