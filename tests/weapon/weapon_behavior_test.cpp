#include "weapon/weapon_behavior.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "rig_fixture.h"

namespace rigtest {
namespace {

TEST(WeaponReload, AFullClipIgnoresTheReloadInput) {
    RigWorld rig;
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    ASSERT_EQ(w.bulletsLeft, 5);
    rig.input().reloadHoldUI = true;  // held for seconds, as a finger on the HUD reload button
    rig.seconds(4.0);
    EXPECT_EQ(w.bulletsLeft, 5);
    EXPECT_EQ(w.ammo, 25);
    EXPECT_TRUE(rig.reloadingEvents.empty());
    EXPECT_FALSE(rig.sights().reloading);
}

TEST(WeaponReload, AnEmptyClipReloadsByItselfAfterTheFireRateFromTheReserve) {
    struct Case {
        int reserve;
        int clipAfter, reserveAfter;
        bool reloads;
    } cases[] = {
        {25, 5, 20, true},  // a full clip from a deep reserve
        {3, 3, 0, true},    // a short reserve fills the clip partly and is used up
        {0, 0, 0, false},   // nothing to reload from: the clip stays empty
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("reserve " + std::to_string(k.reserve));
        RigWorld rig(scoutWith(R"("bulletsLeft": 1, "ammo": )" + std::to_string(k.reserve)));
        rig.settle();
        WeaponBehavior& w = rig.weapon();
        tap(rig);
        ASSERT_EQ(rig.shots, 1);
        ASSERT_EQ(w.bulletsLeft, 0);
        const double shotAt = w.shootStartTime;

        // Nothing before the fire interval has passed.
        while (rig.world().clock().time() < shotAt + w.fireRate - 1.0 / 60.0) rig.frames(1);
        EXPECT_TRUE(rig.reloadingEvents.empty());
        rig.seconds(0.1);
        if (!k.reloads) {
            rig.seconds(5.0);
            EXPECT_TRUE(rig.reloadingEvents.empty());
            EXPECT_EQ(w.bulletsLeft, 0);
            continue;
        }
        ASSERT_EQ(rig.reloadingEvents, std::vector<bool>{true});
        EXPECT_TRUE(rig.sights().reloading);
        EXPECT_EQ(w.bulletsLeft, 0);  // the clip fills when the reload time is over
        rig.seconds(w.reloadTime + 0.05);
        EXPECT_EQ(rig.reloadingEvents, (std::vector<bool>{true, false}));
        EXPECT_FALSE(rig.sights().reloading);
        EXPECT_EQ(w.bulletsLeft, k.clipAfter);
        EXPECT_EQ(w.ammo, k.reserveAfter);
        // The reload ends with the ammunition event: (clip size, bullets in the clip).
        EXPECT_EQ(rig.bulletUpdates.back(), std::make_pair(5, k.clipAfter));
    }
}

TEST(WeaponReload, NoReloadBeginsInTheLevelsFirstTwoSeconds) {
    RigWorld rig(scoutWith(R"("bulletsLeft": 0)"));
    rig.seconds(1.5);
    EXPECT_TRUE(rig.reloadingEvents.empty());
    rig.seconds(1.0);
    EXPECT_EQ(rig.reloadingEvents, std::vector<bool>{true});
}

TEST(WeaponReload, AReloadCutShortRaisesNoEnd) {
    RigWorld rig(scoutWith(R"("bulletsLeft": 0)"));
    rig.settle();
    ASSERT_EQ(rig.reloadingEvents, std::vector<bool>{true});
    rig.walker().hideWeapon = true;  // the weapon is put away mid-reload
    rig.seconds(3.0);
    EXPECT_EQ(rig.reloadingEvents, std::vector<bool>{true});
    EXPECT_FALSE(rig.sights().reloading);
    EXPECT_EQ(rig.weapon().bulletsLeft, 0);
}

TEST(WeaponReload, APerBulletReloadLoadsOneCycleAtATimeAndEnds) {
    struct Case {
        int reserve;
        int clipAfter, reserveAfter;
    } cases[] = {
        {10, 5, 7},  // three bullets, one per cycle, then a cycle that finds the clip full
        {2, 4, 0},   // the reserve runs out first: the cycle after ends with the clip as it is
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reserve);
        RigWorld rig(scoutWith(R"("bulletsLeft": 2, "bulletsToReload": 1, "reloadTime": 0.5, "ammo": )" +
                                    std::to_string(k.reserve)));
        rig.settle();
        WeaponBehavior& w = rig.weapon();
        rig.input().reloadHoldUI = true;
        rig.frames(1);
        rig.input().reloadHoldUI = false;
        // The first bullet goes in at once, without a wait; the next cycle's timed part has begun.
        EXPECT_EQ(w.bulletsLeft, 3);
        EXPECT_EQ(rig.reloadingEvents, std::vector<bool>{true});
        rig.seconds(3.0);
        EXPECT_EQ(w.bulletsLeft, k.clipAfter);
        EXPECT_EQ(w.ammo, k.reserveAfter);
        EXPECT_FALSE(rig.sights().reloading);
        EXPECT_FALSE(w.isRoutineRunning("Reload"));
        EXPECT_EQ(w.bulletsReloaded, 0);
        EXPECT_EQ(rig.bulletUpdates.back(), std::make_pair(5, k.clipAfter));
    }
}

TEST(WeaponReload, AHeldReloadButtonReloadsOnce) {
    RigWorld rig(scoutWith(R"("bulletsLeft": 3)"));
    rig.settle();
    rig.input().reloadHoldUI = true;
    rig.seconds(6.0);
    EXPECT_EQ(rig.reloadingEvents, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.weapon().bulletsLeft, 5);
    EXPECT_EQ(rig.weapon().ammo, 23);
}

TEST(WeaponReload, APerBulletReloadWithNothingToLoadEnds) {
    // A cycle that loads no bullets would restart itself at once, for ever.
    RigWorld rig(scoutWith(R"("bulletsLeft": 2, "bulletsToReload": 0, "ammo": 10)"));
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    rig.input().reloadHoldUI = true;
    rig.frames(2);
    rig.input().reloadHoldUI = false;
    rig.frames(1);
    EXPECT_FALSE(w.isRoutineRunning("Reload"));
    EXPECT_FALSE(rig.sights().reloading);
    EXPECT_EQ(w.bulletsLeft, 2);
    EXPECT_EQ(w.ammo, 10);
}

TEST(WeaponFire, EachBulletFromTheClipRaisesTheAmmunitionEvent) {
    RigWorld rig;
    rig.settle();
    tap(rig);
    rig.seconds(1.5);
    tap(rig);
    EXPECT_EQ(rig.shots, 2);
    EXPECT_EQ(rig.bulletUpdates, (std::vector<std::pair<int, int>>{{5, 4}, {5, 3}}));
}

TEST(WeaponFire, ASemiAutomaticRifleFiresOncePerPress) {
    RigWorld rig;
    rig.settle();
    rig.setFireButton(true);
    rig.seconds(5.0);  // several fire intervals, held
    EXPECT_EQ(rig.shots, 1);
    rig.setFireButton(false);
    rig.frames(1);
    rig.setFireButton(true);
    rig.frames(1);
    EXPECT_EQ(rig.shots, 2);
}

TEST(WeaponFire, APressBeforeTheFireIntervalIsUsedUp) {
    RigWorld rig;
    rig.settle();
    tap(rig);
    rig.seconds(0.5);
    rig.setFireButton(true);  // too soon: no shot, and holding on does not fire later
    rig.seconds(2.0);
    EXPECT_EQ(rig.shots, 1);
}

TEST(WeaponFire, AnAutomaticWeaponFiresOncePerFireRateOnTheAudioClock) {
    RigWorld rig(scoutWith(
        R"("semiAuto": false, "fireRate": 0.1, "bulletsPerClip": 100, "bulletsLeft": 100, "bulletsToReload": 100)"));
    rig.settle();
    sl::AudioSystem& audio = rig.world().system<sl::AudioSystem>();
    audio.clearPlayed();
    rig.setFireButton(true);
    rig.seconds(2.0);
    rig.setFireButton(false);
    rig.seconds(0.3);
    // The sounds are scheduled exactly one fire interval apart; the shots go schedulingTime ahead of them.
    std::vector<double> starts;
    for (const sl::PlayRecord& r : audio.played())
        if (r.clip == "rifle_shot") starts.push_back(r.startTime);
    ASSERT_GE(starts.size(), 19u);
    EXPECT_LE(starts.size(), 22u);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 0.1, 1e-3) << "shot " << i;
    EXPECT_EQ(static_cast<size_t>(rig.shots), starts.size());
}

TEST(WeaponFire, NothingFiresReloadsOrClicksAtTimeScaleZero) {
    RigWorld rig(scoutWith(R"("bulletsLeft": 0, "ammo": 0)"));
    rig.settle();
    rig.world().clock().setTimeScale(0);
    rig.frames(1);
    sl::AudioSystem& audio = rig.world().system<sl::AudioSystem>();
    audio.clearPlayed();
    rig.setFireButton(true);
    rig.seconds(2.0);
    EXPECT_EQ(audio.playCount("empty_click"), 0);
    EXPECT_FLOAT_EQ(rig.weapon().firefx->pitch, 0.f);  // the pitches follow the time scale
    EXPECT_EQ(rig.shots, 0);
    EXPECT_TRUE(rig.reloadingEvents.empty());
    // Back at time scale 1 the press still held clicks once; each new press clicks once more.
    rig.world().clock().setTimeScale(1);
    rig.frames(5);
    EXPECT_EQ(audio.playCount("empty_click"), 1);
    rig.setFireButton(false);
    rig.frames(1);
    rig.setFireButton(true);
    rig.frames(5);
    EXPECT_EQ(audio.playCount("empty_click"), 2);
}

TEST(WeaponFire, NoShotAtTimeScaleZeroWithAFullClip) {
    RigWorld rig;
    rig.settle();
    rig.world().clock().setTimeScale(0);
    rig.frames(1);
    rig.setFireButton(true);
    rig.seconds(2.0);
    EXPECT_EQ(rig.shots, 0);
    EXPECT_EQ(rig.weapon().bulletsLeft, 5);
}

TEST(WeaponFire, InSlowMotionShotsAreAFireIntervalOfGameTimeApartAndSoundAtOnce) {
    RigWorld rig(scoutWith(
        R"("semiAuto": false, "fireRate": 0.1, "bulletsPerClip": 100, "bulletsLeft": 100, "bulletsToReload": 100)"));
    rig.settle();
    rig.world().clock().setTimeScale(0.5);
    rig.frames(1);
    std::vector<double> shotTimes;
    const uint64_t token = WeaponBehavior::onFireOneShot.subscribe([&] { shotTimes.push_back(rig.world().clock().time()); });
    rig.setFireButton(true);
    rig.seconds(2.0);  // 1 s of game time
    WeaponBehavior::onFireOneShot.unsubscribe(token);
    ASSERT_GE(shotTimes.size(), 5u);
    for (size_t i = 1; i < shotTimes.size(); ++i) EXPECT_GE(shotTimes[i] - shotTimes[i - 1], 0.1 - 1e-9);
    WeaponBehavior& w = rig.weapon();
    EXPECT_NEAR(w.firefx->pitch, w.firePitch * 0.5f, 1e-6f);
}

TEST(WeaponFire, TheAliveTestIsTheSameForEveryGate) {
    // Below 1 hit point the player is dead: no shot, no reload; at exactly 1 the weapon still works.
    struct Case {
        float hitPoints;
        bool fires;
    } cases[] = {{100.f, true}, {1.f, true}, {0.99f, false}, {0.f, false}, {-5.f, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.hitPoints);
        RigWorld rig;
        rig.settle();
        rig.player().hitPoints = k.hitPoints;
        tap(rig);
        EXPECT_EQ(rig.shots, k.fires ? 1 : 0);
    }
}

TEST(WeaponFire, TheFireSoundStartsAtTheScheduledTimeOnTheAudioClock) {
    RigWorld rig;
    rig.settle();
    sl::AudioSystem& audio = rig.world().system<sl::AudioSystem>();
    audio.clearPlayed();
    tap(rig);
    rig.frames(2);
    const WeaponBehavior& w = rig.weapon();
    ASSERT_EQ(audio.playCount("rifle_shot"), 1);
    double start = -1;
    for (const sl::PlayRecord& r : audio.played())
        if (r.clip == "rifle_shot") start = r.startTime;
    EXPECT_NEAR(start, w.lastFireTime, 1.0 / 44100.0 + 1e-9);
    EXPECT_FALSE(w.audioDisabled);
}

TEST(WeaponFire, AShotCastsItsRayFromTheCameraAndRecordsWhatItMet) {
    RigWorld rig;
    rig.settle();
    std::vector<ShotRay> rays;
    const uint64_t token = WeaponBehavior::onShotRay.subscribe([&](const ShotRay& r) { rays.push_back(r); });
    tap(rig);
    WeaponBehavior::onShotRay.unsubscribe(token);
    ASSERT_EQ(rays.size(), 1u);
    const ShotRay& ray = rays[0];
    ASSERT_TRUE(ray.hit);
    EXPECT_EQ(ray.object.get(), &rig.object("Wall"));
    EXPECT_NEAR(ray.hitInfo.distance, 29.5f - 0.f, 0.3f);  // the wall's face, 29.5 m ahead of the camera
    EXPECT_NEAR(ray.origin.y, 1.6f, 0.05f);
    EXPECT_TRUE(rig.weapon().lastShot.hit);
}

TEST(WeaponFire, ARayThatMeetsNothingIsReportedAsAMiss) {
    RigOptions options;
    options.withWall = false;
    RigWorld rig(options);
    rig.settle();
    tap(rig);
    EXPECT_EQ(rig.shots, 1);
    EXPECT_FALSE(rig.weapon().lastShot.hit);
    EXPECT_GT(rig.weapon().lastShot.direction.z, 0.99f);
}

}  // namespace
}  // namespace rigtest
