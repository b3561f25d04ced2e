// Armed guards' cost: one 60 Hz frame of a walled compound with 20 alerted guards (their routines, senses,
// path queries, turns and shots; the player invulnerable so the fight goes on), and the navigation mesh
// bake of that compound and of the hostage level's courtyard (the busiest level document).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "characters/ai.h"
#include "characters/character_damage.h"
#include "characters/characters_types.h"
#include "characters/location_damage_modified.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_components.h"
#include "engine/render_model/render_components.h"
#include "engine/motion/motion_types.h"
#include "gameplay/gameplay_types.h"
#include "kit/fps_player.h"
#include "kit/kit_types.h"
#include "kit/npc_attack.h"
#include "kit/npc_registry.h"
#include "kit/player_walker.h"
#include "weapon/weapon_types.h"
#include "game/game_types.h"

namespace {

// The position is the box's centre, so a box resting on the ground needs y at half its height. The
// ground itself sits at -0.5 with height 1, which puts its top at 0.
void box(sl::World& w, const char* name, glm::vec3 at, glm::vec3 size) {
    sl::GameObject& o = w.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<sl::BoxCollider>()->size = size;
}

// A 100 m compound: ground, outer walls, a grid of 16 sheds, the player on a tower at its south edge.
std::unique_ptr<sl::World> compound() {
    registerCharactersTypes();
    auto w = std::make_unique<sl::World>();
    box(*w, "Ground", {0, -0.5f, 0}, {100, 1, 100});
    for (int side = -1; side <= 1; side += 2) {
        box(*w, "WallNS", {0, 2, side * 50.f}, {100, 4, 1});
        box(*w, "WallEW", {side * 50.f, 2, 0}, {1, 4, 100});
    }
    // Shed centres fall at x -30, -10, 10, 30 and z -20, -4, 12, 28. With sheds 6 by 5 m, that
    // leaves lanes 14 m wide between columns and 11 m between rows for the guards to path through.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) box(*w, "Shed", {-30.f + 20.f * i, 1.5f, -20.f + 16.f * j}, {6, 3, 5});
    box(*w, "Tower", {0, 4, -46}, {4, 8, 4});
    sl::GameObject& p = w->createObject("Player");
    p.setTag("Player");
    p.setLayer(11);
    p.addComponent<PlayerWalker>();
    p.addComponent<FPSPlayer>()->invulnerable = true;
    p.addComponent<sl::CapsuleCollider>();
    // The tower is 8 m high and centred at y 4, so this height puts the player on its top.
    p.transform().setPosition({0, 8, -46});
    return w;
}

// The guard stays inactive while its components, settings and body parts are put on, and is
// switched on last, so nothing in it starts half configured.
void addGuard(sl::World& w, int i) {
    sl::GameObject& root = w.createObject("Guard");
    root.setLayer(13);
    root.setActive(false);
    // Rows of ten, 8.5 m apart: guard 0 is at x -40, z 10, guard 9 at x 36.5, and guard 10 begins
    // the second row at z 22. Even the front row is 56 m or more from the player at z -46, beyond
    // the 40 m shootRange.
    root.transform().setPosition({-40.f + 8.5f * static_cast<float>(i % 10), 0, 10.f + 12.f * static_cast<float>(i / 10)});
    root.addComponent<sl::NavMeshAgent>();
    AI* brain = root.addComponent<AI>();
    brain->factionNum = 2;
    brain->eyeHeight = 1.6f;
    brain->setAllRanges(1000.f);
    // Written after setAllRanges, so this value stands whatever that call stored.
    brain->shootRange = 40.f;  // most of them run in before they shoot
    root.addComponent<CharacterDamage>()->hitPoints = 150.f;
    root.addComponent<NPCAttack>();
    // Two hit parts hang under the root, at 1.2 and 1.72 m, each with its own collider and damage
    // component.
    for (float y : {1.2f, 1.72f}) {
        sl::GameObject& part = w.createObject("Part", &root);
        part.setLayer(13);
        part.transform().setLocalPosition({0, y, 0});
        part.addComponent<sl::CapsuleCollider>();
        part.addComponent<LocationDamageModified>();
    }
    root.setActive(true);
}

void BM_TwentyGuardsFrame(benchmark::State& state) {
    auto w = compound();
    for (int i = 0; i < 20; ++i) addGuard(*w, i);
    w->run(5.0);  // into the fight
    for (auto _ : state) w->step(1.0 / 60.0);
    // Read after the timed loop, so the search costs the result nothing. The counters show whether
    // the measured frames really held a fight; seeing is a snapshot of the last frame, not a
    // total.
    std::vector<AI*> brains;
    w->findObjectsOfType(brains);
    int seeing = 0, shots = 0;
    for (AI* b : brains) {
        seeing += b->targetVisible ? 1 : 0;
        if (auto* gun = b->getComponent<NPCAttack>()) shots += gun->shotsFired();
    }
    state.counters["guards"] = static_cast<double>(brains.size());
    state.counters["seeing"] = seeing;
    state.counters["shots"] = shots;
}
BENCHMARK(BM_TwentyGuardsFrame)->Unit(benchmark::kMicrosecond);

void BM_BakeCompound(benchmark::State& state) {
    auto w = compound();
    // One untimed frame lets the new objects start before the first bake.
    w->step(1.0 / 60.0);
    sl::NavigationSystem& nav = w->system<sl::NavigationSystem>();
    for (auto _ : state) benchmark::DoNotOptimize(nav.bake());
    // The mesh size from the last bake, to set beside the time when the compound or the bake
    // changes.
    state.counters["polygons"] = nav.mesh().polygonCount();
}
BENCHMARK(BM_BakeCompound)->Unit(benchmark::kMillisecond);

void BM_BakeHostageLevel(benchmark::State& state) {
    // The types are registered before the document is built, since the level's objects are made
    // from them.
    sl::registerRenderComponents();
    sl::registerPhysicsComponents();
    sl::registerMotionTypes();
    registerKitTypes();
    registerCharactersTypes();
    registerGameplayTypes();
    registerWeaponTypes();
    registerGameTypes();
    sl::World w;
    // The level's object under "Levels", as the gameplay scene holds it.
    const std::string doc = R"({"objects": [{"name": "GamePlayManager"},
        {"name": "Levels", "children": [{"include": "levels/level05.json"}]}]})";
    if (!w.buildFromDocumentText(doc, "level05")) {
        state.SkipWithError("the level document did not load");
        return;
    }
    // The lookup includes inactive objects because the level may come out of the document switched
    // off. It is turned on before the step and the bake, so that its objects are live when the
    // mesh is made.
    if (sl::GameObject* level = w.findIncludingInactive("Level05")) level->setActive(true);
    w.step(1.0 / 60.0);
    sl::NavigationSystem& nav = w.system<sl::NavigationSystem>();
    for (auto _ : state) benchmark::DoNotOptimize(nav.bake());
    state.counters["polygons"] = nav.mesh().polygonCount();
}
BENCHMARK(BM_BakeHostageLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
