// The weapon's handling options on the rig's Scout: readiness against the walker's states, bursts per
// press that stop when a reload starts, the fire-mode toggle once per press, the reload cancel, fire on
// release, the offhand melee attack, projectiles, the flashlight and the third-person model.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/physics/rigidbody.h"
#include "engine/render_model/light.h"
#include "engine/ui/input.h"
#include "kit/camera_control.h"
#include "rig_fixture.h"

namespace rigtest {
namespace {

// A key held for `frames` frames, then let go.
void pressKey(RigWorld& rig, sl::Key key, int frames = 1) {
    // The frame after the key goes up lets the release be seen, so that a second call straight
    // after this one counts as a new press.
    rig.world().system<sl::Input>().keyDown(key);
    rig.frames(frames);
    rig.world().system<sl::Input>().keyUp(key);
    rig.frames(1);
}

// Of the eight rows only one is not ready: sprinting while moving, with no fire held, no zoom, no
// cancelled sprint and no crouch. Each of those four lifts the block alone, and a sprint without
// movement never sets it.
TEST(WeaponHandling, TheWeaponIsReadyUnlessAMovingSprintBlocksIt) {
    struct Case {
        const char* name;
        bool sprint, moving, fireHeld, zoomed, cancelSprint, crouched;
        bool ready;
    } cases[] = {
        {"standing", false, false, false, false, false, false, true},
        {"walking", false, true, false, false, false, false, true},
        {"sprinting", true, true, false, false, false, false, false},
        {"sprinting with fire held", true, true, true, false, false, false, true},
        {"sprinting zoomed", true, true, false, true, false, false, true},
        {"sprint cancelled", true, true, false, false, true, false, true},
        {"sprinting crouched", true, true, false, false, false, true, true},
        {"sprint held standing still", true, false, false, false, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RigWorld rig;
        rig.settle();
        PlayerWalker& walk = rig.walker();
        walk.setEnabled(false);  // the walker's states are set by hand
        walk.sprintActive = k.sprint;
        walk.moving = k.moving;
        walk.inputY = k.moving ? 1.f : 0.f;
        walk.cancelSprint = k.cancelSprint;
        walk.crouched = k.crouched;
        // Zoom is detached from the slider so that the flag set by hand on the next line stands
        // while the frames run.
        rig.player().zoomFollowsSlider = false;
        rig.player().zoomed = k.zoomed;
        if (k.fireHeld) rig.setFireButton(true);
        rig.frames(2);
        EXPECT_EQ(rig.weapon().canShoot, k.ready);
        rig.setFireButton(false);
    }
}

TEST(WeaponHandling, ABurstFiresItsShotsPerPressAtTheFireRate) {
    // Twenty rounds cover the nine shots of the test, so no reload can cut a burst short.
    RigWorld rig(scoutWith(R"("semiAuto": false, "burstFire": true, "burstShots": 3, "fireRate": 0.1, "bulletsPerClip": 20, "bulletsLeft": 20, "bulletsToReload": 20)"));
    rig.settle();
    tap(rig);  // one short press is a whole burst
    // Three shots 0.1 s apart are out about 0.2 s after the first, which leaves time for a wrong
    // fourth to show.
    rig.seconds(0.5);
    EXPECT_EQ(rig.shots, 3);
    EXPECT_FALSE(rig.weapon().burstRunning());
    rig.setFireButton(true);  // held: still one burst
    // An automatic weapon at this rate would fire about ten shots in this second; the burst adds
    // three, from 3 to 6.
    rig.seconds(1.0);
    EXPECT_EQ(rig.shots, 6);
    rig.setFireButton(false);
    // The release needs a frame of its own, or the tap that follows would run on from the held
    // press and start no burst.
    rig.frames(1);
    tap(rig);
    rig.seconds(0.5);
    EXPECT_EQ(rig.shots, 9);
}

TEST(WeaponHandling, ABurstStopsWhenTheWeaponStartsReloading) {
    // Two rounds for a burst of three: the clip is empty with one shot of the burst still owed.
    RigWorld rig(scoutWith(R"("semiAuto": false, "burstFire": true, "burstShots": 3, "fireRate": 0.1, "bulletsPerClip": 10, "bulletsLeft": 2, "bulletsToReload": 10, "reloadTime": 0.5)"));
    rig.settle();
    tap(rig);
    rig.seconds(0.3);
    EXPECT_EQ(rig.shots, 2);  // the clip ran dry and the reload began
    EXPECT_TRUE(rig.sights().reloading);
    EXPECT_FALSE(rig.weapon().burstRunning());
    // The 0.5 s reload ends well inside this second, so a burst that was only paused would now
    // fire its third shot and raise the count.
    rig.seconds(1.0);  // reloaded: the burst does not come back
    EXPECT_EQ(rig.weapon().bulletsLeft, 10);
    EXPECT_EQ(rig.shots, 2);
}

TEST(WeaponHandling, TheFireModeChangesOncePerPress) {
    RigWorld rig(scoutWith(R"("fireModeSelectable": true, "semiAuto": true)"));
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    // The number of frames is even on purpose for the check: a change on each of twelve held
    // frames would end on semi-automatic again and fail the next line.
    pressKey(rig, sl::Key::X, 12);  // held for a while: one change
    EXPECT_FALSE(w.semiAuto);
    // The flash's fade rate follows the mode, 6.5 for automatic and 3.5 for semi-automatic, so a
    // change of mode has to update it as well.
    EXPECT_FLOAT_EQ(w.muzzleFlashReduction, 6.5f);
    pressKey(rig, sl::Key::X, 12);
    EXPECT_TRUE(w.semiAuto);
    EXPECT_FLOAT_EQ(w.muzzleFlashReduction, 3.5f);
}

TEST(WeaponHandling, TheFireModeCyclesThroughBurstWhenTheWeaponHasBoth) {
    RigWorld rig(scoutWith(R"("fireModeSelectable": true, "burstAndAuto": true, "semiAuto": true)"));
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    // From semi-automatic, each press moves on to burst, then automatic, then semi-automatic. The
    // fourth row repeats the first to show that the cycle wraps.
    struct Mode {
        bool semi, burst;
    } expected[] = {{false, true}, {false, false}, {true, false}, {false, true}};
    for (const Mode& m : expected) {
        pressKey(rig, sl::Key::X);
        EXPECT_EQ(w.semiAuto, m.semi);
        EXPECT_EQ(w.burstFire, m.burst);
    }
}

TEST(WeaponHandling, AWeaponWithoutASelectableModeKeepsItsModeAndItsFade) {
    RigWorld rig(scoutWith(R"("semiAuto": true)"));
    rig.settle();
    pressKey(rig, sl::Key::X);
    EXPECT_TRUE(rig.weapon().semiAuto);
    EXPECT_FLOAT_EQ(rig.weapon().muzzleFlashReduction, 3.5f);
}

TEST(WeaponHandling, ASprintLateInAMagazineReloadCompletesItEarlyOneStopsIt) {
    struct Case {
        double sprintAfter;
        int clipAfter;
    } cases[] = {{0.5, 0}, {1.6, 5}};  // the Scout's reload takes 2.4 s
    // The reload is already running when the wait starts, so the sprint comes at least 0.5 s or
    // 1.6 s into its 2.4 s. The first is early and the second is past the half.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sprintAfter);
        RigWorld rig(scoutWith(R"("bulletsLeft": 0)"));
        rig.seconds(2.05);
        ASSERT_TRUE(rig.sights().reloading);
        rig.seconds(k.sprintAfter);
        PlayerWalker& walk = rig.walker();
        walk.setEnabled(false);
        walk.sprintActive = walk.moving = true;
        walk.inputY = 1.f;
        rig.frames(2);
        // Reloading is over in both cases, so only the clip tells them apart: 0 means the reload
        // was stopped, 5 that it was completed with a full clip.
        EXPECT_FALSE(rig.sights().reloading);
        EXPECT_EQ(rig.weapon().bulletsLeft, k.clipAfter);
    }
}

TEST(WeaponHandling, ABowShootsWhenLetGoAfterItsPullAndNotBefore) {
    // The draw has three times: at least 0.5 s of pull before a release counts, 0.3 s from letting
    // go to the shot, and 3 s as the full hold.
    RigWorld rig(scoutWith(R"("fireOnRelease": true, "semiAuto": false, "pullTime": 0.5, "releaseTime": 0.3, "maxHoldTime": 3)"));
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    rig.setFireButton(true);
    rig.seconds(1.5);
    EXPECT_EQ(rig.shots, 0);  // held: drawn, not shot
    EXPECT_TRUE(w.fireOnReleaseState);
    // The multiplier is the share of maxHoldTime that fire was held: 1.5 s of 3 s gives 0.5.
    EXPECT_NEAR(w.fireHoldMult, 0.5f, 0.02f);
    rig.setFireButton(false);
    // The two waits of 0.2 s straddle the release time of 0.3 s: nothing at 0.2, the shot by 0.4.
    rig.seconds(0.2);
    EXPECT_EQ(rig.shots, 0);  // the release takes its time
    rig.seconds(0.2);
    EXPECT_EQ(rig.shots, 1);
    // Let go before the pull is complete: nothing goes.
    rig.seconds(2.0);
    rig.setFireButton(true);
    // Held for 0.2 s against a pull of 0.5 s, so the release does not count and the multiplier
    // drops back to 0.
    rig.seconds(0.2);
    rig.setFireButton(false);
    rig.seconds(1.0);
    EXPECT_EQ(rig.shots, 1);
    EXPECT_FLOAT_EQ(w.fireHoldMult, 0.f);
}

TEST(WeaponHandling, AnOffhandBlowHitsCloseByWithoutARound) {
    // The post is 0.2 deep around z = 1.2, so its near face is at 1.1, and it stands from 0.1 to
    // 3.1 high, across the line of a level blow.
    const std::string post = R"({"name": "Post", "position": [0, 1.6, 1.2], "components": [{"type": "BoxCollider", "size": [1, 3, 0.2]}]})";
    RigWorld rig(scoutWith(R"("offhandMeleeAttack": true)", post));
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    const int clip = w.bulletsLeft;
    pressKey(rig, sl::Key::B);
    EXPECT_TRUE(w.meleeActive);
    rig.seconds(0.25);  // past offhandMeleeDelay
    EXPECT_EQ(w.meleeHits, 1);
    EXPECT_EQ(w.bulletsLeft, clip);
    rig.seconds(0.3);
    EXPECT_FALSE(w.meleeActive);  // over after meleeAttackTime
    // A melee weapon swings at every press of fire, without a round or a flash.
    RigWorld knife(scoutWith(R"("meleeSwingDelay": 0.2, "range": 1.5)", post));
    knife.settle();
    WeaponBehavior& k = knife.weapon();
    const int knifeClip = k.bulletsLeft;
    tap(knife);
    // A swing is counted as a shot by the fixture although no round leaves the clip, so shots
    // alone do not tell the two apart.
    EXPECT_EQ(knife.shots, 1);
    // The first check falls before the 0.2 s swing delay is over, and the second, about 0.3 s
    // after the tap, falls after it.
    knife.seconds(0.1);
    EXPECT_EQ(k.meleeHits, 0);  // still swinging
    knife.seconds(0.2);
    EXPECT_EQ(k.meleeHits, 1);
    EXPECT_EQ(k.bulletsLeft, knifeClip);
    EXPECT_EQ(k.bulletsJustFired, 0);
    EXPECT_FLOAT_EQ(k.muzzleFlashColor.a, 0.f);
    // Without the option the melee key does nothing.
    RigWorld plain;
    plain.settle();
    pressKey(plain, sl::Key::B);
    EXPECT_FALSE(plain.weapon().meleeActive);
    EXPECT_EQ(plain.shots, 0);
}

TEST(WeaponHandling, AProjectileWeaponLaunchesItsProjectileAlongTheShot) {
    const std::string grenade =
        R"({"name": "Grenade", "active": false, "components": [{"type": "SphereCollider", "radius": 0.05}, {"type": "Rigidbody", "mass": 0.5, "useGravity": false}]})";
    // No spread and no gravity keep the flight simple: the direction can be held against the look
    // direction, and the speed does not change over the frames before it is read.
    RigWorld rig(scoutWith(R"("projectilePoolIndex": 1, "projectile": "/Grenade", "projectileForce": 5, "shotSpread": 0)", grenade));
    rig.settle();
    tap(rig);
    WeaponBehavior& w = rig.weapon();
    EXPECT_EQ(w.projectilesFired, 1);
    std::vector<sl::Rigidbody*> bodies;
    rig.world().findObjectsOfType<sl::Rigidbody>(bodies);
    sl::Rigidbody* flying = nullptr;
    // The template in the scene has the same name but is inactive, so the active flag is what
    // picks out the launched grenade.
    for (sl::Rigidbody* b : bodies)
        if (b->gameObject().name() == "Grenade" && b->gameObject().activeSelf()) flying = b;
    ASSERT_NE(flying, nullptr);
    rig.frames(3);
    const glm::vec3 v = flying->velocity();
    // Speed is impulse over mass, 5 / 0.5 = 10.
    EXPECT_NEAR(glm::length(v), 10.f, 0.5f);  // an impulse of 5 on half a kilo
    EXPECT_GT(glm::dot(glm::normalize(v), rig.weapon().weaponLookDirection), 0.99f);
    EXPECT_FALSE(w.lastShot.hit);  // no ray was cast
}

TEST(WeaponHandling, TheFlashlightTogglesOncePerPressAndFollowsItsBase) {
    const std::string lamp = R"({"name": "Lamp", "components": [{"type": "Light", "lightType": "point"}]},
        {"name": "LampBase", "rotation": [0, 30, 0]})";
    RigWorld rig(scoutWith(R"("useLight": true, "spot": "/Lamp", "lightBaseObj": "/LampBase", "flipLightFacing": true)", lamp));
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    auto* light = rig.object("Lamp").getComponent<sl::Light>();
    // Held for ten frames, an even number: a toggle on each frame would leave the light off.
    pressKey(rig, sl::Key::L, 10);
    EXPECT_TRUE(w.lightOn);
    EXPECT_TRUE(light->enabled());
    // The lamp takes its base's turn of 30 degrees, and the flipped facing adds half a turn: 30 +
    // 180 = 210.
    EXPECT_NEAR(rig.object("Lamp").transform().eulerAngles().y, 210.f, 0.1f);
    pressKey(rig, sl::Key::L);
    EXPECT_FALSE(w.lightOn);
    EXPECT_FALSE(light->enabled());
}

TEST(WeaponHandling, InThirdPersonTheFirstPersonModelShrinksAwayAndComesBack) {
    RigWorld rig;
    rig.settle();
    sl::Transform& model = rig.object(std::string("PlayerRigMain/") + kWeaponsPath + "/Scout/Model").transform();
    const glm::vec3 scale = model.localScale();
    auto* control = rig.object("PlayerRigMain/LookRig/Breath/MainCamera").getComponent<CameraControl>();
    control->thirdPersonActive = true;
    rig.frames(1);
    // The model is scaled down to almost nothing and not switched off, so the weapon must remember
    // the scale it had. The exact comparison at the end shows that this same scale is put back.
    EXPECT_EQ(model.localScale(), glm::vec3(0.001f));
    control->thirdPersonActive = false;
    rig.frames(1);
    EXPECT_EQ(model.localScale(), scale);
}

TEST(WeaponHandling, ABlockingSprintRaisesTheSprintPoseAndItsEndLowersIt) {
    RigWorld rig;
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    sl::Animation& anim = *w.WeaponAnimationComponent.get();
    // The pose is made here under the name the weapon plays. ClampForever holds the last key, so
    // the clip still counts as playing however long the sprint lasts.
    sl::AnimationClip pose("RifleSprinting", sl::WrapMode::ClampForever);
    pose.positionKey("", 0, {0.16f, -0.15f, 0.42f}).positionKey("", 0.5f, {0.2f, -0.3f, 0.3f});
    anim.addClip(std::move(pose));
    PlayerWalker& walk = rig.walker();
    walk.setEnabled(false);
    walk.sprintActive = walk.moving = true;
    walk.inputY = 1.f;
    rig.frames(2);
    EXPECT_FALSE(w.canShoot);
    EXPECT_TRUE(w.sprintAnimState);
    EXPECT_TRUE(anim.isPlaying("RifleSprinting"));
    EXPECT_FLOAT_EQ(anim.speed("RifleSprinting"), 2.f);
    // Only the sprint ends while the walker keeps moving, so the lowering comes from the sprint
    // itself and not from standing still.
    walk.sprintActive = false;
    rig.frames(2);
    EXPECT_TRUE(w.canShoot);
    EXPECT_FALSE(w.sprintAnimState);
    // The same clip is run backwards at the same rate, so the weapon returns along the path it was
    // raised by.
    EXPECT_FLOAT_EQ(anim.speed("RifleSprinting"), -2.f);  // played back out
    EXPECT_GT(rig.weaponList().sprintSwitchTime, 2.0);
}

TEST(WeaponHandling, TheWalkersReloadCheckStartsADueReloadOnly) {
    RigWorld rig(scoutWith(R"("bulletsLeft": 3)"));
    rig.settle();
    WeaponBehavior& w = rig.weapon();
    // The call both answers and acts: it returns true only when it starts a reload. With three
    // rounds in the clip one is due, so the first call starts it and the second finds it running.
    EXPECT_TRUE(w.CheckForReload());
    EXPECT_TRUE(rig.sights().reloading);
    EXPECT_FALSE(w.CheckForReload());  // already reloading
    RigWorld full;
    full.settle();
    EXPECT_FALSE(full.weapon().CheckForReload());  // nothing to load
}

}  // namespace
}  // namespace rigtest
