// The firing cycle of a weapon of the player rig (each rifle object has one): turns the fire and reload
// inputs into shots, counts the bullets in the clip (bulletsLeft) and in reserve (ammo), runs the reload,
// raises the weapon's static events, and resolves what each ray of a shot strikes.
//
// Index of weapon_behavior.cpp: type and fields; binding (start, InitializeWeapon); the frame update;
// the fire input; Fire() and its gates; the shot routine FireOneShot and the ray; reload decisions and
// the Reload routine; sounds. hit_object.cpp holds the shot's resolution (HitObject), spray_direction.h
// the spread arithmetic.
//
// A shot, in short: Fire() passes its gates (clip, camera, water, reload, readiness, the fire clock), then
// schedules the fire sound on the audio clock at nextFireTime (at time scale 1; otherwise it plays at
// once), and starts "FireOneShot", which raises onFireOneShot, takes a bullet (onBulletsUpdate) and casts
// each ray from the camera along its spread direction. A ray that meets nothing is only reported
// (onShotRay). A ray that meets something is resolved by HitObject; a "Water" surface sends a second ray on
// from the hit point below it (without layer 18), resolved too but without impact effects.
// The fire clock is the audio clock when it runs (so automatic fire is scheduled sample-accurately
// schedulingTime ahead) and scaled game time when it does not. Nothing fires at time scale 0, while the
// component is disabled, while the player restarts or when the player is dead.
//
// HitObject(hit, directionArg, isSecondCast), by the struck collider's layer:
//   any hit with a gravity body: a push of directionArg * force / (fixed step * 100) at the hit point;
//   0  scenery and props: a tyre is burst (nothing else); otherwise the first of falling fruit,
//      breakable, explosive, mine takes the damage, and OnFirstShotMissed is raised either way;
//   1  a breakable takes the damage;
//   13 armed NPCs: their CharacterDamage takes it; a body part (LocationDamageModified) first offers
//      bullet time, then (declined) takes it with the head or body sound and turns "Flesh";
//   15 scripted characters: bullet time is offered (not for one blown up), then (declined) the head or
//      body sound, the damage to the MissionCharacterDamage in the parents, and the collider turns "Flesh";
//   23 as 13 without bullet time; 24 drones: stopped, then bullet time offered, else damaged at once;
//   30 as 15 without bullet time; any other layer: OnFirstShotMissed.
//   Every damaging hit calls FPSPlayer.UpdateHitTime. Once bullet time was granted (isBulletTime) the
//   weapon damages nothing more on layers 13, 15, 23 and 24 and asks no more.
//   Then, except for the ray below water: on "Flesh" or "Head" blood 0.2 m in front of the hit (the first
//   three flesh hits of a shot only), anything else an impact burst and, unless a trigger, a bullet mark.
// Missing parts are skipped: no tyre or prop on a layer-0 object, no damage component on a character
// collider, no character behaviour on a layer-15 character (then no bullet time), no impact effects.
//
// Reloads: a magazine weapon (bulletsToReload == bulletsPerClip) reloads the whole clip in one cycle of
// reloadTime seconds, bracketed by onReloadingWeapon(true/false); a per-bullet weapon loads
// bulletsToReload bullets per cycle, the first without a wait. A clip that runs empty reloads by itself
// once fireRate seconds passed since the last shot; a full clip ignores the reload input; a reserve
// smaller than the gap fills the clip partly. A cycle that has nothing to load ends the reload.
// Depends on: kit (RigWeapon, FPSPlayer and the rig parts, impact effects, props), characters (damage
// components), engine/audio, engine/physics, engine/motion, game/sound_manager.h, kit/shot_targets.h.
//
// Document fields: those named in the SL_DEFINE_COMPONENT block of weapon_behavior.cpp (ammunition, damage,
// range, fire rate, fire mode, spread, masks, reload times, the model and its animation, the sounds by
// clip name, the impact effects); the rest is state. The rifles' values live in assets/prefabs/player_rig.json.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "kit/rig_weapon.h"
#include "weapon/layer_set.h"

namespace sl {
class ModelRenderer;
class Animation;
class AudioSource;
class Light;
class MeshRenderer;
class ModelRenderer;
class ParticleSystem;
template <class T>
class TypeBuilder;
}  // namespace sl
class CameraControl;
class FPSPlayer;
class ImpactEffects;  // the kit's impact effects (particles, marks), added with the shot's resolution
class InputControl;
class PlayerSights;
class PlayerWalker;
class MissionCharacterDamage;
class ObjectPool;
class SmoothMouseLook;
class WeaponList;
class WeaponPivot;

// One ray of a shot and what it met.
struct ShotRay {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};  // unit length
    bool hit = false;
    bool secondCast = false;  // the ray that goes on below a water surface
    sl::RaycastHit hitInfo;   // valid when hit
    sl::ObjectRef object;     // the struck collider's object
    int layer = 0;
    double time = 0;          // scaled game time of the shot
};

class WeaponBehavior : public RigWeapon {
    SL_COMPONENT(WeaponBehavior, RigWeapon)
public:
    using BulletTimeDelegate =
        sl::Delegate<bool(ImpactEffects* weaponEffectsComponent, WeaponBehavior* weaponBehaviour,
                          const sl::RaycastHit& hit, sl::GameObject* projectile, float damageAmt,
                          glm::vec3 directionArg, glm::vec3 playerPos, sl::Transform* myTransform, bool isPlayer,
                          bool isExplosion)>;

    // --- static events ---------------------------------------------------------------------------------
    static inline sl::Event<int, int> onBulletsUpdate;  // (bulletsPerClip, bulletsLeft)
    static inline sl::Event<bool> onReloadingWeapon;    // true when a timed reload cycle begins, false after
    static inline sl::Event<> onFireOneShot;            // once per shot, as its routine begins
    static inline sl::Event<> OnFirstShotMissed;        // raised by the shot resolution on a wasted shot
    static inline BulletTimeDelegate BulletTimeEffect;  // asked by the shot resolution
    static inline sl::Event<const ShotRay&> onShotRay;  // every ray cast, hit or not

    // --- bindings ------------------------------------------------------------------------------------
    sl::ObjectRef bulletSlowMotion;  // the bullet-time projectile object (inactive in the scene)
    sl::ObjectRef playerObj, weaponObj;  // taken from the main camera's camera control
    sl::ObjectRef mainCamera;
    sl::Ref<PlayerWalker> walker;
    sl::Ref<WeaponList> weaponList;
    sl::Ref<PlayerSights> sights;
    sl::Ref<FPSPlayer> FPSPlayerComponent;
    sl::Ref<InputControl> InputComponent;
    sl::Ref<SmoothMouseLook> MouseLookComponent;
    sl::Ref<CameraControl> cameraControl;
    sl::Ref<WeaponPivot> weaponPivot;
    sl::Ref<ImpactEffects> WeaponEffectsComponent;  // the rig's impact effects; the scene's one when unset
    sl::ObjectRef weaponMesh;  // the visible model, below the weapon (hidden with it)
    sl::Ref<sl::Animation> WeaponAnimationComponent;  // "Fire", "Ready", "Reload" (optional)
    sl::Ref<sl::Animation> CameraAnimationComponent;  // "CameraReloadMP5", ... (optional)

    // --- ammunition and damage -----------------------------------------------------------------------
    int ammo = 150;            // reserve outside the clip, 0..maxAmmo
    int bulletsLeft = 0;       // in the clip, 0..bulletsPerClip
    int bulletsPerClip = 30;
    int bulletsToReload = 50;  // per reload cycle; == bulletsPerClip: a magazine
    int maxAmmo = 999;
    int damage = 10;
    float offhandMeleeDamage = 100.f;  // the damage of a blow (an offhand melee attack)
    int force = 200;
    float range = 100.f;
    float fireRate = 0.097f;
    int projectileCount = 1;  // rays per shot, at most kMaxProjectiles (a document's 1e6 would stall each shot)
    static constexpr int kMaxProjectiles = 64;
    int projectilePoolIndex = 0;  // 0: hit-scan

    // --- fire modes and handling -----------------------------------------------------------------------
    bool fireModeSelectable = false;
    bool semiAuto = false;
    bool burstFire = false;
    int burstShots = 3;
    int silentShots = 0;
    bool fireableUnderwater = true;
    bool unarmed = false;
    bool doReload = true;
    bool nonReloadWeapon = false;
    bool useWeaponKick = true;
    bool PistolSprintAnim = false;
    float meleeSwingDelay = 0.f;  // not 0: a melee weapon
    bool meleeActive = false;     // an offhand melee attack runs
    bool meleeIfNoAmmo = false;
    double shootStartTime = -16;  // time of the last shot

    // --- shot geometry -------------------------------------------------------------------------------
    LayerSet bulletMask;
    LayerSet liquidMask;  // bulletMask without layer 18, for the ray below water
    glm::vec3 gunAnglesTarget{0.f};
    glm::vec3 gunAngles{0.f};
    glm::vec3 gunAngleVel{0.f};
    float shotSpread = 0.f;
    float shotSpreadAmt = 0.f;
    bool useRecoilIncrease = false;
    int shotsBeforeRecoil = 4;
    float aimDirRecoilIncrease = 2.f;
    int bulletsJustFired = 0;
    sl::ObjectRef shotOrigin;
    float shotOriginDist = 0.5f;
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};
    glm::vec3 weaponRayOrigin{0.f}, weaponRayDirection{0.f, 0.f, 1.f};
    glm::vec3 weaponLookDirection{0.f, 0.f, 1.f};

    // --- readiness and reload --------------------------------------------------------------------------
    bool canShoot = true;
    bool shooting = false;
    bool sprintAnimState = false;
    double recoveryTime = 0;
    int bulletsReloaded = 0;
    float reloadTime = 1.75f;
    float reloadAnimSpeed = 1.15f;
    float shellRldAnimSpeed = 0.7f;
    float readyAnimSpeed = 1.f;
    float readyTime = 0.6f;
    float reloadLastTime = 1.2f;
    double readyTimeAmt = 0.6;
    double recoveryTimeAmt = 0.4;
    double startTime = 0;
    double reloadLastStartTime = -16;
    bool lastReload = false;

    // --- sound ---------------------------------------------------------------------------------------
    sl::ClipPtr fireSnd, meleeSnd, reloadSnd, reloadLastSnd, noammoSnd, readySnd;
    float fireVol = 0.9f;
    sl::Ref<sl::AudioSource> firefx, otherfx, autoFireAsource1, autoFireAsource2;
    double nextFireTime = 0;
    double schedulingTime = 0.1;
    double lastFireTime = 0;
    double firingPauseMinimumTime = 0.05;
    bool curAutofireAsource = true;
    float firePitch = 1.f;
    double time = 0;
    double oldTime = 0;
    double oldTimeChecked = 0;
    bool audioDisabled = false;

    // The shot's resolution: whether bullet time took over a hit (never cleared: the level ends after it),
    // the damage of the hit being resolved, and the flesh hits of the current shot.
    bool isBulletTime = false;
    float damageAmt = 0.f;
    int hitCount = 0;

    // --- feedback (weapon_feedback.cpp): kick, muzzle flash and light, smoke, shells, tracers, shading,
    // roll. None of it changes what a shot hits; its random draws come from the weapon's own generator, so
    // the look of a shot never changes the spread of the next one.
    sl::ObjectRef muzzleFlash;            // the flash's shape; its renderer's tint alpha is the flash
    float muzzleFlashReduction = 3.5f;    // alpha lost per second (set at start and by the fire mode)
    glm::vec4 muzzleFlashColor{1.f, 1.f, 1.f, 0.f};
    sl::ObjectRef muzzleLightObj;
    float muzzleLightDelay = 0.1f;
    float muzzleLightReduction = 100.f;
    sl::Ref<sl::MeshRenderer> muzzleRendererComponent;
    sl::Ref<sl::Light> muzzleLightComponent;
    sl::Ref<sl::ParticleSystem> muzzleSmokeComponent;
    glm::vec4 underwaterFlashColor{0.6f, 0.75f, 0.9f, 1.f};

    bool useBarrelSmoke = true;
    int barrelSmokeShots = 0;  // shots in a string before the barrel smokes
    float smokeForward = 0.15f;
    sl::Ref<sl::ParticleSystem> barrelSmokeParticles;
    glm::vec3 barrelSmokeOffset{0.f};
    bool emitBarrelSmoke = false;
    double barrelSmokeTime = 0;
    float barrelSmokeDuration = 0.35f;
    bool barrelSmokeActive = false;

    bool useMuzzleSmoke = true;
    sl::Ref<sl::ParticleSystem> muzzleSmokeParticles;
    glm::vec3 muzzleSmokeOffset{0.f};
    glm::vec4 muzzleSmokeColor{1.f};
    float muzzleSmokeAlpha = 0.25f;

    bool useTracers = true;
    glm::vec3 tracerOffset{0.f};
    float tracerDist = 0.f, tracerSwimDist = 0.f, tracerDistTp = 0.f;

    bool shadeWeapon = false;
    bool manualShadingMode = false;
    bool shaded = false;
    sl::Ref<sl::Light> sunLightObj;  // the scene's sun, found at start
    glm::vec3 litPos{0.f};
    bool ignoreMeshShading = false;
    std::vector<sl::Ref<sl::MeshRenderer>> meshRenderers;  // the model's, collected at start when empty
    std::vector<sl::Ref<sl::ModelRenderer>> modelRenderers;  // the rifle's loaded models, shaded alike
    float updateInterval = 0.25f;
    double lastUpdate = -16;
    glm::vec4 shadeColor{0.45f, 0.45f, 0.48f, 1.f};
    glm::vec4 smoothedColor{1.f};

    glm::quat kickRotation{1.f, 0.f, 0.f, 0.f};
    float kickUp = 7.f, kickSide = 2.f, kickRoll = 15.f;
    float kickUpAmt = 0.f, kickSideAmt = 0.f, kickRollAmt = 20.f;
    float kickBackAmtUnzoom = -0.025f, kickBackAmtZoom = -0.0175f;
    float kickRecoverySpeed = 10.f;  // how fast the camera settles back after a kick (per second)
    bool useViewClimb = false;
    float viewClimbUp = 1.f, viewClimbSide = 1.f, viewClimbRight = 0.75f;
    float viewKickIncrease = 1.75f;
    float randZkick = 0.f;  // the roll of the last kick (the gun sway reads it while shooting)

    bool spawnShell = false;
    int shellRBPoolIndex = 0;
    sl::ObjectRef shell;  // the shell's template (an inactive object with a rigid body)
    sl::ObjectRef shellEjectPosition, shellEjectPositionZoom;
    glm::vec3 shellScale{1.f};
    float shellEjectDelay = 0.f;
    float shellForce = 0.2f, shellUp = 0.75f, shellSide = 1.f, shellForward = 0.1f;
    float shellRotateUp = 0.25f, shellRotateSide = 0.25f;
    float shellDuration = 5.f;

    bool doWeaponRoll = true;
    float rollRot = 0.f, rollNeutralAngle = 0.f, rollVel = 0.f, rollBobAmt = 0.f, initialRollAngle = 0.f;
    float rollSmoothSpeed = 0.15f, rollSmoothSpeedAmt = 0.15f, rollSwayAmt = 30.f;
    float zoomRollBob = 6.f, walkRollBob = 1.5f, sprintRollBob = 3.5f, strafeRoll = 0.5f, strafeSmoothed = 0.f;
    float weapRollAmt = 1.f, blockRoll = 30.f, backstabRoll = 30.f;

    // --- handling options (weapon_handling.cpp): readiness and the sprint pose, burst fire and the
    // fire-mode toggle, the reload cancel, fire on release, the offhand melee attack, projectiles, the
    // flashlight and the third-person view. With none switched on the weapon is ready whenever the player
    // does not sprint, and fires and reloads as the cycle above describes.
    bool burstAndAuto = false;  // the fire-mode toggle goes semi, burst, automatic
    float projSpawnForward = 0.5f;
    sl::ObjectRef projectile;  // the projectile's template (an inactive object with a rigid body)
    float projectileForce = 0.f;
    bool pullProjectileForce = false;
    float minimumProjForce = 1.5f;
    float projectileForceAmt = 0.f;
    float projRotUp = 0.f, projRotSide = 0.f;
    bool fireOnRelease = false;
    bool fireOnReleaseState = false;
    float pullTime = 0.5f, releaseTime = 0.5f, maxHoldTime = 3.f;
    double pullTimer = 0.5, releaseTimer = 0.5;
    float fireHoldTimer = 0.f, fireHoldMult = 0.f;
    bool pullAnimState = false, releaseAnimState = false;
    float fuseTime = 2.f;
    float PullAnimSpeed = 1.f;
    sl::ClipPtr pullSnd;
    bool offhandMeleeAttack = false;
    float meleeAttackTime = 0.3f, offhandMeleeDelay = 0.15f, offhandMeleeRange = 1.5f;
    bool allowDownwardMelee = true;
    double lastMeleeTime = -16;
    float meleeAnimSpeed = 1.f;
    bool useLight = false;
    sl::ObjectRef lightBaseObj;
    bool flipLightFacing = false;
    bool useZoomSwitch = false;
    bool lightOn = false;
    sl::ObjectRef spot;  // the flashlight's light
    bool sprintState = false;
    bool hideAnimState = false;
    glm::vec3 recordedModelScale{1.f};
    int projectilesFired = 0;  // projectiles launched so far (tests, the developer overlay)
    int meleeHits = 0;         // blows that struck something

    // Clears the fire-on-release state (the weapon list calls it when it puts the weapon away).
    void CancelWeaponPull();
    // The walker's reload check: starts a reload when one is due; true when it did.
    bool CheckForReload();
    // Where a running burst stands (for tests and the HUD).
    bool burstRunning() const { return burstState_; }
    int burstShotsFired() const { return burstShotsFired_; }

    void WeaponKick();
    void MuzzFlash();
    sl::Routine SpawnShell();
    sl::Routine BarrelSmoke();
    // The flash's fade per second for this weapon's fire mode: multi-ray 2, semi-automatic 3.5, else 6.5.
    float flashFadeRate() const;
    static void describeFeedback(sl::TypeBuilder<WeaponBehavior>& t);
    static void describeHandling(sl::TypeBuilder<WeaponBehavior>& t);

    // What the last ray of the last shot met.
    ShotRay lastShot;
    int shotCount() const { return shotCount_; }

    // --- operations ------------------------------------------------------------------------------------
    void InitializeWeapon() override;
    // One attempt to shoot now.
    void Fire();
    sl::Routine FireOneShot();
    sl::Routine Reload();
    void PlayerAltAutoFireSources(double playTime);
    // The direction of one ray of the shot (not normalised).
    glm::vec3 SprayDirection();
    // Resolves what one ray struck (see above); reports the ray first.
    void HitObject(const sl::RaycastHit& hit, glm::vec3 directionArg, bool isSecondCast);

    bool isMelee() const override { return meleeSwingDelay != 0.f || meleeActive; }
    bool firedWithinInterval(double now) const override { return now - shootStartTime < fireRate; }

    // Finds the rig's parts (camera, player, walker, sights, weapon list, input, look, pivot, sounds).
    // Safe to call again; the selection and the zoom extension call it before the weapon has started.
    void bindRig();
    bool isMagazine() const { return bulletsToReload == bulletsPerClip; }
    bool isReloading() const;
    bool playerAlive() const;

protected:
    void onEnabled() override;
    void onStarted() override;
    void onUpdate() override;
    void onLateUpdate() override;

private:
    void fireInput();
    // Handling options in the frame and the shot (weapon_handling.cpp).
    void readiness(double now);
    void sprintPose();
    void thirdPersonScale();
    void runBurst(double now);
    void fireModeToggle();
    void reloadCancel(double now);
    void fireOnReleaseInput(double now, float dt);
    void offhandMelee(double now);
    void flashlight();
    // The swing's clips; returns how long the blow takes to land. Then the strike's sphere cast.
    float meleeSwingBegin();
    void meleeStrike();
    void launchProjectile();
    float sprintPoseProgress() const;
    // Feedback in the frame (weapon_feedback.cpp).
    void bindFeedback();
    void prepareShellPool();
    void fadeMuzzleFlash(double now, float dt);
    void shadeModel(double now, float smoothDt);
    void rollModel(double now, float smoothDt);
    void recoverKick(float dt);
    void drawTracer();
    bool thirdPerson() const;
    glm::vec3 smokePoint(const glm::vec3& offset, bool sideOffsets) const;
    void reloadDecisions(double now);
    void castShotRay();
    void reportRay(const ShotRay& ray);
    // The parts of HitObject (hit_object.cpp).
    void pushStruckBody(const sl::RaycastHit& hit, glm::vec3 directionArg);
    void resolveByLayer(const sl::RaycastHit& hit, glm::vec3 directionArg);
    void resolveScenery(sl::GameObject& struck);
    void resolveArmedNpc(const sl::RaycastHit& hit, glm::vec3 directionArg, bool mayAskBulletTime);
    void resolveScriptedCharacter(const sl::RaycastHit& hit, glm::vec3 directionArg, bool mayAskBulletTime);
    void resolveDrone(const sl::RaycastHit& hit, glm::vec3 directionArg);
    void damageScriptedCharacter(MissionCharacterDamage& character, const sl::RaycastHit& hit, glm::vec3 directionArg);
    bool askBulletTime(const sl::RaycastHit& hit, glm::vec3 directionArg);
    void showImpact(const sl::RaycastHit& hit);
    void landedHit();
    void raiseShotMissed();
    glm::vec3 cameraPosition() const;
    void raiseBulletsUpdate();
    bool weaponHidden() const;
    void playOnce(const sl::ClipPtr& clip, float volume);
    void setReloading(bool reloading);

    sl::Ref<ObjectPool> shellPool_;  // the shells, made at the weapon's start and reused
    bool semiState_ = false;
    bool burstState_ = false;
    int burstShotsFired_ = 0;
    bool burstHold_ = false;
    int initialSilentShots_ = 0;
    bool waterFireState_ = false;
    bool cantFireState_ = true;
    bool doReleaseFire_ = false;
    bool sprintReloadState_ = false;
    bool wasReady_ = false;
    int bulletsNeeded_ = 0;
    double reloadStartTime_ = -16;
    double reloadEndTime_ = -16;
    int shotCount_ = 0;
    bool bound_ = false;
    sl::Random feedbackRandom_;
    bool kickActive_ = false;
    bool fireModeState_ = false;
    bool meleeBlendState_ = false;
    bool wasThirdPerson_ = false;
    bool pullStarted_ = false;
    bool meleeLeft_ = false;
    glm::quat kickRest_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 modelRestPosition_{0.f};
};
