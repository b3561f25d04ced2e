// The feel of a shot with the rig's rifles: the muzzle flash and its light fading by the fire mode, the
// barrel smoke after a string of shots (held back while fire is held), the kick's roll within its limit and
// a camera that settles back, the tracer, the shell, the shading in the shade, and third person.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/model/model_renderer.h"
#include "engine/render_model/light.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/particle_system.h"
#include "kit/camera_control.h"
#include "kit/impact_effects.h"
#include "rig_fixture.h"

namespace rigtest {
namespace {

constexpr double kFrame = 1.0 / 60;

RigOptions scout(const std::string& fields, const std::string& extra = "") {
    return scoutWith(fields.empty() ? std::string(R"("damage": 100)") : fields, extra);
}

const char* kImpactEffects = R"({"name": "ImpactEffects", "components": [{"type": "ImpactEffects"}]})";

sl::GameObject& riflePart(RigWorld& rig, const char* part) {
    return rig.object(std::string("PlayerRigMain/") + kWeaponsPath + "/Scout/" + part);
}

TEST(WeaponFeedback, TheFlashFadesByTheFireModeAndTheLightHoldsThenFades) {
    struct Case {
        const char* fields;
        float rate;
    } cases[] = {
        {R"("semiAuto": false)", 6.5f},                           // automatic
        {R"("semiAuto": true)", 3.5f},                            // semi-automatic
        {R"("semiAuto": true, "projectileCount": 6)", 2.f},       // multi-ray
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fields);
        RigWorld rig(scout(k.fields));
        rig.settle();
        WeaponBehavior& w = rig.weapon();
        EXPECT_FLOAT_EQ(w.muzzleFlashReduction, k.rate);
        auto* flash = riflePart(rig, "MuzzleFlash").getComponent<sl::MeshRenderer>();
        auto* light = riflePart(rig, "MuzzleLight").getComponent<sl::Light>();
        EXPECT_FALSE(flash->enabled());
        rig.setFireButton(true);
        rig.frames(1);
        rig.setFireButton(false);
        ASSERT_EQ(rig.shots, 1);
        const float alpha = w.muzzleFlashColor.a;
        EXPECT_GE(alpha, 0.4f);
        EXPECT_LE(alpha, 0.5f);
        EXPECT_TRUE(flash->enabled());
        EXPECT_FLOAT_EQ(flash->tint.a, alpha);
        EXPECT_TRUE(light->enabled());
        EXPECT_FLOAT_EQ(light->intensity, 8.f);
        const double shotAt = w.shootStartTime;
        double flashGone = -1, lightGone = -1, lightFading = -1;
        for (int i = 0; i < 120 && (flashGone < 0 || lightGone < 0); ++i) {
            rig.frames(1);
            const double t = rig.world().clock().time() - shotAt;
            if (flashGone < 0 && !flash->enabled()) flashGone = t;
            if (lightFading < 0 && light->intensity < 8.f) lightFading = t;
            if (lightGone < 0 && !light->enabled()) lightGone = t;
        }
        EXPECT_NEAR(flashGone, alpha / k.rate, 2 * kFrame);
        EXPECT_GT(lightFading, 0.1);  // held for muzzleLightDelay
        EXPECT_NEAR(lightGone - lightFading, 8.0 / 100.0, 2 * kFrame);
    }
}

TEST(WeaponFeedback, TheBarrelSmokesOnlyOnceTheStringReachesItsShots) {
    RigWorld rig(scout(R"("semiAuto": false, "fireRate": 0.2, "bulletsPerClip": 30, "bulletsLeft": 30, "barrelSmokeShots": 3)"));
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    for (int shot = 1; shot <= 3; ++shot) {
        tap(rig);
        ASSERT_EQ(rig.shots, shot);
        EXPECT_EQ(w.barrelSmokeActive, shot >= 3) << shot;
        rig.seconds(0.2);
    }
    auto* smoke = riflePart(rig, "BarrelSmoke").getComponent<sl::ParticleSystem>();
    rig.seconds(0.3);
    EXPECT_GT(smoke->particleCount(), 0);
    rig.seconds(1.0);
    EXPECT_FALSE(w.barrelSmokeActive);
}

TEST(WeaponFeedback, HeldFireHoldsTheBarrelSmokeBackUntilATenthAfterTheLastShot) {
    RigWorld rig(scout(R"("semiAuto": false, "fireRate": 0.05, "bulletsPerClip": 40, "bulletsLeft": 40, "barrelSmokeShots": 1, "barrelSmokeDuration": 0.5)"));
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    auto* smoke = riflePart(rig, "BarrelSmoke").getComponent<sl::ParticleSystem>();
    rig.setFireButton(true);
    rig.seconds(0.7);  // past the smoke's 0.45 s wait, firing all the while
    EXPECT_GT(rig.shots, 8);
    EXPECT_TRUE(w.barrelSmokeActive);
    EXPECT_EQ(smoke->particleCount(), 0);
    rig.setFireButton(false);
    rig.seconds(0.15);
    EXPECT_GT(smoke->particleCount(), 0);
}

TEST(WeaponFeedback, TheKicksRollStaysWithinItsLimitZoomedOrNot) {
    RigWorld rig(scout(R"("kickRoll": 12)"));
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    for (bool zoomed : {false, true}) {
        rig.player().zoomed = zoomed;
        float largest = 0.f, smallest = 1e9f;
        for (int i = 0; i < 400; ++i) {
            w.WeaponKick();
            largest = std::max(largest, std::fabs(w.randZkick));
            smallest = std::min(smallest, std::fabs(w.randZkick));
        }
        const float limit = zoomed ? 12.f : 6.f;
        EXPECT_FLOAT_EQ(w.kickRollAmt, limit) << zoomed;
        EXPECT_LE(largest, limit) << zoomed;
        EXPECT_GE(smallest, 0.75f * limit - 1e-4f) << zoomed;  // 1.5 x at least half the limit
    }
}

TEST(WeaponFeedback, TheKickTurnsTheCameraAfterTheShotAndTheCameraSettlesBack) {
    RigWorld rig(scout(""));
    rig.settle();
    sl::Transform& camera = rig.object("PlayerRigMain/LookRig/Breath/MainCamera").transform();
    const glm::quat rest = camera.localRotation();
    const glm::vec3 aimed = camera.forward();
    tap(rig);
    ASSERT_EQ(rig.shots, 1);
    // The shot went where the player aimed; the camera was kicked up after it.
    EXPECT_GT(glm::dot(rig.weapon().lastShot.direction, aimed), 0.99999f);
    EXPECT_LT(std::fabs(glm::dot(camera.localRotation(), rest)), 0.99999f);
    EXPECT_GT(camera.forward().y, aimed.y);
    rig.seconds(1.0);
    EXPECT_GT(std::fabs(glm::dot(camera.localRotation(), rest)), 0.999999f);
}

TEST(WeaponFeedback, AShotDrawsATracerAndEjectsAShellThatGoesAfterItsDuration) {
    RigWorld rig(scout("", kImpactEffects));
    rig.settle();
    auto& effects = *rig.world().findObjectOfType<ImpactEffects>();
    tap(rig);
    EXPECT_EQ(effects.tracersShown, 1);
    EXPECT_NE(rig.world().find("Tracer"), nullptr);
    rig.seconds(0.5);
    EXPECT_EQ(rig.world().find("Tracer"), nullptr);
    // The bolt throws the shell out 0.55 s after the shot; it is gone 5 s later.
    auto liveShells = [&] {
        int n = 0;
        for (sl::Transform* child : riflePart(rig, "ShellEject").transform().parent()->children())
            if (child->gameObject().name() == "Shell" && child->gameObject().activeSelf()) ++n;
        return n;
    };
    EXPECT_EQ(liveShells(), 0);
    rig.seconds(0.2);
    EXPECT_EQ(liveShells(), 1);
    rig.seconds(5.2);
    EXPECT_EQ(liveShells(), 0);
}

// The shells come from a pool made when the weapon starts (enough for its rate of fire): a string of shots
// makes no object, and every shell flies from the ejection point as the first did, nothing carried over.
TEST(WeaponFeedback, ShellsAreMadeAtTheStartAndEachShotThrowsAFreshOne) {
    RigWorld rig(scout("", kImpactEffects));
    rig.settle();
    sl::Transform& ejector = riflePart(rig, "ShellEject").transform();
    auto shells = [&](bool liveOnly) {
        std::vector<sl::GameObject*> found;
        for (sl::Transform* child : ejector.parent()->children())
            if (child->gameObject().name() == "Shell" && (!liveOnly || child->gameObject().activeSelf()) &&
                &child->gameObject() != rig.weapon().shell.get())
                found.push_back(&child->gameObject());
        return found;
    };
    const size_t pooled = shells(false).size();
    // 5.55 s of life (0.55 s to the ejection, 5 s in the air) at one shot every 1.4 s: 4 at once, and one more.
    EXPECT_EQ(pooled, 5u);
    rig.setFireButton(false);  // the fixture's stand-in button exists from here
    const size_t objects = rig.world().objectCount();
    std::vector<float> speeds;
    for (int shot = 0; shot < 5; ++shot) {
        tap(rig);
        rig.seconds(0.6);  // the shell is out
        std::vector<sl::GameObject*> live = shells(true);
        ASSERT_FALSE(live.empty());
        sl::GameObject* newest = live[0];  // the one just thrown: the others have been falling for a while
        for (sl::GameObject* s : live)
            if (glm::distance(s->transform().position(), ejector.position()) <
                glm::distance(newest->transform().position(), ejector.position()))
                newest = s;
        auto* body = newest->getComponent<sl::Rigidbody>();
        ASSERT_NE(body, nullptr);
        speeds.push_back(glm::length(body->velocity()));
        EXPECT_LT(glm::distance(newest->transform().position(), ejector.position()), 1.f);
        EXPECT_EQ(newest->transform().localScale(), rig.weapon().shellScale);
        rig.seconds(0.9);
    }
    EXPECT_EQ(rig.world().objectCount(), objects);
    EXPECT_EQ(shells(false).size(), pooled);
    for (float speed : speeds) EXPECT_NEAR(speed, speeds[0], 0.5f * speeds[0] + 0.5f);  // no speed piles up
    rig.seconds(6.0);
    EXPECT_TRUE(shells(true).empty());
}

TEST(WeaponFeedback, InTheShadeTheModelDarkensAndInTheSunItBrightensAgain) {
    const std::string sunAndRoof =
        std::string(R"({"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "lightType": "directional"}]},)") +
        R"({"name": "Roof", "position": [0, 6, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})";
    RigWorld rig(scout(R"("shadeWeapon": true)", sunAndRoof));
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    auto* body = riflePart(rig, "Model/Mesh").getComponent<sl::ModelRenderer>();  // the rifle's model
    ASSERT_TRUE(body);
    rig.seconds(2.0);
    EXPECT_TRUE(w.shaded);
    EXPECT_NEAR(body->tint.r, w.shadeColor.r, 0.03f);
    rig.world().destroy(rig.object("Roof"));
    rig.seconds(2.0);
    EXPECT_FALSE(w.shaded);
    EXPECT_GT(body->tint.r, 0.97f);
    // The flash keeps its own tint.
    EXPECT_EQ(std::count_if(w.meshRenderers.begin(), w.meshRenderers.end(),
                            [&](const sl::Ref<sl::MeshRenderer>& r) {
                                return r.get() == riflePart(rig, "MuzzleFlash").getComponent<sl::MeshRenderer>();
                            }),
              0);
}

TEST(WeaponFeedback, InThirdPersonThereIsNoKickAndNoFlash) {
    RigWorld rig(scout(""));
    rig.settle();
    rig.object("PlayerRigMain/LookRig/Breath/MainCamera").getComponent<CameraControl>()->thirdPersonActive = true;
    sl::Transform& camera = rig.object("PlayerRigMain/LookRig/Breath/MainCamera").transform();
    const glm::quat rest = camera.localRotation();
    tap(rig);
    ASSERT_EQ(rig.shots, 1);
    EXPECT_EQ(camera.localRotation(), rest);
    EXPECT_FALSE(riflePart(rig, "MuzzleFlash").getComponent<sl::MeshRenderer>()->enabled());
}

TEST(WeaponFeedback, AnIdleModelKeepsItsRestRoll) {
    RigWorld rig(scout(""));
    rig.settle();
    sl::Transform& model = riflePart(rig, "Model").transform();
    const glm::vec3 angles = model.localEulerAngles();
    rig.seconds(3.0);
    EXPECT_NEAR(model.localEulerAngles().z, angles.z, 1e-3f);
}

}  // namespace
}  // namespace rigtest
