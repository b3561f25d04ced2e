// The navigation mesh baked from a scene's static colliders and the agents that walk on it: which
// colliders make the ground, paths around walls, arrival, braking and resuming, scaled time, the same walk
// for the same scene, and a scene with nothing to walk on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/navigation/nav_backends.h"

namespace sl {
namespace {

class Navigation : public ::testing::TestWithParam<NamedBackend> {
protected:
    Navigation() { world.system<NavigationSystem>().useBackend(GetParam().make()); }

    World world;

    BoxCollider& box(const char* name, glm::vec3 position, glm::vec3 size, int layer = 0) {
        GameObject& o = world.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(position);
        auto* c = o.addComponent<BoxCollider>();
        c->size = size;
        return *c;
    }
    // A 20 m square floor whose top is at y = 0.
    void floor() { box("Floor", {0, -0.5f, 0}, {20, 1, 20}); }
    NavMeshAgent& agent(glm::vec3 at, float speed = 2.f) {
        GameObject& o = world.createObject("Agent");
        o.transform().setPosition(at);
        auto* a = o.addComponent<NavMeshAgent>();
        a->speed = speed;
        a->acceleration = 100.f;
        return *a;
    }
    void seconds(double s) { world.run(s); }
};

TEST_P(Navigation, AnAgentOnTheFloorWalksToItsDestinationAndStops) {
    floor();
    NavMeshAgent& a = agent({-5, 0, -5});
    ASSERT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.SetDestination({5, 0, 5}));
    EXPECT_TRUE(a.hasPath());
    seconds(3.0);  // 14.1 m at 2 m/s takes 7 s
    const glm::vec3 half = a.transform().position();
    EXPECT_NEAR(glm::distance(half, glm::vec3(-5, 0, -5)), 6.0f, 0.3f);
    EXPECT_TRUE(a.hasPath());
    seconds(5.0);
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(5, 0, 5)), 0.3f);
    EXPECT_FALSE(a.hasPath());
    EXPECT_FLOAT_EQ(a.remainingDistance(), 0.f);
    // It faces the way it walked (+X and +Z).
    const glm::vec3 f = a.transform().forward();
    EXPECT_GT(f.x, 0.5f);
    EXPECT_GT(f.z, 0.5f);
}

TEST_P(Navigation, AWallIsWalkedAroundAndAgentsOffTheGroundAreOffTheMesh) {
    floor();
    box("Wall", {0, 1, 0}, {1, 2, 12});
    NavMeshAgent& a = agent({-4, 0, 0});
    ASSERT_TRUE(a.SetDestination({4, 0, 0}));
    EXPECT_GT(a.corners().size(), 2u);
    EXPECT_GT(a.remainingDistance(), 12.f);  // round one end of the 12 m wall, not 8 m straight through
    double walked = 0;
    glm::vec3 last = a.transform().position();
    for (int i = 0; i < 60 * 12; ++i) {
        world.step(1.0 / 60.0);
        const glm::vec3 p = a.transform().position();
        walked += glm::distance(p, last);
        last = p;
        ASSERT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 6.f) << "walked through the wall at " << p.z;
    }
    EXPECT_LT(glm::distance(last, glm::vec3(4, 0, 0)), 0.3f);
    EXPECT_GT(walked, 12.0);
    // On top of the wall, far above the floor, or beyond its edge: not on the mesh.
    for (glm::vec3 off : {glm::vec3(-4, 5, 0), glm::vec3(30, 0, 0)}) EXPECT_FALSE(agent(off).isOnNavMesh()) << off.x;
}

TEST_P(Navigation, OnlyStaticSolidCollidersOnTheWalkableLayersMakeGround) {
    // A platform that is a trigger, one on a body, one on an NPC layer: none is ground.
    box("Trigger", {0, -0.5f, 0}, {6, 1, 6}).isTrigger = true;
    BoxCollider& crate = box("Crate", {10, -0.5f, 0}, {6, 1, 6});
    crate.gameObject().addComponent<Rigidbody>()->isKinematic = true;
    box("Npc", {20, -0.5f, 0}, {6, 1, 6}, 13);
    for (float x : {0.f, 10.f, 20.f}) EXPECT_FALSE(agent({x, 0, 0}).isOnNavMesh()) << x;
    // The layer mask decides: layer 13 made walkable.
    NavigationSystem& nav = world.system<NavigationSystem>();
    nav.walkableLayers |= layerBit(13);
    nav.markDirty();
    EXPECT_TRUE(agent({20, 0, 0}).isOnNavMesh());
}

TEST_P(Navigation, NoGroundLogsOneLineAndEveryCallAnswersNo) {
    std::vector<std::string> lines;
    auto old = Log::setSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    NavMeshAgent& a = agent({0, 0, 0});
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination({3, 0, 0}));
    EXPECT_FALSE(a.hasPath());
    seconds(1.0);
    EXPECT_EQ(a.transform().position(), glm::vec3(0.f));
    Log::setSink(old);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(NavigationSystem::kNoGeometryLine), std::string::npos);
    EXPECT_EQ(world.system<NavigationSystem>().bakeCount(), 1);
}

TEST_P(Navigation, StoppingBrakesAndKeepsThePathAndPausedTimeHoldsEveryone) {
    floor();
    NavMeshAgent& a = agent({-5, 0, 0});
    a.SetDestination({5, 0, 0});
    seconds(1.0);
    a.isStopped = true;
    seconds(0.1);
    const glm::vec3 held = a.transform().position();
    seconds(2.0);
    EXPECT_EQ(a.transform().position(), held);
    EXPECT_TRUE(a.hasPath());
    a.isStopped = false;
    world.clock().setTimeScale(0);
    seconds(2.0);
    EXPECT_EQ(a.transform().position(), held);
    world.clock().setTimeScale(1);
    seconds(6.0);
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(5, 0, 0)), 0.3f);
}

TEST_P(Navigation, TheSameSceneGivesTheSameWalk) {
    auto walk = [make = GetParam().make] {
        World w;
        w.system<NavigationSystem>().useBackend(make());
        GameObject& f = w.createObject("Floor");
        f.transform().setPosition({0, -0.5f, 0});
        f.addComponent<BoxCollider>()->size = {20, 1, 20};
        GameObject& wall = w.createObject("Wall");
        wall.transform().setPosition({0, 1, 1});
        wall.addComponent<BoxCollider>()->size = {1, 2, 9};
        GameObject& o = w.createObject("Agent");
        o.transform().setPosition({-4, 0, 0});
        auto* a = o.addComponent<NavMeshAgent>();
        a->SetDestination({4, 0, 2});
        std::vector<glm::vec3> trail;
        for (int i = 0; i < 240; ++i) {
            w.step(1.0 / 60.0);
            trail.push_back(o.transform().position());
        }
        return trail;
    };
    EXPECT_EQ(walk(), walk());
}

// A level's wide scenery costs the bake nothing: only ground near the agents is baked, unless the margin is
// switched off.
TEST_P(Navigation, OnlyTheGroundNearTheAgentsIsBaked) {
    floor();
    box("FarFloor", {500, -0.5f, 0}, {20, 1, 20});
    NavMeshAgent& a = agent({0, 0, 0});
    NavigationSystem& nav = world.system<NavigationSystem>();
    auto onMesh = [&](glm::vec3 p) {
        glm::vec3 out;
        return nav.mesh().nearestPoint(p, {1, 2, 1}, out);
    };
    ASSERT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(onMesh({5, 0, 5}));
    EXPECT_FALSE(onMesh({500, 0, 0}));
    nav.bakeMargin = 0.f;
    nav.markDirty();
    EXPECT_TRUE(onMesh({5, 0, 5}));
    EXPECT_TRUE(onMesh({500, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Backends, Navigation, ::testing::ValuesIn(navBackends()), BackendName());
// A mesh baked ahead and shipped: loaded when it was baked from what the scene has now, and otherwise (no
// file, another floor plan, a damaged file) baked as if there were none, with the same walk either way.
class ShippedNavMesh : public ::testing::Test {
protected:
    void SetUp() override {
        if (!makeNavMeshBackend()->takesBakedMeshes()) GTEST_SKIP() << "this build's navigation backend always bakes";
        assets = std::filesystem::temp_directory_path() / ("sl_navmesh_" + std::to_string(::getpid()) + "_" +
                                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(assets);
        std::filesystem::create_directories(assets);
    }
    void TearDown() override {
        NavigationSystem::writeBakedMeshes(false);
        std::filesystem::remove_all(assets);
    }
    // A floor, a wall across it at `wallX`, an agent at -4 that is sent to +4; the corners of its path.
    std::vector<glm::vec3> walk(float wallX, NavigationSystem** navOut = nullptr) {
        world = std::make_unique<World>(WorldConfig{assets.string(), "", 1});
        NavigationSystem& nav = world->system<NavigationSystem>();
        nav.bakedMeshFile = "navmesh/Test.navmesh";
        GameObject& f = world->createObject("Floor");
        f.transform().setPosition({0, -0.5f, 0});
        f.addComponent<BoxCollider>()->size = {20, 1, 20};
        GameObject& wall = world->createObject("Wall");
        wall.transform().setPosition({wallX, 1, 0});
        wall.addComponent<BoxCollider>()->size = {1, 2, 12};
        GameObject& o = world->createObject("Agent");
        o.transform().setPosition({-4, 0, 0});
        auto* a = o.addComponent<NavMeshAgent>();
        EXPECT_TRUE(a->SetDestination({4, 0, 0}));
        if (navOut) *navOut = &nav;
        return a->corners();
    }
    std::string file() const { return (assets / "navmesh" / "Test.navmesh").string(); }
    std::filesystem::path assets;
    std::unique_ptr<World> world;
};

TEST_F(ShippedNavMesh, TheBakeToolWritesItAndTheNextLoadReadsItInsteadOfBaking) {
    NavigationSystem* nav = nullptr;
    const std::vector<glm::vec3> bakedWalk = walk(0.f, &nav);
    EXPECT_EQ(nav->bakedMeshStatus(), BakedNavMesh::Status::Missing);
    EXPECT_EQ(nav->bakeCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(file()));  // only the bake tool writes it

    NavigationSystem::writeBakedMeshes(true);
    walk(0.f, &nav);
    EXPECT_EQ(nav->bakeCount(), 1);
    ASSERT_TRUE(std::filesystem::exists(file()));
    NavigationSystem::writeBakedMeshes(false);

    const std::vector<glm::vec3> loadedWalk = walk(0.f, &nav);
    EXPECT_EQ(nav->bakedMeshStatus(), BakedNavMesh::Status::Loaded) << nav->bakedMeshNote();
    EXPECT_EQ(nav->loadCount(), 1);
    EXPECT_EQ(nav->bakeCount(), 0);
    EXPECT_GT(loadedWalk.size(), 2u);
    EXPECT_EQ(loadedWalk, bakedWalk);
}

TEST_F(ShippedNavMesh, AStaleOrDamagedFileIsBakedOverInMemoryAndLeftAlone) {
    NavigationSystem::writeBakedMeshes(true);
    walk(0.f);
    NavigationSystem::writeBakedMeshes(false);
    std::ifstream in(file(), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();

    // The wall moved since the bake: the shipped mesh would walk through it.
    NavigationSystem* nav = nullptr;
    const std::vector<glm::vec3> moved = walk(2.f, &nav);
    EXPECT_EQ(nav->bakedMeshStatus(), BakedNavMesh::Status::Stale);
    EXPECT_EQ(nav->bakeCount(), 1);
    EXPECT_EQ(nav->loadCount(), 0);
    bool roundsTheMovedWall = false;
    for (const glm::vec3& c : moved) roundsTheMovedWall |= std::abs(c.z) > 5.f && c.x > 0.5f;
    EXPECT_TRUE(roundsTheMovedWall);

    for (const std::string& damaged : {good.substr(0, good.size() / 2), good.substr(0, 60) + std::string(good.size() - 60, '\x5a')}) {
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << damaged;
        const std::vector<glm::vec3> corners = walk(0.f, &nav);
        EXPECT_EQ(nav->bakedMeshStatus(), BakedNavMesh::Status::Damaged) << nav->bakedMeshNote();
        EXPECT_EQ(nav->bakeCount(), 1);
        EXPECT_GT(corners.size(), 2u);
        std::ifstream again(file(), std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), damaged);
    }
}

}  // namespace
}  // namespace sl
