// Physics world costs: ray casts through our layer side by side with the same rays straight into Bullet
// (the gap is what our handles, layer and trigger rules and the start-inside rule cost), overlap spheres
// (ours and Bullet's contact test), and one step of a level-sized world, busy and idle.
// Every benchmark also reports heap allocations per iteration (operator new and Bullet's allocator), so
// "queries and idle steps do not allocate" is a number, not a hope.
// Depends on: engine/physics, Bullet, Google Benchmark.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "allocation_counter.h"
#include "engine/physics/physics_world.h"

namespace sl {
namespace {

using bench::AllocationCounter;

constexpr int kRayCount = 1024;
constexpr float kArea = 200.0f;                                            // metres, side of the square
constexpr LayerMask kShotMask = kAllLayers & ~layerBit(11) & ~layerBit(2);  // the player and one more left out

struct Ray {
    glm::vec3 origin, direction;
};

// 2,000 static colliders on a 200 m square (boxes, spheres, capsules; a few triggers; mixed layers) and a
// fixed set of rays from eye height across it.
struct ScatteredScene {
    PhysicsWorld world;
    std::vector<Ray> rays;

    // colliderCount includes the ground: the loop starts at 1, so 2000 gives the ground plus 1,999
    // scattered colliders.
    explicit ScatteredScene(int colliderCount) {
        // A fixed seed gives the same colliders and rays on each run. All the draws share one
        // generator, so adding or reordering a draw changes everything placed after it.
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> position(-kArea / 2, kArea / 2), size(0.3f, 3.0f), unit(-1, 1);
        // Picked by i % 12, so repeats act as weights: three slots of twelve are layer 0. The last
        // two slots, 11 and 2, are the layers kShotMask leaves out, so about one collider in six
        // can't be hit by the masked rays.
        const int layers[] = {0, 0, 0, 1, 13, 15, 23, 24, 29, 30, 11, 2};
        ColliderDesc ground;
        ground.shape = ShapeDesc::box({kArea, 0.5f, kArea});
        ground.pose.position = {0, -0.5f, 0};
        world.createCollider(ground);
        for (int i = 1; i < colliderCount; ++i) {
            ColliderDesc desc;
            // Half the colliders are boxes (remainders 2 and 3), a quarter spheres and a quarter
            // capsules. Since 12 is a multiple of 4, shape and layer are tied together: slots 10
            // and 11, the masked-out layers, are always boxes.
            switch (i % 4) {
                case 0: desc.shape = ShapeDesc::sphere(size(random) * 0.5f); break;
                case 1: desc.shape = ShapeDesc::capsule(0.3f, size(random) + 0.6f); break;
                default: desc.shape = ShapeDesc::box({size(random), size(random), size(random)}); break;
            }
            desc.pose.position = {position(random), size(random), position(random)};
            desc.pose.rotation = glm::angleAxis(unit(random) * 3.14159f, glm::vec3(0, 1, 0));
            desc.layer = layers[i % 12];
            // With 2,000 colliders this marks i = 50, 100, ... 1950, which is 39 triggers.
            desc.isTrigger = (i % 50) == 0;
            world.createCollider(desc);
        }
        for (int i = 0; i < kRayCount; ++i) {
            // Before normalising, y lies between -0.25 and 0.15, so most rays run close to level
            // with a slight lean downwards. Halving the origin keeps the starts within 50 m of the
            // centre, with colliders on all sides.
            glm::vec3 direction = glm::normalize(glm::vec3(unit(random), unit(random) * 0.2f - 0.05f, unit(random)));
            rays.push_back({{position(random) * 0.5f, 1.7f, position(random) * 0.5f}, direction});
        }
    }
};

// Built on the first call and shared by the query benchmarks and BM_StepTwoThousandStatics.
// Callers fetch it before they create their AllocationCounter, so building the scene is never
// charged to a benchmark.
ScatteredScene& scatteredScene() {
    static ScatteredScene scene(2000);
    return scene;
}

void BM_RaycastOurs(benchmark::State& state) {
    ScatteredScene& scene = scatteredScene();
    AllocationCounter allocations(state);
    size_t i = 0, hits = 0;
    PhysicsHit hit;
    for (auto _ : state) {
        // Starts over after 1,024 rays. The index begins at 0 on each run of the function, so this
        // and the Bullet version below cast the same rays in the same order.
        const Ray& ray = scene.rays[i++ % scene.rays.size()];
        hits += scene.world.raycast(ray.origin, ray.direction, 300.0f, hit, kShotMask);
        // Keeps the compiler from dropping the work of filling in the hit.
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastOurs);

// Casts the rays of BM_RaycastOurs with the same length and layer mask, but straight into the same
// Bullet world. Comparing the two hit_ratio counters shows how far both agree on what was hit.
void BM_RaycastBulletDirect(benchmark::State& state) {
    ScatteredScene& scene = scatteredScene();
    btDiscreteDynamicsWorld* bullet = scene.world.bulletWorld();
    AllocationCounter allocations(state);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& ray = scene.rays[i++ % scene.rays.size()];
        btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
        // Bullet takes two end points rather than a direction and a length. The direction is
        // normalised, so this point is 300 m away, matching the distance given to our raycast.
        glm::vec3 end = ray.origin + ray.direction * 300.0f;
        btVector3 to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        // Bullet tests both ways: the proxy's group against the callback's mask, and the
        // callback's group against the proxy's mask. All bits set here passes the second test for
        // any proxy with a non-zero mask, which leaves the choice to the layer mask below.
        callback.m_collisionFilterGroup = -1;  // our proxies keep their layer bits in the group
        callback.m_collisionFilterMask = int(kShotMask);
        callback.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        bullet->rayTest(from, to, callback);
        hits += callback.hasHit();
        benchmark::DoNotOptimize(callback.m_hitPointWorld);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastBulletDirect);

void BM_RaycastAllOurs(benchmark::State& state) {
    ScatteredScene& scene = scatteredScene();
    std::vector<PhysicsHit> hits;
    // Reserved before the counter starts and reused for each ray, so the first growth of the
    // result vector is not reported as an allocation of the query.
    hits.reserve(64);
    AllocationCounter allocations(state);
    size_t i = 0;
    for (auto _ : state) {
        const Ray& ray = scene.rays[i++ % scene.rays.size()];
        scene.world.raycastAll(ray.origin, ray.direction, 300.0f, hits, kShotMask);
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastAllOurs);

void BM_OverlapSphereOurs(benchmark::State& state) {
    ScatteredScene& scene = scatteredScene();
    std::vector<ColliderId> found;
    // Room for 256 results is set aside before counting starts, for the same reason as in
    // BM_RaycastAllOurs.
    found.reserve(256);
    AllocationCounter allocations(state);
    size_t i = 0, total = 0;
    const float radius = float(state.range(0));
    for (auto _ : state) {
        const Ray& ray = scene.rays[i++ % scene.rays.size()];
        scene.world.overlapSphere(ray.origin, radius, found, kAllLayers, TriggerQuery::Ignore);
        total += found.size();
    }
    state.SetItemsProcessed(state.iterations());
    // Mean number of colliders per sphere, which helps explain the gap in time between radius 2
    // and radius 7.
    state.counters["found_per_query"] = double(total) / double(state.iterations());
}
BENCHMARK(BM_OverlapSphereOurs)->Arg(2)->Arg(7);

// Bullet's own way to the same answer: a contact test of a sphere object against the world.
void BM_OverlapSphereBulletContactTest(benchmark::State& state) {
    ScatteredScene& scene = scatteredScene();
    btDiscreteDynamicsWorld* bullet = scene.world.bulletWorld();
    const float radius = float(state.range(0));
    // The probe is never added to the world; contactTest takes it as an argument, and just its
    // transform changes between iterations. It keeps a pointer to the shape, so the sphere is
    // declared first and destroyed last.
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    struct Counter : btCollisionWorld::ContactResultCallback {
        int count = 0;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Bullet can also report points of shapes that are near but still apart, with a
            // positive distance, so those are left out. This counts contact points, not objects: a
            // collider that yields two points adds 2, so the number need not match
            // found_per_query.
            if (point.getDistance() <= 0) ++count;
            return 0;
        }
    };
    AllocationCounter allocations(state);
    size_t i = 0;
    for (auto _ : state) {
        const Ray& ray = scene.rays[i++ % scene.rays.size()];
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(ray.origin.x, ray.origin.y, ray.origin.z)));
        // A fresh counter for each query, so count starts again from 0. Both filter fields are set
        // to all bits, to leave no layer out.
        Counter counter;
        counter.m_collisionFilterGroup = -1;
        counter.m_collisionFilterMask = -1;
        bullet->contactTest(&probe, counter);
        benchmark::DoNotOptimize(counter.count);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OverlapSphereBulletContactTest)->Arg(2)->Arg(7);

// A level: streets between blocks of buildings on a 80 m square. About 300 static colliders (buildings,
// props, a few trigger zones), 8 characters of 6 kinematic limbs each walking the streets (their limbs
// overlap at the joints, as animated rigs do), 4 kinematic vehicles or drones, and 16 dynamic barrels
// and crates standing at the street sides, which the walkers brush past.
struct LevelScene {
    static constexpr float kCell = 5.0f;
    static constexpr int kCells = 16;

    PhysicsWorld world;
    std::vector<std::vector<BodyId>> walkers;  // limbs per character
    std::vector<BodyId> vehicles;
    std::vector<BodyId> props;
    std::vector<float> walkSpeed;

    // Centres the grid on the origin: index 0 gives -40 + 2.5 = -37.5 and index 15 gives 37.5.
    static float cellCentre(int index) { return -kCells * kCell / 2 + kCell * (float(index) + 0.5f); }
    // Rows 0, 3, 6, 9, 12 and 15 are streets. Code below that needs a street row therefore passes
    // 3 times a number from 0 to 5 to cellCentre.
    static bool isStreet(int row) { return row % 3 == 0; }

    // Creates the body first, because the collider needs its id, and gives both the same pose. The
    // returned id is what advance() later uses to move the part.
    BodyId kinematicPart(glm::vec3 position, const ShapeDesc& shape, int layer) {
        BodyDesc body;
        body.isKinematic = true;
        body.pose.position = position;
        BodyId id = world.createBody(body);
        ColliderDesc part;
        part.shape = shape;
        part.pose = body.pose;
        part.body = id;
        part.layer = layer;
        world.createCollider(part);
        return id;
    }

    LevelScene() {
        // The fixed seed makes the separate scenes of BM_StepLevel and BM_StepLevelIdle start out
        // the same.
        std::mt19937 random(99);
        std::uniform_real_distribution<float> unit(0, 1);
        ColliderDesc ground;
        ground.shape = ShapeDesc::box({kCells * kCell, 0.5f, kCells * kCell});
        ground.pose.position = {0, -0.5f, 0};
        world.createCollider(ground);
        int statics = 1;
        for (int row = 0; row < kCells; ++row) {
            for (int column = 0; column < kCells; ++column) {
                // Ten of the sixteen rows are not streets, and 55% of their 160 cells get a
                // building: about 88. Each brings two props, so 264 colliders, and with the ground
                // and 8 zones roughly 273 statics. Street rows stop at the first test and draw no
                // random number.
                if (isStreet(row) || unit(random) < 0.45f) continue;
                ColliderDesc building;
                // Half extents in metres. The widest building reaches 2.2 m from its cell's
                // centre, under the 2.5 m to the cell's edge, so neighbouring buildings never
                // overlap.
                glm::vec3 half{1.2f + unit(random), 1.0f + 3.0f * unit(random), 1.2f + unit(random)};
                building.shape = ShapeDesc::box(half);
                building.pose.position = {cellCentre(column), half.y, cellCentre(row)};
                world.createCollider(building);
                ++statics;
                for (int p = 0; p < 2; ++p) {  // crates, bins and posts around it
                    ColliderDesc prop;
                    prop.shape = (p == 0) ? ShapeDesc::box({0.3f, 0.4f, 0.3f}) : ShapeDesc::capsule(0.1f, 1.2f);
                    prop.pose.position = building.pose.position + glm::vec3(half.x + 0.4f, 0.5f, (unit(random) - 0.5f) * 3);
                    // Replaces the height from the line above with one that stands the prop on the
                    // ground: 0.4 is the box's half height, 0.6 half of the capsule's 1.2.
                    prop.pose.position.y = (p == 0) ? 0.4f : 0.6f;
                    world.createCollider(prop);
                    ++statics;
                }
            }
        }
        for (int zone = 0; zone < 8; ++zone) {
            ColliderDesc trigger;
            trigger.shape = ShapeDesc::box({2, 1.5f, 2});
            // Columns 0, 2, ... 14 and rows 0, 3, 6, 9, 12, so all the zones lie on streets, where
            // walkers and vehicles can pass through them.
            trigger.pose.position = {cellCentre(zone * 2), 1.5f, cellCentre(3 * (zone % 5))};
            trigger.isTrigger = true;
            world.createCollider(trigger);
            ++statics;
        }
        staticCount = statics;

        for (int w = 0; w < 8; ++w) {
            // Eight walkers share six streets, so walkers 6 and 7 join 0 and 1. Each such pair has
            // the same parity, hence the same line and speed, and keeps its starting distance.
            float z = cellCentre(3 * (w % 6)) + 0.6f * float(w % 2);
            float x = cellCentre(int(unit(random) * kCells));
            std::vector<BodyId> limbs;
            limbs.push_back(kinematicPart({x, 1.0f, z}, ShapeDesc::capsule(0.16f, 0.5f), 13));        // hips
            limbs.push_back(kinematicPart({x, 1.35f, z}, ShapeDesc::capsule(0.18f, 0.6f), 13));       // chest
            limbs.push_back(kinematicPart({x, 1.72f, z}, ShapeDesc::sphere(0.12f), 13));              // head
            limbs.push_back(kinematicPart({x - 0.1f, 0.5f, z}, ShapeDesc::capsule(0.09f, 0.9f), 13)); // legs
            limbs.push_back(kinematicPart({x + 0.1f, 0.5f, z}, ShapeDesc::capsule(0.09f, 0.9f), 13));
            limbs.push_back(kinematicPart({x + 0.28f, 1.3f, z}, ShapeDesc::capsule(0.07f, 0.7f), 13)); // arm
            walkers.push_back(limbs);
            // Metres per step. At 0.02 s a step, odd walkers go 1.5 m/s towards +x and even ones
            // 1.25 m/s towards -x.
            walkSpeed.push_back(w % 2 ? 0.03f : -0.025f);
        }
        for (int v = 0; v < 4; ++v) {
            float height = v < 2 ? 0.8f : 6.0f;  // two cars, two drones
            vehicles.push_back(kinematicPart({cellCentre(v * 4), height, cellCentre(3 * (v + 1)) - 1.2f},
                                             ShapeDesc::box({1.8f, 0.7f, 0.9f}), v < 2 ? 0 : 24));
        }
        for (int i = 0; i < 16; ++i) {
            BodyDesc body;
            body.mass = 20.0f;
            // One prop per column, 1.9 m to either side of a street's centre line. Both shapes are
            // 1 m tall, so starting at 0.6 they drop 0.1 m to the ground.
            body.pose.position = {cellCentre(i), 0.6f, cellCentre(3 * (i % 6)) + ((i % 2) ? 1.9f : -1.9f)};
            BodyId id = world.createBody(body);
            ColliderDesc part;
            part.shape = (i % 2) ? ShapeDesc::box({0.4f, 0.5f, 0.4f}) : ShapeDesc::capsule(0.35f, 1.0f);
            part.pose = body.pose;
            part.body = id;
            part.layer = (i % 4 == 0) ? 29 : 0;
            world.createCollider(part);
            props.push_back(id);
        }
        // 150 steps are 3 s of simulated time. Walkers and vehicles move during it too.
        for (int i = 0; i < 150; ++i) advance();  // let the props settle
    }

    // Places the kinematic bodies by hand, then steps the world once, so the step sees their new
    // poses.
    void advance() {
        const float wrap = kCells * kCell / 2;
        for (size_t w = 0; w < walkers.size(); ++w) {
            for (BodyId limb : walkers[w]) {
                Pose pose = world.bodyPose(limb);
                pose.position.x += walkSpeed[w];
                // Limbs wrap one by one, so a walker is split across the two edges for a few
                // steps. Shifting by the full 80 m keeps the overshoot, and with it the spacing
                // between limbs.
                if (pose.position.x > wrap) pose.position.x -= 2 * wrap;
                if (pose.position.x < -wrap) pose.position.x += 2 * wrap;
                world.setBodyPose(limb, pose);
            }
        }
        for (BodyId vehicle : vehicles) {
            Pose pose = world.bodyPose(vehicle);
            pose.position.x = pose.position.x > wrap ? -wrap : pose.position.x + 0.2f;
            world.setBodyPose(vehicle, pose);
        }
        world.step(0.02f);
    }

    // Set to 0 before the constructor body runs, which then stores the real count, ground and
    // trigger zones included.
    int staticCount = 0;
};

void BM_StepLevel(benchmark::State& state) {
    // Static, so the scene is built once and later runs of this function carry on from where the
    // last one stopped.
    static LevelScene scene;
    AllocationCounter allocations(state);
    size_t contacts = 0;
    for (auto _ : state) {
        scene.advance();
        contacts += scene.world.contacts().size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["enters_per_step"] = double(contacts) / double(state.iterations());
    state.counters["statics"] = scene.staticCount;
    state.counters["bodies"] = double(scene.world.bodyCount());
}
BENCHMARK(BM_StepLevel);

// The same level with nothing moving: everything dynamic asleep, no kinematic moves.
void BM_StepLevelIdle(benchmark::State& state) {
    static LevelScene scene;
    // 4 s of steps without advance() leave the kinematic bodies in place and give the props time
    // to come to rest and fall asleep before timing starts.
    for (int i = 0; i < 200; ++i) scene.world.step(0.02f);
    AllocationCounter allocations(state);
    for (auto _ : state) scene.world.step(0.02f);
    state.SetItemsProcessed(state.iterations());
    btDiscreteDynamicsWorld* bullet = scene.world.bulletWorld();
    state.counters["pairs"] = bullet->getPairCache()->getNumOverlappingPairs();
    state.counters["manifolds"] = bullet->getDispatcher()->getNumManifolds();
    int awake = 0;
    // Adds 1 for each prop still awake. Anything above 0 means the timed steps were not fully
    // idle.
    for (BodyId id : scene.props) awake += !scene.world.isSleeping(id);
    state.counters["props_awake"] = awake;
}
BENCHMARK(BM_StepLevelIdle);

// The static-only cost: 2,000 static colliders and nothing else, which the pair filter keeps near zero.
void BM_StepTwoThousandStatics(benchmark::State& state) {
    // Uses the scene of the query benchmarks. It holds no bodies, so stepping it moves none of the
    // colliders they search.
    ScatteredScene& scene = scatteredScene();
    AllocationCounter allocations(state);
    for (auto _ : state) scene.world.step(0.02f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepTwoThousandStatics);

}  // namespace
}  // namespace sl

BENCHMARK_MAIN();
