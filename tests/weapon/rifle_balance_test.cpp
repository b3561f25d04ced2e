// The four rifles of the player rig against the game data and the balance rules: every rifle kills a
// 100-point character with one hit; zoomed and still, a shot at a head (radius 0.1 m) anywhere within the
// rifle's range hits it; unzoomed, a head at that range is missed more often than not.
#include <cmath>
#include <glm/geometric.hpp>

#include "game/economy_manager.h"
#include "kit/gun_sway.h"
#include "rig_fixture.h"

namespace rigtest {
namespace {

constexpr float kHeadRadius = 0.1f;

// How far from the aim point the shots land at the rifle's full range: the largest offset and the share
// of shots that leave a head there.
struct Scatter {
    float largest = 0.f;
    float missShare = 0.f;
};

Scatter scatterAtRange(RigWorld& rig, int samples) {
    WeaponBehavior& w = rig.weapon();
    Scatter s;
    int misses = 0;
    for (int i = 0; i < samples; ++i) {
        const glm::vec3 local = w.transform().inverseTransformDirection(w.SprayDirection());
        const float offset = std::sqrt(local.x * local.x + local.y * local.y) / local.z * w.range;
        s.largest = std::max(s.largest, offset);
        if (offset > kHeadRadius) ++misses;
    }
    s.missShare = static_cast<float>(misses) / static_cast<float>(samples);
    return s;
}

TEST(RifleBalance, TheRiflesMatchTheGameDataAndKillWithOneHit) {
    ASSERT_TRUE(EconomyManager::loadGameEconomy());
    ASSERT_EQ(EconomyManager::_weaponsEconomyModels.size(), 4u);
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        RigOptions o;
        o.firstWeapon = number;
        RigWorld rig(o);
        const WeaponBehavior& w = rig.weapon();
        const WeaponModel::Attributes& data = EconomyManager::weapon(number - 1)->weaponAtributes.at(0);
        EXPECT_EQ(w.weaponNumber, number);
        EXPECT_EQ(w.bulletsPerClip, static_cast<int>(data.CLIPSIZE()));
        EXPECT_EQ(w.bulletsLeft, w.bulletsPerClip);
        EXPECT_TRUE(w.isMagazine());
        EXPECT_FLOAT_EQ(w.range, data.RANGE());
        EXPECT_FLOAT_EQ(w.fireRate, data.FIRERATE());
        // The full zoom magnifies the default 60-degree view by the weapon's zoom.
        const float fullZoom = rig.zoom().zoomFOVUPGArr.at(0);
        const float magnification = std::tan(glm::radians(30.f)) / std::tan(glm::radians(fullZoom / 2.f));
        EXPECT_NEAR(magnification, data.ZOOM(), 0.01f);
        EXPECT_GE(w.damage, 100);
        EXPECT_GT(w.ammo, 2 * w.bulletsPerClip);
        EXPECT_TRUE(w.semiAuto);
    }
    // The first rifle does exactly the hit points of a scripted character, so a tougher guard takes two.
    RigWorld rig;
    EXPECT_EQ(rig.weapon().damage, 100);
}

TEST(RifleBalance, ZoomedAndStillAHeadShotWithinRangeHitsUnzoomedItDoesNot) {
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        RigOptions o;
        o.firstWeapon = number;
        RigWorld rig(o);
        rig.seconds(1.0);
        const Scatter hip = scatterAtRange(rig, 2000);
        rig.input().zooming_now = true;
        rig.seconds(1.0);
        ASSERT_TRUE(rig.player().zoomed);
        EXPECT_EQ(rig.object("PlayerRigMain/LookRig/Breath/MainCamera/WeaponPivot").getComponent<GunSway>()->sway(),
                  glm::vec2(0.f));
        const Scatter zoomed = scatterAtRange(rig, 2000);
        EXPECT_LE(zoomed.largest, kHeadRadius);
        EXPECT_EQ(zoomed.missShare, 0.f);
        EXPECT_GT(hip.missShare, 0.5f);
    }
}

}  // namespace
}  // namespace rigtest
