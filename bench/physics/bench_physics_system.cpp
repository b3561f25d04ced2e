// Physics through the object model: what the glue adds on top of the physics world. A world frame of a
// level built from components (2,000 static box colliders, characters walked by their transforms,
// dynamic crates), the sync pass alone, and facade ray casts next to the physics world's own.
// Depends on: engine/core, engine/physics, Google Benchmark.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "allocation_counter.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace sl {
namespace {

using bench::AllocationCounter;

// Walks its object along X every update, wrapping at the edge of the level.
class Stroller : public Component {
    SL_COMPONENT(Stroller, Component)
public:
    float speed = 1.5f;

protected:
    void onUpdate() override {
        glm::vec3 p = transform().position();
        p.x += speed * float(world().clock().deltaTime());
        if (p.x > 90.0f) p.x = -90.0f;
        transform().setPosition(p);
    }
};
SL_DEFINE_COMPONENT(Stroller, Component) {}

struct ComponentLevel {
    World world;
    std::vector<glm::vec3> rayOrigins, rayDirections;

    ComponentLevel() {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> position(-90, 90), size(0.5f, 4.0f), unit(-1, 1);
        GameObject& ground = world.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>()->size = {200, 1, 200};
        // Static scenery: props grouped under a few parents, as level documents nest them.
        std::vector<GameObject*> blocks;
        for (int b = 0; b < 20; ++b) blocks.push_back(&world.createObject("Block"));
        // Characters walk along z = 15 c - 70; props keep clear of those streets.
        auto onStreet = [](float z) {
            for (int c = 0; c < 10; ++c) {
                if (std::abs(z - (float(c) * 15.0f - 70.0f)) < 3.5f) return true;
            }
            return false;
        };
        for (int i = 0; i < 1999; ++i) {
            GameObject& prop = world.createObject("Prop", blocks[size_t(i) % blocks.size()]);
            glm::vec3 extent{size(random), size(random), size(random)};
            float z = position(random);
            while (onStreet(z)) z = position(random);
            prop.transform().setPosition({position(random), extent.y * 0.5f, z});
            prop.addComponent<BoxCollider>()->size = extent;
        }
        // Characters: a root walked by a component, three kinematic limbs below it.
        for (int c = 0; c < 10; ++c) {
            GameObject& root = world.createObject("Character");
            root.transform().setPosition({position(random), 0, float(c) * 15.0f - 70.0f});
            root.addComponent<Stroller>();
            const glm::vec3 limbs[] = {{0, 1.0f, 0}, {0, 1.4f, 0}, {0, 1.75f, 0}};
            for (const glm::vec3& offset : limbs) {
                GameObject& limb = world.createObject("Limb", &root);
                limb.transform().setLocalPosition(offset);
                limb.setLayer(13);
                auto* capsule = limb.addComponent<CapsuleCollider>();
                capsule->radius = 0.2f;
                capsule->height = 0.6f;
                limb.addComponent<Rigidbody>()->isKinematic = true;
            }
        }
        // Dynamic crates.
        for (int i = 0; i < 20; ++i) {
            GameObject& crate = world.createObject("Crate");
            float z = position(random);
            while (onStreet(z)) z = position(random);
            crate.transform().setPosition({position(random), 6.0f, z});
            crate.addComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
            crate.addComponent<Rigidbody>()->mass = 20.0f;
        }
        for (int i = 0; i < 200; ++i) world.step(0.02);  // settle
        for (int i = 0; i < 256; ++i) {
            rayOrigins.push_back({position(random) * 0.5f, 1.7f, position(random) * 0.5f});
            rayDirections.push_back(glm::normalize(glm::vec3(unit(random), -0.05f, unit(random))));
        }
    }
};

ComponentLevel& level() {
    static ComponentLevel scene;
    return scene;
}

// One frame of 0.02 s: updates (walkers move), one physics step with its sync, write-back and dispatch.
void BM_WorldFrameWithPhysics(benchmark::State& state) {
    ComponentLevel& scene = level();
    AllocationCounter allocations(state);
    for (auto _ : state) scene.world.step(0.02);
    state.SetItemsProcessed(state.iterations());
    PhysicsSystem& physics = scene.world.system<PhysicsSystem>();
    state.counters["colliders"] = double(physics.colliderCount());
    state.counters["bodies"] = double(physics.rigidbodyCount());
}
BENCHMARK(BM_WorldFrameWithPhysics);

// The physics system's own part of a frame: sync, step, write-back, dispatch (the walkers stand still).
void BM_PhysicsStepThroughComponents(benchmark::State& state) {
    ComponentLevel& scene = level();
    PhysicsSystem& physics = scene.world.system<PhysicsSystem>();
    AllocationCounter allocations(state);
    for (auto _ : state) physics.physicsStep(scene.world, 0.02);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStepThroughComponents);

// The sync pass alone with nothing moved: the price of noticing that nothing changed.
void BM_SyncNothingMoved(benchmark::State& state) {
    ComponentLevel& scene = level();
    PhysicsSystem& physics = scene.world.system<PhysicsSystem>();
    physics.syncTransforms();
    AllocationCounter allocations(state);
    for (auto _ : state) physics.syncTransforms();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SyncNothingMoved);

void BM_RaycastFacade(benchmark::State& state) {
    ComponentLevel& scene = level();
    AllocationCounter allocations(state);
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        size_t k = i++ % scene.rayOrigins.size();
        benchmark::DoNotOptimize(Physics::raycast(scene.rayOrigins[k], scene.rayDirections[k], hit, 300.0f));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastFacade);

void BM_RaycastPhysicsWorld(benchmark::State& state) {
    ComponentLevel& scene = level();
    PhysicsWorld& physics = scene.world.system<PhysicsSystem>().physics();
    AllocationCounter allocations(state);
    size_t i = 0;
    PhysicsHit hit;
    for (auto _ : state) {
        size_t k = i++ % scene.rayOrigins.size();
        benchmark::DoNotOptimize(physics.raycast(scene.rayOrigins[k], scene.rayDirections[k], 300.0f, hit));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastPhysicsWorld);

}  // namespace
}  // namespace sl

BENCHMARK_MAIN();
