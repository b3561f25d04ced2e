// The feel of each shot of a WeaponBehavior: the recoil kick of the camera, the muzzle flash with its light
// and smoke, the barrel smoke after a string of shots, the ejected shell, the tracer, the shading of the
// model in the shade, and the roll of the model. None of it changes what a shot hits:
//   - the kick turns the camera after the shot's rays were cast, and the camera settles back to its rest
//     pose at kickRecoverySpeed (the look drives the rig above it, not the camera itself), so the next
//     shot aims where the player aims;
//   - every random draw of the feedback comes from the weapon's own generator, never the world's one that
//     spreads the shots.
// The flash is a shape whose renderer's tint alpha fades at muzzleFlashReduction per second; the light
// (a point light) holds 8 for muzzleLightDelay and then fades at muzzleLightReduction per second.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/model/model_renderer.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render_model/light.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/particle_system.h"
#include "engine/render_model/render_field_traits.h"
#include "kit/camera_control.h"
#include "kit/fps_player.h"
#include "kit/impact_effects.h"
#include "kit/object_pool.h"
#include "kit/player_sights.h"
#include "kit/player_walker.h"
#include "kit/weapon_list.h"
#include "weapon/damped_angle.h"
#include "weapon/input_control.h"
#include "weapon/smooth_mouse_look.h"
#include "weapon/weapon_behavior.h"

void WeaponBehavior::describeFeedback(sl::TypeBuilder<WeaponBehavior>& t) {
    t.field("muzzleFlash", &WeaponBehavior::muzzleFlash);
    t.field("muzzleLightObj", &WeaponBehavior::muzzleLightObj);
    t.field("muzzleLightDelay", &WeaponBehavior::muzzleLightDelay);
    t.field("muzzleLightReduction", &WeaponBehavior::muzzleLightReduction);
    t.field("underwaterFlashColor", &WeaponBehavior::underwaterFlashColor);
    t.field("useBarrelSmoke", &WeaponBehavior::useBarrelSmoke);
    t.field("barrelSmokeShots", &WeaponBehavior::barrelSmokeShots);
    t.field("smokeForward", &WeaponBehavior::smokeForward);
    t.field("barrelSmokeParticles", &WeaponBehavior::barrelSmokeParticles);
    t.field("barrelSmokeOffset", &WeaponBehavior::barrelSmokeOffset);
    t.field("barrelSmokeDuration", &WeaponBehavior::barrelSmokeDuration);
    t.field("useMuzzleSmoke", &WeaponBehavior::useMuzzleSmoke);
    t.field("muzzleSmokeParticles", &WeaponBehavior::muzzleSmokeParticles);
    t.field("muzzleSmokeOffset", &WeaponBehavior::muzzleSmokeOffset);
    t.field("muzzleSmokeAlpha", &WeaponBehavior::muzzleSmokeAlpha);
    t.field("useTracers", &WeaponBehavior::useTracers);
    t.field("tracerOffset", &WeaponBehavior::tracerOffset);
    t.field("tracerDist", &WeaponBehavior::tracerDist);
    t.field("tracerSwimDist", &WeaponBehavior::tracerSwimDist);
    t.field("tracerDistTp", &WeaponBehavior::tracerDistTp);
    t.field("shadeWeapon", &WeaponBehavior::shadeWeapon);
    t.field("manualShadingMode", &WeaponBehavior::manualShadingMode);
    t.field("shaded", &WeaponBehavior::shaded);
    t.field("ignoreMeshShading", &WeaponBehavior::ignoreMeshShading);
    t.field("meshRenderers", &WeaponBehavior::meshRenderers);
    t.field("kickUp", &WeaponBehavior::kickUp);
    t.field("kickSide", &WeaponBehavior::kickSide);
    t.field("kickRoll", &WeaponBehavior::kickRoll);
    t.field("kickRecoverySpeed", &WeaponBehavior::kickRecoverySpeed);
    t.field("useViewClimb", &WeaponBehavior::useViewClimb);
    t.field("viewClimbUp", &WeaponBehavior::viewClimbUp);
    t.field("viewClimbSide", &WeaponBehavior::viewClimbSide);
    t.field("viewClimbRight", &WeaponBehavior::viewClimbRight);
    t.field("viewKickIncrease", &WeaponBehavior::viewKickIncrease);
    t.field("spawnShell", &WeaponBehavior::spawnShell);
    t.field("shellRBPoolIndex", &WeaponBehavior::shellRBPoolIndex);
    t.field("shell", &WeaponBehavior::shell);
    t.field("shellEjectPosition", &WeaponBehavior::shellEjectPosition);
    t.field("shellEjectPositionZoom", &WeaponBehavior::shellEjectPositionZoom);
    t.field("shellScale", &WeaponBehavior::shellScale);
    t.field("shellEjectDelay", &WeaponBehavior::shellEjectDelay);
    t.field("shellForce", &WeaponBehavior::shellForce);
    t.field("shellUp", &WeaponBehavior::shellUp);
    t.field("shellSide", &WeaponBehavior::shellSide);
    t.field("shellForward", &WeaponBehavior::shellForward);
    t.field("shellRotateUp", &WeaponBehavior::shellRotateUp);
    t.field("shellRotateSide", &WeaponBehavior::shellRotateSide);
    t.field("shellDuration", &WeaponBehavior::shellDuration);
    t.field("doWeaponRoll", &WeaponBehavior::doWeaponRoll);
    t.field("rollSmoothSpeed", &WeaponBehavior::rollSmoothSpeed);
    t.field("rollSwayAmt", &WeaponBehavior::rollSwayAmt);
    t.field("zoomRollBob", &WeaponBehavior::zoomRollBob);
    t.field("walkRollBob", &WeaponBehavior::walkRollBob);
    t.field("sprintRollBob", &WeaponBehavior::sprintRollBob);
    t.field("strafeRoll", &WeaponBehavior::strafeRoll);
    t.field("blockRoll", &WeaponBehavior::blockRoll);
    t.field("backstabRoll", &WeaponBehavior::backstabRoll);
}

namespace {
constexpr float kMuzzleLightIntensity = 8.f;
constexpr double kBarrelSmokeWait = 0.45;  // the smoke rises once the shot's flash has gone
}  // namespace

float WeaponBehavior::flashFadeRate() const {
    if (projectileCount > 1) return 2.f;
    return semiAuto ? 3.5f : 6.5f;
}

bool WeaponBehavior::thirdPerson() const {
    const CameraControl* control = cameraControl.get();
    return control && control->thirdPersonActive;
}

void WeaponBehavior::bindFeedback() {
    // The weapon's own generator: seeded from its number so a run repeats, apart from the shots' spread.
    feedbackRandom_.setSeed(0x5eed0000u + static_cast<uint64_t>(weaponNumber));
    muzzleFlashReduction = flashFadeRate();
    if (sl::GameObject* flash = muzzleFlash.get()) {
        muzzleRendererComponent = flash->getComponent<sl::MeshRenderer>();
        if (sl::MeshRenderer* r = muzzleRendererComponent.get()) {
            muzzleFlashColor.a = 0.f;
            r->tint = muzzleFlashColor;
            r->setEnabled(false);
        }
    }
    if (sl::GameObject* light = muzzleLightObj.get()) {
        muzzleLightComponent = light->getComponent<sl::Light>();
        if (sl::Light* l = muzzleLightComponent.get()) {
            l->intensity = 0.f;
            l->setEnabled(false);
        }
    }
    muzzleSmokeComponent = muzzleSmokeParticles;
    // The smokes' particles are given room now, not puff by puff.
    if (sl::ParticleSystem* smoke = muzzleSmokeParticles.get()) smoke->reserveParticles();
    if (sl::ParticleSystem* smoke = barrelSmokeParticles.get()) smoke->reserveParticles();
    if (meshRenderers.empty() && !ignoreMeshShading)
        if (sl::GameObject* model = weaponMesh.get()) {
            std::vector<sl::MeshRenderer*> found;
            model->getComponentsInChildren<sl::MeshRenderer>(found);
            for (sl::MeshRenderer* r : found)
                if (r != muzzleRendererComponent.get()) meshRenderers.emplace_back(r);  // the flash keeps its own tint
        }
    if (modelRenderers.empty() && !ignoreMeshShading)
        if (sl::GameObject* model = weaponMesh.get()) {
            std::vector<sl::ModelRenderer*> found;
            model->getComponentsInChildren<sl::ModelRenderer>(found);
            for (sl::ModelRenderer* r : found) modelRenderers.emplace_back(r);
        }
    if (!sunLightObj) {
        std::vector<sl::Light*> lights;
        world().findObjectsOfType<sl::Light>(lights);
        for (sl::Light* l : lights)
            if (l->lightType == sl::LightType::Directional && l->enabled()) {
                sunLightObj = l;
                break;
            }
    }
    if (sl::GameObject* model = weaponMesh.get()) {
        initialRollAngle = model->transform().localEulerAngles().z;
        modelRestPosition_ = model->transform().localPosition();
    }
}

// ---- the kick ---------------------------------------------------------------------------------------------

void WeaponBehavior::WeaponKick() {
    if (thirdPerson()) return;
    const FPSPlayer* fps = FPSPlayerComponent.get();
    const PlayerWalker* walk = walker.get();
    const bool zoomed = fps && fps->zoomed;
    const bool prone = walk && walk->prone;
    if ((zoomed || prone) && !isMelee()) {
        kickUpAmt = kickUp;
        kickSideAmt = kickSide;
        kickRollAmt = kickRoll;
    } else {
        kickRollAmt = kickRoll * 0.5f;
        const float factor = walk && walk->crouched && walk->moving ? 2.75f : 1.75f;
        kickUpAmt = kickUp * factor;
        kickSideAmt = kickSide * factor;
    }
    sl::Random& random = feedbackRandom_;
    const float side = random.range(-2.f * kickSideAmt, 2.f * kickSideAmt);
    const float up = random.range(1.5f * kickUpAmt, 2.f * kickUpAmt);
    SmoothMouseLook* look = MouseLookComponent.get();
    const bool deadZone = look && look->dzAiming;
    if (!deadZone) {
        const bool negative = random.value() <= 0.5f;
        const float roll = negative ? random.range(-kickRollAmt, -0.5f * kickRollAmt)
                                    : random.range(0.5f * kickRollAmt, kickRollAmt);
        randZkick = std::clamp(1.5f * roll, -kickRollAmt, kickRollAmt);
    }
    if (sl::GameObject* camera = mainCamera.get()) {
        sl::Transform& t = camera->transform();
        if (!kickActive_) kickRest_ = t.localRotation();
        const glm::vec3 e = t.localEulerAngles();
        kickRotation = glm::quat(glm::radians(glm::vec3(e.x - up, e.y - side, e.z)));
        t.setLocalRotation(glm::slerp(t.localRotation(), kickRotation, 0.1f));
        kickActive_ = true;
    }
    // The view climb is gathered for the look; this game's look does not apply it.
    if (useViewClimb && !deadZone && look) {
        float m = 1.f;
        if (useRecoilIncrease) {
            if (prone) m = 0.5f;
            else if (bulletsJustFired <= shotsBeforeRecoil) m = 1.2f;
            else m = std::pow(static_cast<float>(bulletsJustFired - shotsBeforeRecoil + 1), 1.2f / viewKickIncrease);
        }
        if (viewClimbUp > 0.f) look->recoilY += up * 0.125f * viewClimbUp * (useRecoilIncrease ? m / 6.f : 1.f);
        if (viewClimbSide > 0.f || viewClimbRight > 0.f)
            look->recoilX += (side * 0.25f * viewClimbSide + viewClimbRight) * (useRecoilIncrease ? m * 0.5f : 1.f);
    }
}

void WeaponBehavior::recoverKick(float dt) {
    if (!kickActive_ || dt <= 0.f) return;
    sl::GameObject* camera = mainCamera.get();
    if (!camera) {
        kickActive_ = false;
        return;
    }
    sl::Transform& t = camera->transform();
    const float follow = 1.f - std::exp(-kickRecoverySpeed * dt);
    const glm::quat next = glm::slerp(t.localRotation(), kickRest_, follow);
    if (std::fabs(glm::dot(next, kickRest_)) > 0.9999999f) {
        t.setLocalRotation(kickRest_);
        kickActive_ = false;
    } else {
        t.setLocalRotation(next);
    }
}

// ---- muzzle flash, light and smoke ---------------------------------------------------------------------

glm::vec3 WeaponBehavior::smokePoint(const glm::vec3& offset, bool sideOffsets) const {
    const sl::GameObject* camera = mainCamera.get();
    if (!camera) return transform().position();
    const sl::Transform& c = camera->transform();
    glm::vec3 p = c.position();
    if (sideOffsets) p += c.right() * offset.x + c.up() * offset.y;
    return p + c.forward() * smokeForward + weaponLookDirection * offset.z;
}

void WeaponBehavior::MuzzFlash() {
    sl::GameObject* flash = muzzleFlash.get();
    if (!flash) return;
    const PlayerWalker* walk = walker.get();
    const bool underwater = walk && walk->holdingBreath;
    const FPSPlayer* fps = FPSPlayerComponent.get();
    const bool zoomed = fps && fps->zoomed;
    if (!underwater) {
        if (sl::Light* light = muzzleLightComponent.get()) {
            light->setEnabled(true);
            light->intensity = kMuzzleLightIntensity;
        }
        if (sl::ParticleSystem* smoke = muzzleSmokeComponent.get(); smoke && useMuzzleSmoke) {
            muzzleSmokeColor.a = muzzleSmokeAlpha;
            smoke->startColor = muzzleSmokeColor;
            smoke->transform().setPosition(smokePoint(muzzleSmokeOffset, !zoomed));
            smoke->Emit(static_cast<int>(std::lround(smoke->emissionRate)));
        }
    }
    if (barrelSmokeParticles && useBarrelSmoke && bulletsJustFired >= barrelSmokeShots && !barrelSmokeActive) {
        barrelSmokeActive = true;
        startRoutine("BarrelSmoke", BarrelSmoke());
    }
    sl::Random& random = feedbackRandom_;
    const glm::vec4 base = underwater ? underwaterFlashColor : glm::vec4(1.f);
    muzzleFlashColor = glm::vec4(glm::vec3(base), random.range(0.4f, 0.5f));
    const float angle = random.range(0.f, 360.f);
    if (sl::MeshRenderer* r = muzzleRendererComponent.get()) {
        r->tint = muzzleFlashColor;
        // A new turn about the barrel's axis each shot, so no two flashes look alike.
        const glm::vec3 e = flash->transform().localEulerAngles();
        flash->transform().setLocalEulerAngles({e.x, e.y, angle});
        r->setEnabled(true);
    }
}

void WeaponBehavior::fadeMuzzleFlash(double now, float dt) {
    const bool tp = thirdPerson();
    if (sl::MeshRenderer* r = muzzleRendererComponent.get()) {
        if (tp) {
            r->setEnabled(false);
        } else if (r->enabled() && muzzleFlashColor.a > 0.f) {
            muzzleFlashColor.a = std::max(0.f, muzzleFlashColor.a - muzzleFlashReduction * dt);
            r->tint = muzzleFlashColor;
            if (muzzleFlashColor.a <= 0.f) r->setEnabled(false);
        }
    }
    if (sl::Light* light = muzzleLightComponent.get(); light && light->enabled() && !tp && light->intensity > 0.f &&
                                                        now - shootStartTime > muzzleLightDelay) {
        light->intensity = std::max(0.f, light->intensity - muzzleLightReduction * dt);
        if (light->intensity <= 0.f) light->setEnabled(false);
    }
}

sl::Routine WeaponBehavior::BarrelSmoke() {
    const sl::Clock& clock = world().clock();
    co_await sl::waitSeconds(kBarrelSmokeWait);
    // The smoke lasts barrelSmokeDuration from the end of the wait (counted from the shot, a duration
    // shorter than the wait would never show any).
    barrelSmokeTime = clock.time();
    while (clock.time() < barrelSmokeTime + barrelSmokeDuration) {
        const PlayerWalker* walk = walker.get();
        const WeaponList* list = weaponList.get();
        const bool meleeRecently = meleeActive;
        if (meleeRecently || (walk && walk->sprintActive) || (list && list->offhandThrowActive)) break;
        const InputControl* input = InputComponent.get();
        const bool fireHeld = input && input->fireHold;
        sl::ParticleSystem* smoke = barrelSmokeParticles.get();
        if (smoke && clock.activeTimeScale() > 0 &&
            (!fireHeld || isReloading() || clock.time() - shootStartTime > 0.1)) {
            const FPSPlayer* fps = FPSPlayerComponent.get();
            const SmoothMouseLook* look = MouseLookComponent.get();
            const bool zoomedStill = fps && fps->zoomed && !(look && look->dzAiming);
            smoke->transform().setPosition(smokePoint(barrelSmokeOffset, !zoomedStill));
            smoke->Emit(static_cast<int>(std::lround(smoke->emissionRate)));
            emitBarrelSmoke = true;
        }
        co_await sl::nextFrame();
    }
    barrelSmokeActive = false;
    emitBarrelSmoke = false;
}

// ---- shells and tracers -----------------------------------------------------------------------------------

// The shells come from a pool made when the weapon starts, as many as can be in the air and on the ground
// at once at this weapon's rate of fire (with one to spare); when all are out, the oldest is reused.
// They wait below the ejection point's parent, where a thrown shell flies, so a shot moves nothing in
// the hierarchy.
void WeaponBehavior::prepareShellPool() {
    const sl::GameObject* original = shell.get();
    if (!spawnShell || !original || shellPool_) return;
    sl::GameObject* holder = &gameObject();
    if (sl::Transform* parent = shellEjectPosition ? shellEjectPosition->transform().parent() : nullptr)
        holder = &parent->gameObject();
    if (holder->getComponent<ObjectPool>()) holder = &world().createObject("ShellPool", holder);
    auto* pool = holder->addComponent<ObjectPool>();
    const double life = std::max(0.f, shellEjectDelay) + std::max(0.f, shellDuration);
    const int inFlight = static_cast<int>(std::ceil(life / std::max(0.05f, fireRate))) + 1;
    pool->fill(*original, std::clamp(inFlight, 1, 32));
    shellPool_ = pool;
}

sl::Routine WeaponBehavior::SpawnShell() {
    if (shellEjectDelay > 0.f) co_await sl::waitSeconds(shellEjectDelay);
    const FPSPlayer* fps = FPSPlayerComponent.get();
    const SmoothMouseLook* look = MouseLookComponent.get();
    const bool zoomed = fps && fps->zoomed && !(look && look->dzAiming);
    sl::GameObject* point = zoomed && shellEjectPositionZoom ? shellEjectPositionZoom.get() : shellEjectPosition.get();
    if (!point || !shell) co_return;
    prepareShellPool();  // made at the start; here only when the shell was given later
    ObjectPool* pool = shellPool_.get();
    if (!pool) co_return;
    sl::Transform* parent = shellEjectPosition ? shellEjectPosition->transform().parent() : nullptr;
    sl::GameObject* made = pool->take(point->transform().position(), point->transform().rotation(), shellDuration, parent);
    if (!made) co_return;
    // Seen from behind the player a shell is drawn larger (a large one a little smaller) and flies harder.
    const bool tp = thirdPerson();
    const bool large = shellScale.x > 3.f;
    made->transform().setLocalScale(!tp ? shellScale : large ? shellScale * 0.75f : shellScale * 2.f);
    sl::Random& random = feedbackRandom_;
    const float r1 = random.value(), r2 = random.value(), r3 = random.value();
    const glm::vec3 local(shellSide * (0.7f + 0.4f * r1), shellUp * (0.6f + 0.5f * r2), shellForward * (0.4f + 0.2f * r3));
    if (sl::Rigidbody* body = made->getComponent<sl::Rigidbody>()) {
        const float force = shellForce * (tp && !large ? 1.5f : 1.f);
        body->addForce(transform().transformDirection(local) * force, sl::ForceMode::Impulse);
        body->addRelativeTorque({random.range(shellRotateUp, shellRotateUp * 1.5f), random.range(shellRotateSide, shellRotateSide * 1.5f), 0.f},
                                sl::ForceMode::Impulse);
    }
}

void WeaponBehavior::drawTracer() {
    if (!useTracers) return;
    ImpactEffects* effects = WeaponEffectsComponent.get();
    const sl::GameObject* camera = mainCamera.get();
    if (!effects || !camera) return;
    const sl::Transform& c = camera->transform();
    if (thirdPerson()) {
        // From behind the player: no first-person offsets, the third-person distance, along the look.
        effects->BulletTracers(weaponLookDirection, c.position() + c.up() * 0.2f, tracerDistTp, 0.f, true);
        return;
    }
    const glm::vec3 from = c.position() + c.right() * tracerOffset.x + c.up() * tracerOffset.y + c.forward() * smokeForward +
                           weaponLookDirection * tracerOffset.z;
    effects->BulletTracers(glm::normalize(weaponLookDirection + direction), from, tracerDist, tracerSwimDist, true);
}

// ---- shading and roll ---------------------------------------------------------------------------------------

void WeaponBehavior::shadeModel(double now, float smoothDt) {
    const sl::Light* sun = sunLightObj.get();
    const sl::GameObject* camera = mainCamera.get();
    if (shadeWeapon && sun && camera) {
        if (now - lastUpdate >= updateInterval) {
            lastUpdate = now;
            const sl::Transform& c = camera->transform();
            litPos = c.position() - c.up() * 0.25f;
            if (!manualShadingMode) {
                // The sun is far along the direction its light comes from.
                const glm::vec3 towardSun = -sun->transform().forward();
                shaded = sl::Physics::linecast(litPos, litPos + towardSun * 500.f, bulletMask.bits, sl::TriggerQuery::Ignore);
            }
        }
    } else {
        shaded = false;
    }
    // In the shade the model darkens towards shadeColor; otherwise (and once there) it brightens to white.
    const float f = std::clamp(5.f * smoothDt, 0.f, 1.f);
    const bool darken = shadeWeapon && shaded && smoothedColor.r > shadeColor.r;
    smoothedColor += ((darken ? shadeColor : glm::vec4(1.f)) - smoothedColor) * f;
    for (const sl::Ref<sl::MeshRenderer>& ref : meshRenderers)
        if (sl::MeshRenderer* r = ref.get()) r->tint = glm::vec4(glm::vec3(smoothedColor), r->tint.a);
    for (const sl::Ref<sl::ModelRenderer>& ref : modelRenderers)
        if (sl::ModelRenderer* r = ref.get()) r->tint = glm::vec4(glm::vec3(smoothedColor), r->tint.a);
}

void WeaponBehavior::rollModel(double now, float smoothDt) {
    sl::GameObject* model = weaponMesh.get();
    const SmoothMouseLook* look = MouseLookComponent.get();
    if (!doWeaponRoll || !model || smoothDt <= 0.f || (look && look->dzAiming)) return;
    const FPSPlayer* fps = FPSPlayerComponent.get();
    const PlayerWalker* walk = walker.get();
    const bool zoomed = fps && fps->zoomed;
    const bool melee = meleeSwingDelay != 0.f;
    const bool canRun = walk && walk->sprintActive && walk->moving;
    rollBobAmt = canRun ? sprintRollBob : (!zoomed || isReloading() || melee) ? walkRollBob : zoomRollBob;
    rollSmoothSpeedAmt = zoomed && melee ? 0.2f : rollSmoothSpeed;
    weapRollAmt = now - shootStartTime < fireRate ? 0.f : (zoomed && zoomIsBlock ? blockRoll : 0.f);
    const float strafeInput = walk ? walk->inputX : 0.f;
    strafeSmoothed += (strafeInput - strafeSmoothed) * std::clamp(7.f * smoothDt, 0.f, 1.f);
    // The way back to the rest roll (plus the block's): the roll always pulls the model towards it.
    const float localRoll = sl::rollFromQuat(model->transform().localRotation());
    rollNeutralAngle = deltaAngle(localRoll, initialRollAngle + weapRollAmt);
    const float k = smoothDt * 60.f;
    float target = k * rollNeutralAngle * rollSmoothSpeedAmt;
    if (!zoomed || zoomIsBlock) {
        // The kit has no side sway, pivot roll or bob values of its own: the strafe is what rolls the model.
        target -= strafeRoll * k * strafeSmoothed;
    } else {
        glm::vec3 p = model->transform().localPosition();
        const glm::vec3 toRest = modelRestPosition_ - p;
        const float maxStep = 0.05f * smoothDt;
        const float len = glm::length(toRest);
        p = len <= maxStep || len == 0.f ? modelRestPosition_ : p + toRest / len * maxStep;
        model->transform().setLocalPosition(p);
    }
    rollRot = smoothDampAngle(rollRot, target, rollVel, smoothDt, smoothDt);
    if (std::fabs(rollRot) < 1e-6f) return;
    const sl::GameObject* pivotObject = muzzleFlash ? muzzleFlash.get() : shotOrigin.get();
    if (!pivotObject) return;
    // Turn about the barrel's axis through the muzzle.
    sl::Transform& m = model->transform();
    const glm::vec3 pivot = pivotObject->transform().position();
    const glm::vec3 axis = m.forward();
    const glm::quat turn = glm::angleAxis(glm::radians(rollRot), axis);
    m.setPosition(pivot + turn * (m.position() - pivot));
    m.setRotation(turn * m.rotation());
}
