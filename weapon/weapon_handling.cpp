// The handling options of a WeaponBehavior that a weapon switches on in its document: the readiness and
// sprint-pose rules, burst fire and the fire-mode toggle, the reload cancel, fire on release (bows and
// throwing weapons), the offhand melee attack and the melee swing, projectiles, the flashlight and the
// third-person view. The rifles of the game use few of them; with none switched on the weapon is ready
// whenever the player does not sprint, exactly as the firing cycle has it.
//
// Burst fire: a press starts a burst of burstShots shots at the fire rate, held or not; a new burst
// needs a new press. The burst stops at once when the weapon cannot shoot, starts reloading, is being
// switched, is half-way into its sprint pose or is not yet ready.
// The fire-mode toggle acts once per press of "Fire Mode" (or the pad's up): semi-automatic becomes
// automatic (burst first when burstAndAuto), burst leaves to automatic, automatic becomes semi-automatic;
// the flash's fade follows the mode; each change clicks.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render_model/light.h"
#include "kit/camera_control.h"
#include "kit/fps_player.h"
#include "kit/player_sights.h"
#include "kit/player_walker.h"
#include "kit/weapon_list.h"
#include "weapon/input_control.h"
#include "weapon/smooth_mouse_look.h"
#include "weapon/weapon_behavior.h"

namespace {
constexpr float kSprintPoseLimit = 0.35f;     // past this far into the sprint pose no burst or toggle
constexpr float kMeleeSphereShare = 0.3f;     // the swing's sphere against the player capsule's radius
constexpr float kPlayerCapsuleRadius = 0.4f;  // the walker's capsule (the kit keeps only its height)
}  // namespace

// Ties each option to the string name it is known by outside this class, so a member can be
// renamed freely but changing a string breaks whatever refers to the old name. Run-time state such
// as burstState_ or pullStarted_ is not registered here.
void WeaponBehavior::describeHandling(sl::TypeBuilder<WeaponBehavior>& t) {
    t.field("burstAndAuto", &WeaponBehavior::burstAndAuto);
    t.field("projSpawnForward", &WeaponBehavior::projSpawnForward);
    t.field("projectile", &WeaponBehavior::projectile);
    t.field("projectileForce", &WeaponBehavior::projectileForce);
    t.field("pullProjectileForce", &WeaponBehavior::pullProjectileForce);
    t.field("minimumProjForce", &WeaponBehavior::minimumProjForce);
    t.field("projRotUp", &WeaponBehavior::projRotUp);
    t.field("projRotSide", &WeaponBehavior::projRotSide);
    t.field("fireOnRelease", &WeaponBehavior::fireOnRelease);
    t.field("pullTime", &WeaponBehavior::pullTime);
    t.field("releaseTime", &WeaponBehavior::releaseTime);
    t.field("maxHoldTime", &WeaponBehavior::maxHoldTime);
    t.field("fuseTime", &WeaponBehavior::fuseTime);
    t.field("PullAnimSpeed", &WeaponBehavior::PullAnimSpeed);
    t.field("pullSnd", &WeaponBehavior::pullSnd);
    t.field("offhandMeleeAttack", &WeaponBehavior::offhandMeleeAttack);
    t.field("meleeAttackTime", &WeaponBehavior::meleeAttackTime);
    t.field("offhandMeleeDelay", &WeaponBehavior::offhandMeleeDelay);
    t.field("offhandMeleeRange", &WeaponBehavior::offhandMeleeRange);
    t.field("allowDownwardMelee", &WeaponBehavior::allowDownwardMelee);
    t.field("meleeAnimSpeed", &WeaponBehavior::meleeAnimSpeed);
    t.field("useLight", &WeaponBehavior::useLight);
    t.field("lightBaseObj", &WeaponBehavior::lightBaseObj);
    t.field("flipLightFacing", &WeaponBehavior::flipLightFacing);
    t.field("useZoomSwitch", &WeaponBehavior::useZoomSwitch);
    t.field("lightOn", &WeaponBehavior::lightOn);
    t.field("spot", &WeaponBehavior::spot);
    t.method("CancelWeaponPull", &WeaponBehavior::CancelWeaponPull);
}

// ---- readiness and the sprint pose ------------------------------------------------------------------------

void WeaponBehavior::readiness(double now) {
    // Works out canShoot afresh on each call. The weapon is ready when it is hidden, when nothing
    // blocks it, or when the player stands still; otherwise the early return leaves it lowered.
    // sprintPose() and runBurst() both read the result through canShoot.
    const PlayerWalker* walk = walker.get();
    const InputControl* input = InputComponent.get();
    const FPSPlayer* fps = FPSPlayerComponent.get();
    const bool fireHeld = input && input->fireHold;
    const bool zoomed = fps && fps->zoomed;
    // A non-zero meleeSwingDelay marks a weapon whose own attack is a swing; aiming does not lift
    // the sprint block for such a weapon.
    const bool melee = meleeSwingDelay != 0.f;
    bool ready = false;
    if (weaponHidden()) {
        // A hidden weapon holds no throw and shows its hidden pose; it is ready for when it comes back.
        CancelWeaponPull();
        hideAnimState = true;
        ready = true;
    } else {
        hideAnimState = false;
        const bool sprinting = walk && walk->sprintActive;
        const bool prone = walk && walk->prone;
        // Without the walker's sprintReload, a running reload counts as not blocking even in a
        // sprint.
        const bool reloadingWithout = isReloading() && !(walk && walk->sprintReload);
        // Any one of these lifts the block. Prone is stricter than sprinting: holding fire clears
        // a sprint but not prone, so a prone player has to aim a non-melee weapon, lie still or
        // meet one of the other conditions.
        const bool notBlocking = (!sprinting && !prone) || reloadingWithout || (walk && walk->crouched) ||
                                 (zoomed && !melee) || (walk && walk->cancelSprint) || (fireHeld && !prone);
        const bool standingStill = walk && std::fabs(walk->inputY) < 0.01f && !walk->moving && !walk->proneMoving;
        if (notBlocking) {
            ready = true;
            // Allows reloadCancel() to complete another half-done magazine reload at once.
            // Readiness gained by standing still does not reset it.
            sprintReloadState_ = false;
        } else if (!walk || standingStill) {
            ready = true;
        } else {
            sprintState = false;
            canShoot = zoomed && !melee && (!isReloading() || (walk && walk->sprintReload));
            // Forgetting readiness here is what makes the next ready call stamp a new
            // recoveryTime.
            wasReady_ = false;
            return;
        }
    }
    if (ready) {
        // Ready again after a sprint (or at the start): the recovery counts from here.
        if (!wasReady_) {
            recoveryTime = now;
            sprintState = true;
        }
        canShoot = true;
        wasReady_ = true;
    }
}

// Gives 0 to 1 while the weapon is going into or holding its sprint pose. It reads 0 as soon as
// sprintPose() clears sprintAnimState, so the blend back out does not hold up a burst or the
// fire-mode toggle. A missing clip also reads 0.
float WeaponBehavior::sprintPoseProgress() const {
    const sl::Animation* anim = WeaponAnimationComponent.get();
    const char* clip = PistolSprintAnim ? "PistolSprinting" : "RifleSprinting";
    if (!anim || !anim->exists(clip)) return 0.f;
    return sprintAnimState ? std::clamp(anim->normalizedTime(clip), 0.f, 1.f) : 0.f;
}

// Starts or reverses the sprint clip only when the wanted state changes; sprintAnimState remembers
// the last one. Running it on every call without that check would restart the cross-fade each
// time.
void WeaponBehavior::sprintPose() {
    sl::Animation* anim = WeaponAnimationComponent.get();
    const char* clip = PistolSprintAnim ? "PistolSprinting" : "RifleSprinting";
    const PlayerWalker* walk = walker.get();
    const bool notSprinting = !walk || weaponHidden() || walk->crouched || walk->prone || isReloading() ||
                              walk->cancelSprint || !walk->moving || !walk->sprintActive;
    if (canShoot || notSprinting) {
        if (sprintAnimState) {
            sprintAnimState = false;
            if (anim && anim->exists(clip)) {
                // The time may have run past the end while the pose was held. Cutting it to 1 lets
                // the negative speed play back from the last frame at once: a time of 3.2 would
                // otherwise have to count down 2.2 clip lengths first.
                anim->setNormalizedTime(clip, std::min(anim->normalizedTime(clip), 1.f));
                anim->setSpeed(clip, PistolSprintAnim ? -4.f : -2.f);
                anim->crossFade(clip, 0.35f);
            }
            if (WeaponList* list = weaponList.get()) list->sprintSwitchTime = world().clock().time();
        }
    } else if (!sprintAnimState) {
        sprintAnimState = true;
        if (anim && anim->exists(clip)) {
            anim->setSpeed(clip, PistolSprintAnim ? 4.f : 2.f);
            anim->rewind(clip);
            anim->crossFade(clip, 0.35f);
        }
        const WeaponList* list = weaponList.get();
        if (list && list->switching && isReloading() && anim && anim->exists("Reload")) anim->crossFade("Reload", 0.35f);
    }
}

void WeaponBehavior::thirdPersonScale() {
    sl::GameObject* model = weaponMesh.get();
    const bool tp = thirdPerson();
    // Acts only on a change of view. Recording the scale a second time while the model is shrunk
    // would store 0.001 as its real size. With no model wasThirdPerson_ stays as it was, so the
    // change is picked up once a model is there.
    if (!model || tp == wasThirdPerson_) return;
    if (tp) {
        recordedModelScale = model->transform().localScale();
        model->transform().setLocalScale(glm::vec3(0.001f));  // the body's own weapon shows instead
    } else {
        model->transform().setLocalScale(recordedModelScale);
    }
    wasThirdPerson_ = tp;
}

// ---- burst fire and the fire-mode toggle --------------------------------------------------------------------

void WeaponBehavior::runBurst(double now) {
    if (!burstState_) return;
    const WeaponList* list = weaponList.get();
    const bool notReady = now - startTime <= readyTimeAmt;
    if (!canShoot || isReloading() || (list && list->switching) || sprintPoseProgress() > kSprintPoseLimit || notReady) {
        burstState_ = false;
        burstShotsFired_ = 0;
        return;
    }
    if (burstShotsFired_ < burstShots) Fire();
    // Tested again after Fire(), so the burst ends in the same call in which its last shot is
    // counted.
    if (burstShotsFired_ >= burstShots) {
        burstState_ = false;
        burstShotsFired_ = 0;
    }
}

void WeaponBehavior::fireModeToggle() {
    const InputControl* input = InputComponent.get();
    const bool pressed = input && (input->fireModePress || input->xboxDpadUpPress);
    // Letting go of the button is the only thing here that re-arms the toggle.
    if (!pressed) {
        fireModeState_ = false;
        return;
    }
    // The latch is set after these checks, so a press held through a reload is not used up and
    // takes effect when the reload ends.
    if (fireModeState_ || !canShoot || isReloading() || sprintPoseProgress() >= kSprintPoseLimit) return;
    fireModeState_ = true;
    // Leftover burst and release state must not carry over into the new mode. This happens on a
    // weapon without selectable modes too, where the press then has no further effect.
    burstState_ = false;
    burstShotsFired_ = 0;
    burstHold_ = false;
    doReleaseFire_ = false;
    if (!fireModeSelectable) return;
    const bool multiRay = projectileCount > 1;
    // With burstAndAuto the cycle is semi-automatic, burst, automatic, semi-automatic: leaving
    // semi sets burstFire, the next press clears it with semiAuto still false, and the third sets
    // semiAuto. Without burstAndAuto it swaps between semi and automatic.
    if (semiAuto) {
        semiAuto = false;
        if (burstAndAuto && !burstFire) burstFire = true;
        muzzleFlashReduction = multiRay ? 2.f : 6.5f;
    } else {
        if (burstAndAuto && burstFire) burstFire = false;
        else semiAuto = true;
        muzzleFlashReduction = multiRay ? 2.f : 3.5f;
    }
    playOnce(noammoSnd, 1.f);  // the selector's click
}

// ---- the reload cancel and the walker's reload check ---------------------------------------------------------

void WeaponBehavior::reloadCancel(double now) {
    if (!doReload || meleeActive || !isRoutineRunning("Reload")) return;
    const PlayerWalker* walk = walker.get();
    const InputControl* input = InputComponent.get();
    const bool fireHeld = input && input->fireHold;
    const bool sprinting = walk && walk->sprintActive && !walk->sprintReload;
    // Fire held stops a per-bullet reload once it has loaded two cycles and the last bullet is well in.
    const bool perBulletInterrupt = !isMagazine() && fireHeld && bulletsReloaded >= bulletsToReload * 2 &&
                                    now - reloadEndTime_ > reloadTime;
    if (!sprinting && !weaponHidden() && !perBulletInterrupt) return;
    stopRoutine("Reload");
    setReloading(false);
    if (sl::Animation* anim = WeaponAnimationComponent.get()) {
        if (!isMagazine()) {
            // A per-bullet weapon forgets its reload and goes back to its neutral pose.
            bulletsReloaded = 0;
            reloadStartTime_ = reloadEndTime_ = reloadLastStartTime = -16;
            if (anim->exists("Neutral")) {
                anim->setSpeed("Neutral", 1.5f);
                anim->play("Neutral");
            }
        }
    }
    // Jumping the camera clips to their end keeps the view from going on with the movement of a
    // reload that has stopped.
    if (sl::Animation* camAnim = CameraAnimationComponent.get())
        for (const char* clip : {"CameraReloadMP5", "CameraReloadAK47", "CameraReloadPistol", "CameraReloadSingle", "CameraSwitch"})
            if (camAnim->exists(clip)) camAnim->setNormalizedTime(clip, 1.f);
    // With a reloadTime of 2 seconds this needs more than 1 second elapsed. sprintReloadState_
    // limits it to one completion until readiness() clears the flag.
    if (isMagazine() && now - reloadStartTime_ > reloadTime * 0.5 && !sprintReloadState_) {
        // More than half-way through: the magazine is in, the reload completes at once.
        const int needed = bulletsPerClip - bulletsLeft;
        // The reserve may not cover the gap. With a clip of 30, 12 left and 10 in reserve, 18 are
        // needed but 10 are taken, giving 22 in the clip and 0 in reserve.
        const int taken = std::min(needed, ammo);
        bulletsLeft += taken;
        ammo -= taken;
        sprintReloadState_ = true;
        if (onReloadingWeapon.hasSubscribers()) onReloadingWeapon.raise(false);
        raiseBulletsUpdate();
        // Returning here skips the sound stop and the backward animation below, which belong to a
        // reload that is given up.
        return;
    }
    // The source is shared with other sounds, so it is stopped only if it holds the reload sound.
    if (sl::AudioSource* other = otherfx.get(); other && other->clip && other->clip == reloadSnd) {
        other->stop();
        other->clip = nullptr;
    }
    if (isMagazine())
        if (sl::Animation* anim = WeaponAnimationComponent.get(); anim && anim->exists("Reload")) {
            // The negative speed runs the clip back half as fast again as it played: a
            // reloadAnimSpeed of 1 becomes -1.5.
            anim->setSpeed("Reload", reloadAnimSpeed * -1.5f);
            anim->crossFade("Reload", 0.35f);
        }
}

// Starts a reload if one is possible and returns true only when it did. It needs reserve
// ammunition, a clip that is not full, more than fireRate since the last shot and fire not held.
bool WeaponBehavior::CheckForReload() {
    const InputControl* input = InputComponent.get();
    const double now = world().clock().time();
    if (isReloading() || ammo <= 0 || !doReload || bulletsLeft >= bulletsPerClip || now - shootStartTime <= fireRate ||
        (input && input->fireHold))
        return false;
    // Set before the routine starts, so reloadCancel() will not complete this reload early unless
    // readiness() has cleared the flag in between.
    sprintReloadState_ = true;
    startRoutine("Reload", Reload());
    return true;
}

// ---- fire on release ------------------------------------------------------------------------------------------

void WeaponBehavior::CancelWeaponPull() {
    fireOnReleaseState = false;
    pullAnimState = false;
    releaseAnimState = false;
    pullStarted_ = false;
    fireHoldTimer = 0.f;
    fireHoldMult = 0.f;
}

// Runs in three stages over many calls: holding fire pulls and charges, letting go starts the
// release, and releaseTime later the shot is fired. pullStarted_ marks the first stage and
// doReleaseFire_ the last.
void WeaponBehavior::fireOnReleaseInput(double now, float dt) {
    if (!fireOnRelease) return;
    const WeaponList* list = weaponList.get();
    const InputControl* input = InputComponent.get();
    const bool held = input && input->fireHold;
    // Handled before the ammunition check below, which would return first and leave a pending
    // release set on an empty weapon.
    if (doReleaseFire_ && now - releaseTimer >= releaseTime) {
        Fire();  // the throw or the arrow leaves; Fire() clears doReleaseFire_ once it goes
        // If Fire() did not go through, the release stays pending and is tried again on the next
        // call, unless there is nothing left to fire.
        if (doReleaseFire_ && (ammo <= 0 && bulletsLeft <= 0)) doReleaseFire_ = false;
        return;
    }
    if (ammo <= 0 && bulletsLeft <= 0) return;
    if (meleeActive || (list && list->offhandThrowActive) || weaponHidden() || doReleaseFire_) return;
    sl::Animation* anim = WeaponAnimationComponent.get();
    if (held) {
        // Keeps a new pull from starting until both the last shot and the last release have run
        // their time.
        if (now - shootStartTime <= fireRate || now - releaseTimer <= releaseTime) return;
        if (!pullStarted_) {
            pullStarted_ = true;
            fireOnReleaseState = true;
            pullAnimState = true;
            pullTimer = now;
            fireHoldTimer = 0.f;
            if (anim && anim->exists("Pull")) {
                anim->setSpeed("Pull", PullAnimSpeed);
                anim->rewind("Pull");
                anim->play("Pull");
            }
            playOnce(pullSnd, 1.f);
        }
        fireHoldTimer = std::min(fireHoldTimer + dt, maxHoldTime);
        // The charge is a share of the longest hold: 0.5 seconds out of 2 gives 0.25, and it stays
        // at 1 once the limit is reached. A maxHoldTime of 0 counts as fully charged and avoids
        // the division.
        fireHoldMult = maxHoldTime > 0.f ? fireHoldTimer / maxHoldTime : 1.f;
        return;
    }
    if (!pullStarted_) return;
    pullStarted_ = false;
    fireOnReleaseState = false;
    pullAnimState = false;
    // The pull must last at least pullTime, and the weapon must have been out for longer than
    // readyTimeAmt.
    if (now - pullTimer < pullTime || now - startTime <= readyTimeAmt) {
        CancelWeaponPull();  // let go too soon: no throw
        return;
    }
    releaseAnimState = true;
    // fireHoldMult is not reset here, because launchProjectile() still needs the charge when the
    // shot leaves.
    releaseTimer = now;
    doReleaseFire_ = true;
    if (anim && anim->exists("Fire")) anim->crossFade("Fire", 0.15f);
}

// ---- the offhand melee attack and the swing --------------------------------------------------------------------

void WeaponBehavior::offhandMelee(double now) {
    if (meleeActive && now - lastMeleeTime > meleeAttackTime) {
        meleeActive = false;
        if (meleeBlendState_) {
            meleeBlendState_ = false;
            if (sl::Animation* anim = WeaponAnimationComponent.get(); anim && !isMagazine() && anim->exists("Ready")) {
                anim->crossFade("Ready", 0.35f);
                // Placing the clip at its end blends straight into the finished ready pose instead
                // of replaying the draw.
                anim->setNormalizedTime("Ready", 1.f);
            }
        }
    }
    if (!offhandMeleeAttack) return;
    const SmoothMouseLook* look = MouseLookComponent.get();
    // Looking steeply down, at -70 or below, blocks the attack unless the weapon allows it.
    if (look && look->inputY <= -70.f && !allowDownwardMelee) return;
    const InputControl* input = InputComponent.get();
    // With meleeIfNoAmmo, a fire press counts as a melee press once both clip and reserve are
    // empty. Weapons with a swing of their own are left out, as firing already swings them.
    const bool emptyPress = input && input->firePress && meleeIfNoAmmo && meleeSwingDelay == 0.f && bulletsLeft <= 0 && ammo <= 0;
    if (!input || !(input->meleePress || emptyPress)) return;
    const WeaponList* list = weaponList.get();
    const PlayerWalker* walk = walker.get();
    // A charged pull shows here as a non-zero fireHoldMult, so a drawn bow or a held throw cannot
    // turn into a blow.
    if (meleeActive || now - shootStartTime <= fireRate || now - lastMeleeTime <= meleeAttackTime ||
        (list && list->offhandThrowActive) || fireHoldMult != 0.f || now - startTime <= readyTimeAmt ||
        (walk && walk->proneMoving) || burstState_)
        return;
    // Must be set before Fire() below: meleeSwingBegin() and meleeStrike() tell an offhand blow
    // from a normal swing by this flag.
    meleeActive = true;
    lastMeleeTime = now;
    meleeBlendState_ = true;
    lastFireTime = 0;
    nextFireTime = 0;
    // The blow drops a running reload outright. Unlike reloadCancel(), it grants no rounds for
    // being half-way through.
    stopRoutine("Reload");
    setReloading(false);
    if (sl::AudioSource* other = otherfx.get(); other && other->clip && other->clip == reloadSnd) {
        other->stop();
        other->clip = nullptr;
    }
    if (sl::Animation* camAnim = CameraAnimationComponent.get())
        for (const char* clip : {"CameraReload", "CameraReloadAK47", "CameraReloadPistol", "CameraReloadMP5"})
            if (camAnim->exists(clip)) camAnim->rewind(clip);
    if (sl::Animation* anim = WeaponAnimationComponent.get())
        for (const char* clip : {"Reload", "Fire"})
            if (anim->exists(clip)) anim->setNormalizedTime(clip, 1.f);
    Fire();
}

// Plays the animation for the offhand blow or the weapon's own swing and returns the delay that
// goes with it.
float WeaponBehavior::meleeSwingBegin() {
    const bool offhand = meleeActive && meleeSwingDelay == 0.f;
    sl::Animation* anim = WeaponAnimationComponent.get();
    if (offhand) {
        if (anim && anim->exists("Melee")) {
            anim->setSpeed("Melee", meleeAnimSpeed);
            anim->rewind("Melee");
            anim->play("Melee");
        }
    } else {
        const FPSPlayer* fps = FPSPlayerComponent.get();
        // Swings alternate sides, except when a backstab is possible, which repeats the last side.
        if (!(fps && fps->canBackstab)) meleeLeft_ = !meleeLeft_;
        if (sl::Animation* camAnim = CameraAnimationComponent.get()) {
            const char* clip = meleeLeft_ ? "CameraMeleeSwingLeft" : "CameraMeleeSwingRight";
            if (camAnim->exists(clip)) {
                camAnim->setSpeed(clip, meleeLeft_ ? 1.6f : 1.7f);
                camAnim->rewind(clip);
                camAnim->crossFade(clip, 0.35f);
            }
        }
        const char* swing = meleeLeft_ ? "MeleeSwingLeft" : "MeleeSwingRight";
        if (anim && anim->exists(swing)) {
            anim->rewind(swing);
            anim->crossFade(swing, 0.1f);
        }
    }
    return offhand ? offhandMeleeDelay : meleeSwingDelay;
}

// Looks for a target along the view and passes the first one found to HitObject(). It makes the
// same offhand test as meleeSwingBegin(), so meleeActive must not change between the two or the
// blow would use the wrong range.
void WeaponBehavior::meleeStrike() {
    const bool offhand = meleeActive && meleeSwingDelay == 0.f;
    const sl::GameObject* camera = mainCamera.get();
    const glm::vec3 from = camera ? camera->transform().position() : transform().position();
    direction = SprayDirection();
    // Adding the look direction to the sprayed one pulls the blow back towards the centre of the
    // view, so it strays less than the spray alone would.
    const glm::vec3 along = glm::normalize(weaponLookDirection + direction);
    const float rangeAmt = offhand ? offhandMeleeRange : range;
    const PlayerWalker* walk = walker.get();
    const float heightModifier = walk ? walk->capsuleHeight / 1.8f : 1.f;
    // A taller stance reaches further. With a range of 2, a capsule of 1.8 gives 2 + 1 = 3, while
    // one of 0.9 gives 2 + 0.5 = 2.5.
    const float reach = rangeAmt + rangeAmt * 0.5f * heightModifier;
    sl::RaycastHit hit;
    // The sphere's radius is 0.3 * 0.4 = 0.12, which forgives a slight miss. The thin ray is tried
    // only if the sphere finds nothing, and it goes no further than the plain range.
    const bool struck = sl::Physics::sphereCast(from, kMeleeSphereShare * kPlayerCapsuleRadius, along, hit, reach,
                                                bulletMask.bits, sl::TriggerQuery::Ignore) ||
                        sl::Physics::raycast(from, along, hit, rangeAmt, bulletMask.bits, sl::TriggerQuery::Ignore);
    if (!struck) {
        // A miss is still reported, as a ray with its origin, direction and time.
        ShotRay ray;
        ray.origin = from;
        ray.direction = along;
        ray.time = world().clock().time();
        reportRay(ray);
        return;
    }
    ++meleeHits;
    HitObject(hit, along, false);
}

// ---- projectiles ------------------------------------------------------------------------------------------

void WeaponBehavior::launchProjectile() {
    const sl::GameObject* original = projectile.get();
    const sl::GameObject* camera = mainCamera.get();
    if (!original || !camera) return;
    const SmoothMouseLook* look = MouseLookComponent.get();
    const float ahead = look && look->dzAiming ? 0.5f : projSpawnForward;
    const glm::vec3 at = camera->transform().position() + camera->transform().forward() * ahead;
    sl::GameObject* made = world().instantiate(*original, at, camera->transform().rotation());
    if (!made) return;
    made->setActive(true);
    ++projectilesFired;
    // The projectile leaves through the player, not into him.
    if (const sl::GameObject* player = playerObj.get()) {
        std::vector<sl::Collider*> own, body;
        made->getComponentsInChildren<sl::Collider>(own);
        player->getComponentsInChildren<sl::Collider>(body);
        // Every collider of the projectile is paired with every one of the player: 2 against 3
        // makes 6 pairs.
        for (sl::Collider* a : own)
            for (sl::Collider* b : body) sl::Physics::ignoreCollision(*a, *b);
    }
    sl::Rigidbody* rb = made->getComponent<sl::Rigidbody>();
    // A projectile without a rigidbody stays where it was placed and gets no push, though it has
    // been counted.
    if (!rb) return;
    // Starting from rest makes the impulse below the only source of its speed.
    rb->setVelocity(glm::vec3(0.f));
    rb->setAngularVelocity(glm::vec3(0.f));
    // With a force of 20, a minimum of 5 and a half charge this gives 20 * 0.5 + 5 = 15. The
    // minimum is added on top, so a full charge reaches 25, not 20.
    projectileForceAmt = pullProjectileForce ? projectileForce * fireHoldMult + minimumProjForce : projectileForce;
    rb->addForce(glm::normalize(direction) * projectileForceAmt, sl::ForceMode::Impulse);
    if (projRotUp > 0.f || projRotSide > 0.f) {
        // Set before the torques so that the spin they give is held to this limit.
        rb->maxAngularVelocity = 10.f;
        sl::Random& random = feedbackRandom_;
        // Each spin is drawn between its setting and one and a half times that, so throws differ.
        // A setting of 0 gives no spin about that axis.
        rb->addRelativeTorque({0.f, random.range(projRotSide, projRotSide * 1.5f), 0.f}, sl::ForceMode::Impulse);
        rb->addRelativeTorque({random.range(projRotUp, projRotUp * 1.5f), 0.f, 0.f}, sl::ForceMode::Impulse);
    }
}

// ---- the flashlight ------------------------------------------------------------------------------------------

void WeaponBehavior::flashlight() {
    if (!useLight) return;
    sl::GameObject* light = spot.get();
    if (light)
        if (const sl::GameObject* base = lightBaseObj.get()) {
            glm::quat r = base->transform().rotation();
            // Multiplying on the right turns the light half round about the base's own up axis,
            // not the world's.
            if (flipLightFacing) r = r * glm::angleAxis(glm::pi<float>(), glm::vec3(0.f, 1.f, 0.f));
            light->transform().setRotation(r);
        }
    const InputControl* input = InputComponent.get();
    const bool toggle = input && (input->flashlightPress || (useZoomSwitch && input->zoomPress));
    if (!toggle) return;
    playOnce(noammoSnd, 1.f);  // the switch's click
    // lightOn flips even when there is no light object, so the state and the click do not depend
    // on one.
    lightOn = !lightOn;
    if (light)
        if (auto* l = light->getComponent<sl::Light>()) l->setEnabled(lightOn);
}
