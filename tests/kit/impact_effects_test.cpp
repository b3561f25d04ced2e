#include "kit/impact_effects.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render_model/particle_system.h"
#include "engine/render_model/render_components.h"
#include "kit/kit_types.h"
#include "kit/bullet_tracer.h"
#include "engine/render_model/line_renderer.h"
#include <algorithm>

namespace kittest {
namespace {

class Impacts : public ::testing::Test {
protected:
    Impacts() {
        effects = world.createObject("Effects").addComponent<ImpactEffects>();
        wall = &world.createObject("Wall");
        wall->transform().setPosition({0, 0, 10});
        wall->transform().setLocalScale({20, 20, 1});  // a scaled object: marks must not stretch with it
        wallCollider = wall->addComponent<sl::BoxCollider>();
    }
    // The hit of a ray from the origin along +Z.
    sl::RaycastHit shootAhead() {
        sl::RaycastHit hit;
        EXPECT_TRUE(sl::Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
        return hit;
    }
    int particles(const char* emitter) {
        return world.find(std::string("Effects/") + emitter)->getComponent<sl::ParticleSystem>()->particleCount();
    }

    sl::World world;
    ImpactEffects* effects = nullptr;
    sl::GameObject* wall = nullptr;
    sl::BoxCollider* wallCollider = nullptr;
};

TEST_F(Impacts, TheBurstFollowsTheStruckSurface) {
    struct Case {
        const char* tag;
        const char* emitter;
    } cases[] = {{"Flesh", "Blood"}, {"Head", "Blood"}, {"Water", "Splash"}, {"Untagged", "Dust"}};
    for (const Case& k : cases) {
        wall->setTag(k.tag);
        const int before = particles(k.emitter);
        effects->ShowImpact(wallCollider, {0, 0, 9.5f}, false, false, {0, 0, -1});
        EXPECT_GT(particles(k.emitter), before) << k.tag;
    }
    EXPECT_EQ(effects->bloodShown, 2);
    EXPECT_EQ(effects->splashesShown, 1);
    EXPECT_EQ(effects->dustShown, 1);
    effects->ShowImpact(nullptr, {}, false, false, {});  // nothing struck: nothing shown
    EXPECT_EQ(effects->dustShown, 1);
}

TEST_F(Impacts, AMarkLiesOnTheSurfaceFacingOutAtItsOwnSize) {
    const sl::RaycastHit hit = shootAhead();
    effects->BulletMarks(hit, false);
    ASSERT_EQ(effects->marks().size(), 1u);
    sl::Transform& mark = effects->marks()[0]->transform();
    EXPECT_NEAR(mark.position().z, 9.5f - 0.004f, 1e-4f);
    // The quad's face (-Z of the mark) looks back along the normal, towards the shooter.
    EXPECT_NEAR(glm::dot(-mark.forward(), hit.normal), 1.f, 1e-4f);
    EXPECT_NEAR(mark.lossyScale().x, effects->markSize, 1e-5f);
}

TEST_F(Impacts, NoMarksOnFleshWaterOrForABlowAndTheOldestIsReusedWhenAllAreOut) {
    wall->setTag("Flesh");
    effects->BulletMarks(shootAhead(), false);
    wall->setTag("Water");
    effects->BulletMarks(shootAhead(), false);
    wall->setTag("Untagged");
    effects->BulletMarks(shootAhead(), true);
    EXPECT_TRUE(effects->marks().empty());

    effects->maxMarks = 3;
    for (int i = 0; i < 5; ++i) effects->BulletMarks(shootAhead(), false);
    EXPECT_EQ(effects->marks().size(), 3u);
    EXPECT_EQ(effects->marksPlaced, 5);
}

// Marks and tracers are made with the component: the shots that use them make nothing.
TEST_F(Impacts, MarksAndTracersAreMadeAheadAndReused) {
    const size_t made = world.objectCount();
    for (int i = 0; i < 5; ++i) effects->BulletMarks(shootAhead(), false);
    EXPECT_EQ(world.objectCount(), made);
    EXPECT_EQ(effects->marks().size(), 5u);

    // More tracers than the pool holds, each flying its whole life: the same objects come back.
    std::vector<sl::GameObject*> seen;
    for (int shot = 0; shot < 2 * effects->tracerPoolSize + 3; ++shot) {
        const glm::vec3 from(static_cast<float>(shot), 0.f, 0.f);
        effects->BulletTracers({0, 0, 2}, from, 1.f, 0.f, true);
        sl::GameObject* tracer = world.find("Tracer");
        ASSERT_NE(tracer, nullptr);
        if (std::find(seen.begin(), seen.end(), tracer) == seen.end()) seen.push_back(tracer);
        // A reused tracer starts at its own shot, with a fresh life, and shows nothing of the last one.
        auto* flight = tracer->getComponent<BulletTracer>();
        EXPECT_EQ(flight->age, 0.f);
        EXPECT_NEAR(glm::distance(flight->head, from + glm::vec3(0, 0, 1)), 0.f, 1e-5f);
        auto* line = tracer->getComponent<sl::LineRenderer>();
        EXPECT_EQ(line->getPosition(0), line->getPosition(1));
        world.step(1.0 / 60.0);
        EXPECT_NEAR(line->getPosition(1).x, from.x, 1e-5f);  // drawn along this shot
        for (int f = 0; f < 20; ++f) world.step(1.0 / 60.0);
        EXPECT_EQ(world.find("Tracer"), nullptr);  // gone after its quarter second
    }
    EXPECT_EQ(static_cast<int>(seen.size()), 1);  // one at a time: the first free one every time
    EXPECT_EQ(effects->tracersShown, 2 * effects->tracerPoolSize + 3);
    EXPECT_EQ(world.objectCount(), made);

    // Shots close together: up to the pool's size at once, then the oldest goes first.
    for (int shot = 0; shot < effects->tracerPoolSize + 1; ++shot) effects->BulletTracers({0, 0, 1}, {}, 1.f, 0.f, true);
    EXPECT_EQ(world.objectCount(), made);
}

TEST_F(Impacts, EmittersGivenByTheDocumentAreKept) {
    registerKitTypes();
    sl::registerRenderComponents();
    sl::World other;
    ASSERT_TRUE(other.buildFromDocumentText(R"({"objects": [{"name": "Effects", "components": [{"type": "ImpactEffects"}],
        "children": [{"name": "Blood", "components": [{"type": "ParticleSystem", "playOnAwake": false,
                      "startSize": 0.5}]}]}]})",
                                            "effects"));
    sl::GameObject* blood = other.find("Effects/Blood");
    ASSERT_TRUE(blood);
    EXPECT_FLOAT_EQ(blood->getComponent<sl::ParticleSystem>()->startSize, 0.5f);
    // Blood kept, Splash and Dust made (beside them wait the marks and tracers made ahead).
    std::vector<sl::ParticleSystem*> emitters;
    other.find("Effects")->getComponentsInChildren<sl::ParticleSystem>(emitters, true);
    EXPECT_EQ(emitters.size(), 3u);
    EXPECT_EQ(emitters[0]->gameObject().name(), "Blood");
}

}  // namespace
}  // namespace kittest
