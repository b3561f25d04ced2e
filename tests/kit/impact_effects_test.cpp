#include "kit/impact_effects.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render_model/particle_system.h"
#include "engine/render_model/render_components.h"
#include "kit/kit_types.h"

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
    EXPECT_EQ(other.find("Effects")->transform().childCount(), 3u);  // Blood kept, Splash and Dust made
}

}  // namespace
}  // namespace kittest
