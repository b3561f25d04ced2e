/*
 * Runs one weapon: its binding to the player's rig, its fire input and fire rate, its shots and
 * its reloads. Each update decides on reloads first, then reads the input, which calls Fire. Fire
 * checks its gates in turn, schedules the sound, and starts the FireOneShot routine, which takes
 * the round and casts the rays or launches projectiles. Fire and Reload exclude each other through
 * the reloading flag on PlayerSights and by stopping each other's routine or refusing to start.
 * The times in shootStartTime, startTime and the reload fields tie these steps together.
 */
#include "weapon/weapon_behavior.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "kit/camera_control.h"
#include "kit/fps_player.h"
#include "kit/impact_effects.h"
#include "kit/player_sights.h"
#include "kit/player_walker.h"
#include "kit/scene_layers.h"
#include "kit/weapon_list.h"
#include "kit/weapon_pivot.h"
#include "weapon/damped_angle.h"
#include "weapon/input_control.h"
#include "weapon/smooth_mouse_look.h"
#include "weapon/spray_direction.h"

// ---- type and fields ------------------------------------------------------------------------------------

SL_DEFINE_COMPONENT(WeaponBehavior, RigWeapon) {
    t.field("bulletSlowMotion", &WeaponBehavior::bulletSlowMotion);
    t.field("weaponMesh", &WeaponBehavior::weaponMesh);
    t.field("WeaponEffectsComponent", &WeaponBehavior::WeaponEffectsComponent);
    t.field("WeaponAnimationComponent", &WeaponBehavior::WeaponAnimationComponent);
    t.field("CameraAnimationComponent", &WeaponBehavior::CameraAnimationComponent);
    t.field("ammo", &WeaponBehavior::ammo);
    t.field("bulletsLeft", &WeaponBehavior::bulletsLeft);
    t.field("bulletsPerClip", &WeaponBehavior::bulletsPerClip);
    t.field("bulletsToReload", &WeaponBehavior::bulletsToReload);
    t.field("maxAmmo", &WeaponBehavior::maxAmmo);
    t.field("damage", &WeaponBehavior::damage);
    t.field("offhandMeleeDamage", &WeaponBehavior::offhandMeleeDamage);
    t.field("force", &WeaponBehavior::force);
    t.field("range", &WeaponBehavior::range);
    t.field("fireRate", &WeaponBehavior::fireRate);
    t.field("projectileCount", &WeaponBehavior::projectileCount);
    t.field("projectilePoolIndex", &WeaponBehavior::projectilePoolIndex);
    t.field("fireModeSelectable", &WeaponBehavior::fireModeSelectable);
    t.field("semiAuto", &WeaponBehavior::semiAuto);
    t.field("burstFire", &WeaponBehavior::burstFire);
    t.field("burstShots", &WeaponBehavior::burstShots);
    t.field("silentShots", &WeaponBehavior::silentShots);
    t.field("fireableUnderwater", &WeaponBehavior::fireableUnderwater);
    t.field("unarmed", &WeaponBehavior::unarmed);
    t.field("doReload", &WeaponBehavior::doReload);
    t.field("nonReloadWeapon", &WeaponBehavior::nonReloadWeapon);
    t.field("useWeaponKick", &WeaponBehavior::useWeaponKick);
    t.field("PistolSprintAnim", &WeaponBehavior::PistolSprintAnim);
    t.field("meleeSwingDelay", &WeaponBehavior::meleeSwingDelay);
    t.field("meleeIfNoAmmo", &WeaponBehavior::meleeIfNoAmmo);
    t.field("bulletMask", &WeaponBehavior::bulletMask);
    t.field("gunAnglesTarget", &WeaponBehavior::gunAnglesTarget);
    t.field("shotSpread", &WeaponBehavior::shotSpread);
    t.field("useRecoilIncrease", &WeaponBehavior::useRecoilIncrease);
    t.field("shotsBeforeRecoil", &WeaponBehavior::shotsBeforeRecoil);
    t.field("aimDirRecoilIncrease", &WeaponBehavior::aimDirRecoilIncrease);
    t.field("shotOrigin", &WeaponBehavior::shotOrigin);
    t.field("shotOriginDist", &WeaponBehavior::shotOriginDist);
    t.field("reloadTime", &WeaponBehavior::reloadTime);
    t.field("reloadAnimSpeed", &WeaponBehavior::reloadAnimSpeed);
    t.field("shellRldAnimSpeed", &WeaponBehavior::shellRldAnimSpeed);
    t.field("readyAnimSpeed", &WeaponBehavior::readyAnimSpeed);
    t.field("readyTime", &WeaponBehavior::readyTime);
    t.field("reloadLastTime", &WeaponBehavior::reloadLastTime);
    t.field("fireSnd", &WeaponBehavior::fireSnd);
    t.field("meleeSnd", &WeaponBehavior::meleeSnd);
    t.field("reloadSnd", &WeaponBehavior::reloadSnd);
    t.field("reloadLastSnd", &WeaponBehavior::reloadLastSnd);
    t.field("noammoSnd", &WeaponBehavior::noammoSnd);
    t.field("readySnd", &WeaponBehavior::readySnd);
    t.field("fireVol", &WeaponBehavior::fireVol);
    t.field("schedulingTime", &WeaponBehavior::schedulingTime);
    t.method("Fire", &WeaponBehavior::Fire);
    describeFeedback(t);
    describeHandling(t);
}


// ---- binding ----------------------------------------------------------------------------------------------

void WeaponBehavior::bindRig() {
    // Follows a chain: the tagged camera gives the player and the weapons root, the player gives
    // FPSPlayer, and that gives the walker, sights and weapon list. A broken link leaves the
    // references behind it as they were, so users of them check for null. It only looks up and
    // assigns, so it can be run again, as onStarted and InitializeWeapon do.
    sl::GameObject* camera = world().findWithTag("MainCamera");
    mainCamera = camera;
    cameraControl = camera ? camera->getComponent<CameraControl>() : nullptr;
    if (CameraControl* control = cameraControl.get()) {
        playerObj = control->playerObj;
        weaponObj = control->weaponObj;
    }
    if (sl::GameObject* player = playerObj.get()) {
        FPSPlayerComponent = player->getComponent<FPSPlayer>();
        InputComponent = player->getComponent<InputControl>();
    }
    if (FPSPlayer* fps = FPSPlayerComponent.get()) {
        walker = fps->walker;
        sights = fps->sights;
        weaponList = fps->weaponList;
    }
    if (camera) MouseLookComponent = camera->getComponentInParent<SmoothMouseLook>();
    weaponPivot = getComponentInParent<WeaponPivot>();
    // A component set by the document wins; the search through the world is only the fallback.
    if (!WeaponEffectsComponent) WeaponEffectsComponent = world().findObjectOfType<ImpactEffects>();

    // The weapons root carries the three sources: 0 plays single shots and alternates with 2 for
    // scheduled fire, 1 plays the reload and other sounds.
    if (sl::GameObject* root = weaponObj.get()) {
        std::vector<sl::AudioSource*> sources;
        root->getComponents<sl::AudioSource>(sources);
        // The roles go by the order of the sources on the root, so reordering them changes which
        // sound plays where. firefx and autoFireAsource1 are the same source, and a missing one
        // becomes null.
        firefx = autoFireAsource1 = sources.size() > 0 ? sources[0] : nullptr;
        otherfx = sources.size() > 1 ? sources[1] : nullptr;
        autoFireAsource2 = sources.size() > 2 ? sources[2] : nullptr;
    }
    bound_ = true;
}

void WeaponBehavior::onEnabled() {
    // Enabling may come before the start, so the references are bound here the first time; later
    // enables keep them.
    if (!bound_) bindRig();
}

void WeaponBehavior::onStarted() {
    bindRig();
    if (sl::AudioSource* fx = firefx.get()) fx->clip = fireSnd;
    // The mask for the second ray of a shot, the one that goes on from a water surface in
    // castShotRay.
    liquidMask = bulletMask.without(sl::layers::kBelowWater);
    if (!unarmed) {
        // A nonzero swing delay marks a melee weapon, which starts with a full count. For others
        // the document's value is held to the clip: 40 rounds with a clip of 30 become 30. The
        // inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
        if (meleeSwingDelay != 0.f) bulletsLeft = bulletsPerClip;
        else bulletsLeft = std::clamp(bulletsLeft, 0, std::max(0, bulletsPerClip));
    }
    shootStartTime = -1;
    shotSpreadAmt = shotSpread;
    gunAngles = gunAnglesTarget;
    transform().setLocalEulerAngles(gunAngles);
    initialSilentShots_ = silentShots;
    ammo = std::clamp(ammo, 0, std::max(0, maxAmmo));
    bulletsToReload = std::clamp(bulletsToReload, 0, std::max(0, bulletsPerClip));
    // The seconds that must pass after recoveryTime before Fire lets a shot through.
    recoveryTimeAmt = PistolSprintAnim ? 0.2 : 0.4;
    if (sl::Animation* anim = WeaponAnimationComponent.get()) {
        anim->setSpeed("Ready", readyAnimSpeed);
        if (anim->exists("Reload")) anim->setSpeed("Reload", reloadAnimSpeed);
    }
    startTime = world().clock().time();
    readyTimeAmt = readyTime;
    bindFeedback();
    prepareShellPool();
}

// Binds again and sets the sources up with this weapon's sound, since the sources sit on the
// shared weapons root and may hold another clip. The readying part below runs only while the
// weapon list is switching, for a weapon that has something to fire, and not in the level's first
// 2 seconds.
void WeaponBehavior::InitializeWeapon() {
    bindRig();
    if (sl::AudioSource* fx = firefx.get()) {
        fx->spatialBlend = 0.f;
        fx->pan = 0.f;
        fx->clip = fireSnd;
    }
    if (sl::AudioSource* second = autoFireAsource2.get()) second->clip = fireSnd;
    doReleaseFire_ = false;
    // Fire compares the gap since the last shot with this: a longer one starts a new schedule, a
    // shorter one continues the old.
    firingPauseMinimumTime = fireRate;
    PlayerWalker* walk = walker.get();
    if (walk && !doReload && !nonReloadWeapon && ammo <= 0) walk->hideWeapon = true;

    const bool hasRounds = ammo > 0 || doReload || meleeSwingDelay != 0.f;
    const WeaponList* list = weaponList.get();
    if (!unarmed && hasRounds && world().clock().timeSinceLevelLoad() > 2 && list && list->switching) {
        stopRoutine("Reload");
        // A stopped routine does not reach the lines that clear the flag, so it is cleared by
        // hand; left set, it would block Fire and further reloads.
        setReloading(false);
        // Restarts the readiness wait: Fire and the automatic reload hold off until readyTimeAmt
        // seconds after this.
        startTime = world().clock().time();
        gunAngles = gunAnglesTarget;
        transform().setLocalEulerAngles(gunAngles);
        readyTimeAmt = readyTime;
        playOnce(readySnd, 1.f);
        if (sl::Animation* anim = WeaponAnimationComponent.get(); anim && anim->exists("Ready")) {
            anim->setSpeed("Ready", readyAnimSpeed);
            anim->rewind("Ready");
            anim->crossFade("Ready", 0.35f);
        }
    }
}

// ---- small helpers ------------------------------------------------------------------------------------

bool WeaponBehavior::playerAlive() const {
    const FPSPlayer* fps = FPSPlayerComponent.get();
    // A missing player counts as dead, so an unbound weapon takes no fire input and does not
    // reload.
    return fps && fps->isAlive();
}

bool WeaponBehavior::isReloading() const {
    const PlayerSights* s = sights.get();
    // The flag lives on the player's sights, not on the weapon. Without sights this is always
    // false and setReloading does nothing.
    return s && s->reloading;
}

void WeaponBehavior::setReloading(bool reloading) {
    if (PlayerSights* s = sights.get()) s->reloading = reloading;
}

bool WeaponBehavior::weaponHidden() const {
    const PlayerWalker* walk = walker.get();
    return walk && walk->hideWeapon;
}

void WeaponBehavior::playOnce(const sl::ClipPtr& clip, float volume) {
    if (!clip) return;
    // Uses the source for other sounds and falls back to the fire source. A one-shot leaves the
    // source's assigned clip in place.
    if (sl::AudioSource* source = otherfx ? otherfx.get() : firefx.get()) source->playOneShot(clip, volume);
}

void WeaponBehavior::raiseBulletsUpdate() {
    if (onBulletsUpdate.hasSubscribers()) onBulletsUpdate.raise(bulletsPerClip, bulletsLeft);
}

// ---- the frame update ---------------------------------------------------------------------------------

void WeaponBehavior::onUpdate() {
    const sl::Clock& clock = world().clock();
    const double timeScale = clock.activeTimeScale();
    const double dt = clock.deltaTime();
    const double now = clock.time();
    const bool alive = playerAlive();
    const bool armed = !unarmed;
    const InputControl* input = InputComponent.get();
    const bool fireHeld = input && input->fireHold;

    // What depends on game time moving is done in this block; the pitches after it are set even
    // when time stands still.
    if (timeScale > 0 && dt > 0) {
        // The weapon's own look ray: from the camera along the weapons root's forward axis.
        if (const sl::GameObject* camera = mainCamera.get()) {
            const sl::Transform* parent = transform().parent();
            weaponRayOrigin = camera->transform().position();
            // The parent's axis is used because the weapon's own is also turned by gunAngles,
            // which would swing the aim while those ease.
            weaponRayDirection = parent ? parent->forward() : transform().forward();
            const glm::vec3 aheadPoint = weaponRayOrigin + weaponRayDirection * 20.f;
            weaponLookDirection = glm::normalize(aheadPoint - weaponRayOrigin);
        }
        // A weapon without a clip and without rounds puts itself away.
        if (!doReload && !nonReloadWeapon && ammo < 1)
            if (PlayerWalker* walk = walker.get()) walk->hideWeapon = true;
        // The shot origin.
        if (const sl::GameObject* o = shotOrigin.get()) origin = o->transform().position();
        // An armed gun's angles are set at the end of this update, which throws its world pose away again:
        // its forward axis is worked out without rebuilding that pose.
        else {
            const glm::vec3 ahead = transform().rotationWithoutCaching() * glm::vec3(0, 0, 1);
            origin = transform().position() + ahead * shotOriginDist;
        }
        // Reload decisions, readiness and the dry click.
        if (armed && alive) {
            // True for reloadLastTime seconds after the last bullet of a per-bullet reload went
            // in.
            lastReload = now < reloadLastStartTime + reloadLastTime;
            reloadDecisions(now);
            readiness(now);
            if (!fireHeld) {
                // Letting go of fire arms the dry click again. The click below disarms it, so one
                // press on an empty weapon clicks once instead of every frame.
                cantFireState_ = true;
                waterFireState_ = false;
                if (now - oldTimeChecked > 2.0) {
                    // A sample of the audio clock, renewed at most every 2 seconds while fire is
                    // not held. Fire takes the clock as stopped if it still reads exactly this
                    // value.
                    oldTime = clock.audioTime();
                    oldTimeChecked = now;
                }
            } else if (cantFireState_ && canShoot && bulletsLeft <= 0 && doReload && ammo < 1 && !meleeIfNoAmmo) {
                playOnce(noammoSnd, 1.f);
                shooting = false;
                cantFireState_ = false;
            }
            // A pause ends the string of shots: at a fireRate of 0.1 the count returns to 0 after
            // 0.3 seconds, and the recoil growth starts over with it.
            if (now - shootStartTime > fireRate + 0.2) bulletsJustFired = 0;
            fadeMuzzleFlash(now, static_cast<float>(dt));
        }
        shadeModel(now, static_cast<float>(clock.smoothDeltaTime()));
    }

    // The sounds keep to the time scale, also at 0 (they hold still).
    const float pitchScale = static_cast<float>(timeScale);
    if (sl::AudioSource* other = otherfx.get()) other->pitch = pitchScale;
    const float firePitchNow = firePitch * pitchScale;
    if (sl::AudioSource* fx = firefx.get()) fx->pitch = firePitchNow;
    if (sl::AudioSource* second = autoFireAsource2.get()) second->pitch = firePitchNow;

    if (timeScale <= 0) return;
    // Manual reload and the fire input.
    if (armed && alive) {
        const bool reloadPressed = input && input->reloadPress;
        // A manual reload needs a reserve, a clip that is not full, fire let go and the last
        // shot's interval over. The routine check keeps a second press from restarting a reload
        // already under way.
        if (reloadPressed && !isReloading() && ammo > 0 && doReload && bulletsLeft < bulletsPerClip &&
            now - shootStartTime > fireRate && !fireHeld && !isRoutineRunning("Reload")) {
            sprintReloadState_ = true;
            startRoutine("Reload", Reload());
        }
        // The input comes before runBurst, so a burst begun by a press is already marked when
        // runBurst gets its turn in the same frame.
        fireInput();
        runBurst(now);
        fireModeToggle();
        fireOnReleaseInput(now, static_cast<float>(dt));
        offhandMelee(now);
        if (shooting && now - shootStartTime > 0.2) shooting = false;
    }
    if (armed) sprintPose();
    thirdPersonScale();
    flashlight();
    // A dead player's weapon stops its fire animation, and a throw in hand is dropped.
    if (!alive) {
        if (sl::Animation* anim = WeaponAnimationComponent.get()) {
            if (anim->isPlaying("Fire")) anim->stop("Fire");
            if (fireOnRelease && anim->isPlaying("Pull")) anim->stop("Pull");
        }
        if (WeaponList* list = weaponList.get()) list->offhandThrowActive = false;
    }
    // The weapon's angles ease towards their target.
    if (clock.smoothDeltaTime() > 0 && armed) {
        glm::vec3 target = gunAnglesTarget;
        // The pivot's offset goes into the target and not into the angle itself, so it is eased in
        // like any other change.
        if (const WeaponPivot* pivot = weaponPivot.get()) target.y += pivot->animOffset.y;
        const float step = static_cast<float>(dt);
        for (int i = 0; i < 3; ++i) gunAngles[i] = smoothDampAngle(gunAngles[i], target[i], gunAngleVel[i], 0.14f, step);
        transform().setLocalEulerAngles(gunAngles);
    }
}

// ---- the fire input -------------------------------------------------------------------------------------

void WeaponBehavior::fireInput() {
    // Turns the held state of the fire button into calls of Fire according to the fire mode.
    // semiState_ and burstHold_ remember that a press has been used; letting go clears both.
    const InputControl* input = InputComponent.get();
    const bool fireHeld = input && input->fireHold;
    if (!fireHeld) {
        semiState_ = false;
        burstHold_ = false;
        return;
    }
    if (meleeActive) {
        // Clearing the marks during a blow means that fire still held afterwards counts as a new
        // press.
        semiState_ = false;
        burstHold_ = false;
        return;
    }
    if (fireOnRelease) return;  // a bow or a throw goes when fire is let go
    if (semiAuto) {
        // One shot per press: the press is used up by its first frame, shot or not.
        if (!semiState_) {
            // Fire must be called before semiState_ is set, because its first gate turns a
            // semi-automatic shot away once the mark is on.
            Fire();
            semiState_ = true;
        }
    } else if (burstFire) {
        // A press starts one burst; the burst runs by itself (runBurst), and the next needs a new press.
        if (!burstState_ && !burstHold_) {
            // A press during a running burst is ignored, and burstHold_ keeps a held button from
            // starting another when the burst ends. FireOneShot does the counting from the 0 set
            // here.
            burstState_ = true;
            burstShotsFired_ = 0;
            burstHold_ = true;
        }
    } else {
        Fire();
    }
}

// ---- Fire() and its gates ---------------------------------------------------------------------------------

void WeaponBehavior::Fire() {
    // Called every frame while fire is held on an automatic weapon, so the gates below set the
    // pace. A call that is turned away takes no round; the round is taken in FireOneShot.
    const sl::Clock& clock = world().clock();
    const double now = clock.time();
    const bool meleeAttack = meleeActive;

    // 1. Rounds.
    if (!meleeAttack) {
        // A weapon that reloads fires from its clip, and one that does not fires straight from the
        // reserve.
        if (bulletsLeft <= 0 && doReload) return;
        if (!doReload && ammo <= 0) return;
        if (semiAuto && semiState_) return;
    }
    // 2. A camera move in progress.
    if (const CameraControl* control = cameraControl.get(); control && control->rotating) return;
    // 3. Under water.
    if (const PlayerWalker* walk = walker.get(); walk && walk->holdingBreath && !meleeAttack && !fireableUnderwater) {
        // One click per press: cantFireState_ goes off here and comes back on in onUpdate when
        // fire is let go.
        if (cantFireState_) playOnce(noammoSnd, 1.f);
        cantFireState_ = false;
        waterFireState_ = true;
        return;
    }
    // 4. Reloading.
    if ((doReload || ammo <= 0) && !meleeAttack) {
        if (isMagazine()) {
            if (isReloading()) return;
        } else {
            // A per-bullet reload can be broken off once two loads are in and reloadTime has
            // passed since the latest one. Loading 1 at a time, that takes 2 rounds; a magazine
            // reload has to run its course.
            const bool mayInterrupt = bulletsLeft >= bulletsToReload * 2 && now - reloadEndTime_ > reloadTime;
            if (!mayInterrupt && (isReloading() || bulletsLeft <= 0)) return;
        }
    }
    // 5. Able to shoot, not switching.
    if (!meleeAttack) {
        if (!canShoot) return;
        if (const WeaponList* list = weaponList.get(); list && list->switching) return;
    }
    // 6. Recovered from a sprint, ready after selection.
    if (!meleeAttack && now - recoveryTime <= recoveryTimeAmt) return;
    // This wait holds for offhand blows too, unlike the recovery from a sprint.
    if (now - startTime <= readyTimeAmt) return;
    // 7. The fire clock: the audio clock while it runs, else scaled game time.
    const double audio = clock.audioTime();
    if (audio == oldTime) {
        time = now;
        // The two clocks count from different starts, so the schedule is cleared on changing to
        // game time. audioDisabled makes that happen once; clearing on each call would undo the
        // fire rate.
        if (!audioDisabled) {
            lastFireTime = 0;
            nextFireTime = 0;
            audioDisabled = true;
        }
    } else {
        time = audio;
        audioDisabled = false;
    }
    // 8. The fire rate.
    if (time < lastFireTime + fireRate * 0.8) return;
    // Suppose fireRate and the pause are both 0.1 and the last shot was at 5.00. A call before
    // 5.08 has already been turned away, one at 5.09 keeps the planned 5.10, and one at 5.30
    // starts a new schedule at 5.30.
    if (time > lastFireTime + firingPauseMinimumTime) nextFireTime = time;
    // 9. Slow motion: a full fire interval of game time between shots.
    if (clock.activeTimeScale() < 1 && now - shootStartTime < fireRate) return;
    // 10. The shot goes once the next scheduled time is close enough.
    if (time <= nextFireTime - schedulingTime) return;

    // Kept in a field because onUpdate sets the fire sources' pitch from it every frame, times the
    // time scale.
    firePitch = world().random().range(0.96f, 1.f);
    if (meleeAttack) {
        if (sl::AudioSource* fx = firefx.get(); fx && meleeSnd) fx->playOneShot(meleeSnd, fireVol);
    } else if (clock.activeTimeScale() == 1.0) {
        // Scheduling is used only at exactly normal speed. Otherwise the sound plays at once, with
        // its pitch scaled by the time scale.
        PlayerAltAutoFireSources(nextFireTime);
    } else if (sl::AudioSource* fx = firefx.get(); fx && fireSnd) {
        fx->pitch = firePitch * static_cast<float>(clock.activeTimeScale());
        fx->playOneShot(fireSnd, fireVol);
    }
    silentShots = initialSilentShots_;
    // The planned time is recorded, not the time of the call, so frame timing does not add up as
    // drift: a shot planned for 5.10 but called at 5.09 puts the next at 5.20.
    lastFireTime = nextFireTime;
    nextFireTime += fireRate;
    if (!isMagazine()) {
        bulletsReloaded = 0;
        // A time well in the past, so no wait measured from the broken-off reload holds up later
        // steps.
        reloadStartTime_ = reloadEndTime_ = reloadLastStartTime = -16;
    }
    ++shotCount_;
    // At most one shot routine is pending: a new shot drops one that is still waiting, such as a
    // swing that has not landed.
    stopRoutine("FireOneShot");
    startRoutine("FireOneShot", FireOneShot());
    // A shot aborts a reload.
    stopRoutine("Reload");
    setReloading(false);
    // The source is stopped only if it holds the reload sound, so other clips assigned to it play
    // on.
    if (sl::AudioSource* other = otherfx.get(); other && other->clip && other->clip == reloadSnd) {
        other->stop();
        other->clip = nullptr;
    }
    if (!isMelee()) {  // a blow, of a melee weapon or an offhand attack, has no flash, shell or recoil
        ++bulletsJustFired;
        if (!thirdPerson()) MuzzFlash();
        if (spawnShell) startRoutine("SpawnShell", SpawnShell());
    }
    // Read by the slow-motion gate, the reload conditions and the reset of bulletsJustFired, all
    // of which measure from the latest shot.
    shootStartTime = now;
    shooting = true;
    doReleaseFire_ = false;
}

void WeaponBehavior::PlayerAltAutoFireSources(double playTime) {
    // Alternates between two sources, so that scheduling the next shot does not cut off the tail
    // of the previous one on the same source. If one of them is missing, the other takes every
    // shot.
    sl::AudioSource* first = autoFireAsource1.get();
    sl::AudioSource* second = autoFireAsource2.get();
    if (first) first->clip = fireSnd;
    if (second) second->clip = fireSnd;
    sl::AudioSource* turn = curAutofireAsource ? first : second;
    if (!turn) turn = first ? first : second;
    if (turn && fireSnd) {
        turn->volume = fireVol;
        turn->playScheduled(playTime);
    }
    curAutofireAsource = !curAutofireAsource;
}

// ---- the shot ------------------------------------------------------------------------------------------

sl::Routine WeaponBehavior::FireOneShot() {
    // A blow struck in a sprint begins 0.15 seconds later; the rest of the routine, the
    // onFireOneShot event included, waits with it.
    if (meleeActive && walker && walker->sprintActive) co_await sl::waitSeconds(0.15);
    if (onFireOneShot.hasSubscribers()) onFireOneShot.raise();
    hitCount = 0;
    if (meleeSwingDelay != 0.f || meleeActive) {
        // A blow takes no round and kicks nothing: the swing, then what it meets.
        co_await sl::waitSeconds(meleeSwingBegin());
        // Reached only after the delay that meleeSwingBegin returned, so stopping the routine
        // during the swing cancels the strike.
        meleeStrike();
        co_return;
    }
    if (useWeaponKick)
        if (sl::Animation* anim = WeaponAnimationComponent.get(); anim && anim->exists("Fire")) {
            // Without the rewind, a shot fired while the last animation is still running would not
            // start it from the beginning.
            anim->rewind("Fire");
            anim->play("Fire");
        }
    if (doReload) {
        // Listeners hear of the new clip count at once. The other branch takes from the reserve
        // and raises nothing.
        --bulletsLeft;
        raiseBulletsUpdate();
    } else {
        --ammo;
    }
    if (burstFire) ++burstShotsFired_;
    if (projectilePoolIndex != 0) {
        // A negative count launches nothing and a large one stops at kMaxProjectiles. Each
        // projectile draws its own spread, so the pellets of one shot scatter.
        for (int i = 0; i < std::clamp(projectileCount, 0, kMaxProjectiles); ++i) {
            direction = SprayDirection();
            launchProjectile();
        }
    } else {
        for (int i = 0; i < std::clamp(projectileCount, 0, kMaxProjectiles); ++i) {
            // castShotRay draws its own direction for each ray.
            castShotRay();
            drawTracer();
        }
    }
    // The kick comes after the rays: it turns the camera, and must not change what this shot hits.
    if (useWeaponKick) WeaponKick();
}

void WeaponBehavior::onLateUpdate() {
    const sl::Clock& clock = world().clock();
    if (clock.activeTimeScale() <= 0) return;
    // Runs after the updates, and not at all while time stands still. The kick recovers by the
    // plain frame time, the model's roll by the smoothed one.
    recoverKick(static_cast<float>(clock.deltaTime()));
    rollModel(clock.time(), static_cast<float>(clock.smoothDeltaTime()));
}

glm::vec3 WeaponBehavior::SprayDirection() {
    SpreadInputs in;
    const FPSPlayer* fps = FPSPlayerComponent.get();
    const PlayerWalker* walk = walker.get();
    in.shotSpread = shotSpread;
    in.zoomed = fps && fps->zoomed;
    in.melee = meleeSwingDelay != 0.f;
    in.semiAutoSelected = fireModeSelectable && semiAuto;
    in.crouched = walk && walk->crouched;
    in.useRecoilIncrease = useRecoilIncrease;
    in.bulletsJustFired = bulletsJustFired;
    in.shotsBeforeRecoil = shotsBeforeRecoil;
    in.aimDirRecoilIncrease = aimDirRecoilIncrease;
    // For example, a shotSpread of 2, zoomed in selected semi-automatic and crouching, gives 2 / 5
    // x 0.75 = 0.3. With a growth of 1.2 the ray then strays up to 0.36 to each side per unit
    // forward.
    shotSpreadAmt = spreadAmount(in);
    sl::Random& random = world().random();
    const float r1 = random.value();  // drawn in this order, so a seed repeats a shot exactly
    const float r2 = random.value();
    // Turned from the weapon's space into the world's. The result is not of unit length, so
    // castShotRay normalises it before casting.
    return transform().transformDirection(sprayLocal(recoilGrowth(in), shotSpreadAmt, r1, r2));
}

void WeaponBehavior::castShotRay() {
    direction = SprayDirection();
    const sl::GameObject* camera = mainCamera.get();
    // The ray starts at the camera, not at the muzzle, so the shot goes from where the player
    // looks. The weapon's position stands in when there is no camera.
    const glm::vec3 from = camera ? camera->transform().position() : transform().position();
    const SmoothMouseLook* look = MouseLookComponent.get();
    // With dzAiming the look direction is added to the sprayed one, so the ray runs between the
    // two.
    const glm::vec3 along = glm::normalize(look && look->dzAiming ? weaponLookDirection + direction : direction);

    ShotRay ray;
    ray.origin = from;
    ray.direction = along;
    ray.time = world().clock().time();
    sl::RaycastHit hit;
    if (!sl::Physics::raycast(from, along, hit, range, bulletMask.bits)) {
        reportRay(ray);  // nothing met: nothing to resolve
        return;
    }
    // Whether the ray goes on is decided by what it met, before the hit is resolved (which may re-tag or
    // break the struck object).
    const sl::GameObject* struck = hit.gameObject();
    const bool intoWater = struck && struck->compareTag("Water");
    HitObject(hit, weaponLookDirection + direction, false);
    if (intoWater) {
        // On from the surface, a hair past it so the surface itself is not met again.
        const glm::vec3 down = glm::normalize(direction);
        // The ray below the surface gets the full range again, however far the first one
        // travelled, and the narrower liquidMask.
        sl::RaycastHit below;
        if (sl::Physics::raycast(hit.point + down * 0.001f, down, below, range, liquidMask.bits))
            HitObject(below, weaponLookDirection + direction, true);
    }
}

void WeaponBehavior::reportRay(const ShotRay& ray) {
    // The ray is kept even with no subscriber, so it can still be read afterwards.
    lastShot = ray;
    if (onShotRay.hasSubscribers()) onShotRay.raise(ray);
}

// ---- reload decisions and the Reload routine ---------------------------------------------------------------

void WeaponBehavior::reloadDecisions(double now) {
    if (!doReload || meleeActive) return;
    const PlayerWalker* walk = walker.get();
    const InputControl* input = InputComponent.get();
    const bool fireHeld = input && input->fireHold;
    const bool sprinting = walk && walk->sprintActive;
    const bool sprintReload = walk && walk->sprintReload;
    const bool running = isRoutineRunning("Reload");

    // A sprint, a hidden weapon, or fire held late in a per-bullet reload stop a running reload.
    if (running) {
        reloadCancel(now);
        // A reload that goes on needs no further decision. One that was just cancelled falls
        // through, but running still holds the earlier state, so no new reload starts before the
        // next frame.
        if (!isRoutineRunning("Reload")) return;
    }
    // walk is certain to be set where it is used last, since sprinting is true only with a walker.
    // A sprint on the spot, or with fire held, does not hold a reload back.
    const bool sprintBlocks = sprinting && !sprintReload && !fireHeld && !(walk && walk->cancelSprint) && walk->moving;
    const WeaponList* list = weaponList.get();
    const sl::Clock& clock = world().clock();
    // The automatic reload is for an empty clip with something in reserve. It waits out the last
    // shot's interval and the readiness time, so the fire and ready animations are not cut short.
    if (!sprintBlocks && !weaponHidden() && bulletsLeft <= 0 && bulletsPerClip > 0 && now - shootStartTime > fireRate &&
        (canShoot || sprintReload) && ammo > 0 && !isReloading() && !(list && list->switching) &&
        now - startTime > readyTimeAmt && !running && clock.timeSinceLevelLoad() > 2) {
        startRoutine("Reload", Reload());
        if (sl::Animation* anim = WeaponAnimationComponent.get()) {
            if (isMagazine() && anim->exists("Reload")) anim->setSpeed("Reload", reloadAnimSpeed);
            if (anim->exists("Ready")) anim->setSpeed("Ready", readyAnimSpeed);
        }
    }
}

// One routine serves both kinds of weapon. A magazine waits once and fills; a per-bullet weapon
// loads one portion and starts the routine again, until a cycle finds the clip full or the reserve
// empty and ends the chain. Each exit clears the reloading flag, except the first, which leaves it
// untouched.
sl::Routine WeaponBehavior::Reload() {
    const sl::Clock& clock = world().clock();
    // 1. Nothing to do during a melee attack, with the weapon away, or in the level's first 2 seconds.
    if (meleeActive || weaponHidden() || clock.timeSinceLevelLoad() <= 2) co_return;
    // 2. A sprint with real movement, or an empty reserve, ends it with the clip as it is.
    const PlayerWalker* walk = walker.get();
    // A sprint counts only with the movement input beyond 0.75 on an axis.
    const bool sprintStops = walk && walk->sprintActive && !walk->cancelSprint && !walk->sprintReload &&
                             (std::fabs(walk->inputX) > 0.75f || std::fabs(walk->inputY) > 0.75f);
    if (sprintStops || ammo <= 0) {
        setReloading(false);
        bulletsReloaded = 0;
        raiseBulletsUpdate();
        co_return;
    }
    // 3. The view leaves the scope; a magazine plays its reload.
    if (FPSPlayer* fps = FPSPlayerComponent.get()) fps->zoomed = false;
    const bool magazine = isMagazine();
    if (magazine) {
        if (sl::AudioSource* other = otherfx.get(); other && reloadSnd) {
            other->clip = reloadSnd;
            other->volume = 1.f;
            other->play();
        }
        if (sl::Animation* camAnim = CameraAnimationComponent.get()) {
            // The pistol test comes first and overrides the number. Otherwise weapon 6 gets the
            // second clip and weapon 8 the third.
            const char* clip = PistolSprintAnim                       ? "CameraReloadPistol"
                               : (weaponNumber >= 5 && weaponNumber <= 7) ? "CameraReloadAK47"
                                                                          : "CameraReloadMP5";
            if (camAnim->exists(clip)) {
                camAnim->setSpeed(clip, 1.f);
                camAnim->rewind(clip);
                camAnim->crossFade(clip, 0.35f);
            }
        }
        if (sl::Animation* anim = WeaponAnimationComponent.get(); anim && anim->exists("Reload")) {
            anim->setSpeed("Reload", reloadAnimSpeed);
            anim->rewind("Reload");
            anim->crossFade("Reload", 0.35f);
        }
    }
    // 4. The timed part.
    setReloading(true);
    reloadStartTime_ = clock.time();
    // A reload ends the burst in progress, so its remaining shots do not follow once the clip is
    // filled.
    burstState_ = false;
    burstHold_ = false;
    // The first cycle of a per-bullet reload has loaded nothing yet and goes straight on without
    // the wait; later cycles wait reloadTime before their portion.
    if (magazine || bulletsReloaded > 0) {
        if (onReloadingWeapon.hasSubscribers()) onReloadingWeapon.raise(true);
        co_await sl::waitSeconds(reloadTime);
        if (onReloadingWeapon.hasSubscribers()) onReloadingWeapon.raise(false);
    }
    // 5. A magazine fills from the reserve.
    bulletsNeeded_ = bulletsPerClip - bulletsLeft;
    if (magazine) {
        setReloading(false);
        // Rounds only move between reserve and clip. With 10 of 30 in the clip, 20 are needed: a
        // reserve of 15 gives 25 and 0, a reserve of 50 gives 30 and 30.
        if (ammo < bulletsNeeded_) {
            bulletsLeft += ammo;
            ammo = 0;
        } else {
            bulletsLeft = bulletsPerClip;
            ammo -= bulletsNeeded_;
        }
        raiseBulletsUpdate();
        co_return;
    }
    // 6. A per-bullet cycle.
    if (bulletsNeeded_ <= 0) {  // the clip was already full: the reload is over
        setReloading(false);
        bulletsReloaded = 0;
        co_return;
    }
    // The last portion shrinks to the free space: with 7 of 8 loaded and 2 per cycle, only 1 goes
    // in.
    const int load = std::min(bulletsNeeded_, bulletsToReload);
    if (load <= 0 || ammo <= 0) {
        // Nothing to load this cycle (no reserve, or a cycle that loads no bullets): restarting would
        // come back here for ever, so the reload ends.
        setReloading(false);
        bulletsReloaded = 0;
        raiseBulletsUpdate();
        co_return;
    }
    if (ammo < load) {
        bulletsLeft += ammo;
        ammo = 0;
    } else {
        bulletsLeft += load;
        ammo -= load;
        bulletsReloaded += bulletsToReload;
    }
    // Worked out after the rounds have moved; it picks the sound, the animation speed and whether
    // the reload counts as finished.
    const bool moreToLoad = bulletsLeft < bulletsPerClip && ammo > 0;
    sl::ClipPtr clip = moreToLoad ? reloadSnd : reloadLastSnd;
    if (!moreToLoad) {
        reloadLastStartTime = clock.time();
        // The flag goes off with the last round, although one more cycle follows, so the reload
        // itself no longer keeps Fire from shooting.
        setReloading(false);
    }
    if (sl::AudioSource* other = otherfx.get(); other && clip) {
        other->pitch = world().random().range(0.95f, 1.f) * static_cast<float>(clock.activeTimeScale());
        other->playOneShot(clip, 1.f);
    }
    if (sl::Animation* anim = WeaponAnimationComponent.get(); anim && anim->exists("Reload")) {
        anim->setSpeed("Reload", moreToLoad ? shellRldAnimSpeed : 1.f);
        anim->rewind("Reload");
        anim->crossFade("Reload", 0.35f);
    }
    if (sl::Animation* camAnim = CameraAnimationComponent.get(); camAnim && camAnim->exists("CameraReloadSingle")) {
        camAnim->rewind("CameraReloadSingle");
        camAnim->crossFade("CameraReloadSingle", 0.35f);
    }
    // Fire measures from here whether a per-bullet reload may be broken off.
    reloadEndTime_ = clock.time();
    // The next bullet (or, after the last one, the cycle that finds the clip full and ends).
    startRoutine("Reload", Reload());
    // 7. The clip as it is now.
    raiseBulletsUpdate();
}
