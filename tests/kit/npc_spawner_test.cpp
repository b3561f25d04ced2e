// The kit's NPC spawner: copies at its points in turn, one per delay, never more alive than its limit and
// never more in all than its total; a copy's brain hears it was spawned before it is switched on and is
// started after; nothing to copy or nowhere to put it makes nothing.
#include "kit/npc_spawner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace kittest {
namespace {

// A brain that records what the spawner told it, and in which state.
class Recorder : public sl::Component, public SpawnedNpc {
    SL_COMPONENT(Recorder, sl::Component)
public:
    std::vector<std::string> calls;
    void spawnedBy(sl::Component&) override { calls.push_back(gameObject().activeSelf() ? "told on" : "told off"); }
    void startSpawned() override { calls.push_back(gameObject().activeSelf() ? "started on" : "started off"); }
};

SL_DEFINE_COMPONENT(Recorder, sl::Component) {}

class Spawner : public ::testing::Test {
protected:
    Spawner() {
        sl::GameObject& t = world.createObject("Template");
        t.addComponent<Recorder>();
        t.setActive(false);
        sl::GameObject& s = world.createObject("Spawner");
        s.setActive(false);
        spawner = s.addComponent<NPCSpawner>();
        spawner->npcPrefab = &t;
        for (float x : {-5.f, 5.f}) {
            sl::GameObject& p = world.createObject("Point");
            p.transform().setPosition({x, 0, 0});
            spawner->spawnPoints.emplace_back(&p);
        }
    }
    void seconds(double s) { world.run(s); }
    sl::World world;
    NPCSpawner* spawner = nullptr;
};

TEST_F(Spawner, CopiesAppearAtThePointsInTurnOnePerDelayUpToTheLimitAndTheTotal) {
    spawner->maxAlive = 2;
    spawner->total = 3;
    spawner->spawnDelay = 1.f;
    spawner->gameObject().setActive(true);
    world.step(1.0 / 60.0);
    ASSERT_EQ(spawner->spawnedCount(), 1);
    seconds(1.05);
    EXPECT_EQ(spawner->spawnedCount(), 2);
    seconds(3.0);
    EXPECT_EQ(spawner->spawnedCount(), 2);  // two alive: it waits
    std::vector<Recorder*> copies;
    world.findObjectsOfType(copies);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->calls, (std::vector<std::string>{"told off", "started on"}));
    EXPECT_FLOAT_EQ(copies[0]->transform().position().x, -5.f);
    EXPECT_FLOAT_EQ(copies[1]->transform().position().x, 5.f);
    world.destroy(copies[0]->gameObject());
    seconds(1.5);
    EXPECT_EQ(spawner->spawnedCount(), 3);
    world.destroy(copies[1]->gameObject());
    seconds(3.0);
    EXPECT_EQ(spawner->spawnedCount(), 3);  // the total is reached
}

TEST_F(Spawner, NothingToCopyOrNowhereToPutItMakesNothing) {
    spawner->spawnPoints.clear();
    EXPECT_EQ(spawner->SpawnOne(), nullptr);
    spawner->npcPrefab = nullptr;
    spawner->spawnPoints.emplace_back(&world.createObject("P"));
    EXPECT_EQ(spawner->SpawnOne(), nullptr);
    spawner->gameObject().setActive(true);
    seconds(3.0);
    EXPECT_EQ(spawner->spawnedCount(), 0);
}

}  // namespace
}  // namespace kittest
