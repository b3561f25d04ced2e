// WeaponBehavior's shot resolution: what one ray struck is told to take damage, which sound plays, when a
// wasted shot is reported and when bullet time is asked for (the rules are in weapon_behavior.h).
#include <glm/geometric.hpp>

#include "characters/character_behaviour.h"
#include "characters/character_damage.h"
#include "characters/location_damage_modified.h"
#include "characters/mission_character_damage.h"
#include "characters/player_kills.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/sound_manager.h"
#include "kit/breakable_object.h"
#include "kit/falling_fruit.h"
#include "kit/fps_player.h"
#include "kit/impact_effects.h"
#include "kit/location_damage.h"
#include "kit/mine.h"
#include "kit/scene_layers.h"
#include "kit/shot_targets.h"
#include "weapon/weapon_behavior.h"

namespace {

constexpr int kBloodShownPerShot = 3;       // flesh hits of one shot that still show blood
constexpr float kBloodTowardsCamera = 0.2f;  // blood shows this far in front of the hit

bool isFlesh(const sl::GameObject& object) { return object.compareTag("Flesh") || object.compareTag("Head"); }

}  // namespace

void WeaponBehavior::HitObject(const sl::RaycastHit& hit, glm::vec3 directionArg, bool isSecondCast) {
    sl::Collider* collider = hit.collider.get();
    sl::GameObject* struck = collider ? &collider->gameObject() : nullptr;

    ShotRay ray;
    ray.origin = isSecondCast ? hit.point : cameraPosition();
    ray.direction = glm::normalize(direction);
    ray.hit = true;
    ray.secondCast = isSecondCast;
    ray.hitInfo = hit;
    ray.object = struck;
    ray.layer = struck ? struck->layer() : 0;
    ray.time = world().clock().time();
    reportRay(ray);
    if (!struck) return;

    pushStruckBody(hit, directionArg);
    damageAmt = meleeActive ? offhandMeleeDamage : static_cast<float>(damage);
    resolveByLayer(hit, directionArg);
    if (!isSecondCast) showImpact(hit);
}

void WeaponBehavior::pushStruckBody(const sl::RaycastHit& hit, glm::vec3 directionArg) {
    sl::Rigidbody* body = hit.rigidbody.get();
    if (!body || !body->useGravity) return;
    // A force over one physics step that adds up to an impulse of directionArg * force / 100.
    const double step = world().clock().fixedStep();
    const glm::vec3 push = directionArg * (static_cast<float>(force) / static_cast<float>(step * 100.0));
    body->addForceAtPosition(push, hit.point);
}

void WeaponBehavior::resolveByLayer(const sl::RaycastHit& hit, glm::vec3 directionArg) {
    sl::GameObject& struck = hit.collider->gameObject();
    switch (struck.layer()) {
        case sl::layers::kScenery: resolveScenery(struck); break;
        case sl::layers::kBreakable:
            if (BreakableObject* breakable = struck.getComponent<BreakableObject>()) {
                breakable->ApplyDamage(damageAmt);
                landedHit();
            }
            break;
        case sl::layers::kArmedNpc: resolveArmedNpc(hit, directionArg, true); break;
        case sl::layers::kArmedNpcUncounted: resolveArmedNpc(hit, directionArg, false); break;
        case sl::layers::kScriptedCharacter: resolveScriptedCharacter(hit, directionArg, true); break;
        case sl::layers::kScriptedCharacterNoBulletTime: resolveScriptedCharacter(hit, directionArg, false); break;
        case sl::layers::kDrone: resolveDrone(hit, directionArg); break;
        default: raiseShotMissed(); break;  // scenery of any other layer: a wasted shot
    }
}

void WeaponBehavior::resolveScenery(sl::GameObject& struck) {
    // A tyre is the one thing on the scenery layer whose hit is not a wasted shot.
    if (TireShotTarget* tyre = struck.getComponent<TireShotTarget>()) {
        tyre->HitTire();
        landedHit();
        return;
    }
    // The first damageable prop on the object takes the hit; the shot still counts as a miss.
    if (FallingFruit* fruit = struck.getComponent<FallingFruit>()) {
        fruit->ApplyDamage(damageAmt);
        landedHit();
    } else if (BreakableObject* breakable = struck.getComponent<BreakableObject>()) {
        breakable->ApplyDamage(damageAmt);
        landedHit();
    } else if (ExplosiveShotTarget* explosive = struck.getComponent<ExplosiveShotTarget>()) {
        explosive->ApplyDamage(damageAmt);
        landedHit();
    } else if (Mine* mine = struck.getComponent<Mine>()) {
        mine->ApplyDamage(damageAmt);
        landedHit();
    }
    raiseShotMissed();
}

void WeaponBehavior::resolveArmedNpc(const sl::RaycastHit& hit, glm::vec3 directionArg, bool mayAskBulletTime) {
    sl::GameObject& struck = hit.collider->gameObject();
    if (isBulletTime) return;  // the bullet-time bullet delivers the shot that was granted
    if (CharacterDamage* npc = struck.getComponent<CharacterDamage>()) {
        const bool wasAlive = !npc->isDead();
        npc->ApplyDamage(damageAmt, directionArg, cameraPosition(), &transform(), true, false, nullptr, 0.f);
        if (wasAlive && npc->isDead()) PlayerKills::OnPlayerKill.raise(struck.compareTag("Head"));
        landedHit();
    }
    // The rig's own hit location counts only while its NPC's brain is on.
    if (LocationDamage* location = struck.getComponent<LocationDamage>(); location && location->activeOwner()) {
        location->ApplyDamage(damageAmt, directionArg, cameraPosition(), &transform(), true, false);
        landedHit();
    }
    LocationDamageModified* part = struck.getComponent<LocationDamageModified>();
    if (!part) return;
    if (mayAskBulletTime) askBulletTime(hit, directionArg);
    if (isBulletTime) return;
    // The shot's sound goes by the collider's tag; the part then plays its own by its head flag (the same
    // source restarts, so a head part heard as a head is heard once).
    SoundManager::PlayFX(struck.compareTag("Head") ? SoundManager::FX::HeadShot : SoundManager::FX::BodyShot);
    part->ApplyDamage(damageAmt, directionArg, cameraPosition(), &transform(), true, false);
    landedHit();
    struck.setTag("Flesh");
}

void WeaponBehavior::resolveScriptedCharacter(const sl::RaycastHit& hit, glm::vec3 directionArg,
                                              bool mayAskBulletTime) {
    sl::GameObject& struck = hit.collider->gameObject();
    MissionCharacterDamage* character = struck.getComponentInParent<MissionCharacterDamage>();
    if (mayAskBulletTime) {
        if (isBulletTime) return;
        // Every scripted character's collider has its behaviour above it; one without is damaged but never
        // offered for bullet time (the kill camera needs to know who it is).
        const CharacterBehaviour* behaviour = struck.getComponentInParent<CharacterBehaviour>();
        if (behaviour && !behaviour->isExploded) askBulletTime(hit, directionArg);
        if (isBulletTime) return;
    }
    if (character) damageScriptedCharacter(*character, hit, directionArg);
}

void WeaponBehavior::damageScriptedCharacter(MissionCharacterDamage& character, const sl::RaycastHit& hit,
                                             glm::vec3 directionArg) {
    sl::Collider* collider = hit.collider.get();
    SoundManager::PlayFX(character.isHeadshot(collider) ? SoundManager::FX::HeadShot : SoundManager::FX::BodyShot);
    character.ApplyDamage(damageAmt, directionArg, cameraPosition(), &transform(), true, false, nullptr, 0.f);
    landedHit();
    // Every character collider once hit counts as flesh (blood from now on, whatever it was).
    if (collider) collider->gameObject().setTag("Flesh");
}

void WeaponBehavior::resolveDrone(const sl::RaycastHit& hit, glm::vec3 directionArg) {
    if (isBulletTime) return;
    DroneShotTarget* drone = hit.collider->gameObject().getComponent<DroneShotTarget>();
    if (!drone) return;
    drone->OnBulletHit(damageAmt);  // stops it, whoever delivers the damage
    landedHit();
    askBulletTime(hit, directionArg);
    if (!isBulletTime) drone->AfterSlowMotionBulletHit();
}

bool WeaponBehavior::askBulletTime(const sl::RaycastHit& hit, glm::vec3 directionArg) {
    // Without a handler the last answer stands (false unless bullet time was granted before).
    if (!BulletTimeEffect.hasSubscribers()) return isBulletTime;
    isBulletTime = BulletTimeEffect.invoke(WeaponEffectsComponent.get(), this, hit, bulletSlowMotion.get(), damageAmt,
                                           directionArg, cameraPosition(), &transform(), true, false);
    return isBulletTime;
}

void WeaponBehavior::showImpact(const sl::RaycastHit& hit) {
    sl::Collider* collider = hit.collider.get();
    if (!collider) return;
    ImpactEffects* effects = WeaponEffectsComponent.get();
    const bool melee = meleeSwingDelay != 0.f || meleeActive;
    if (isFlesh(collider->gameObject())) {
        if (++hitCount > kBloodShownPerShot) return;
        const sl::GameObject* camera = mainCamera.get();
        const glm::vec3 forward = camera ? camera->transform().forward() : transform().forward();
        if (effects) effects->ShowImpact(collider, hit.point - forward * kBloodTowardsCamera, false, melee, hit.normal);
        return;
    }
    if (!effects) return;
    effects->ShowImpact(collider, hit.point, false, melee, hit.normal);
    if (!collider->isTrigger) effects->BulletMarks(hit, melee);
}

void WeaponBehavior::landedHit() {
    if (FPSPlayer* fps = FPSPlayerComponent.get()) fps->UpdateHitTime();
}

void WeaponBehavior::raiseShotMissed() {
    if (OnFirstShotMissed.hasSubscribers()) OnFirstShotMissed.raise();
}

glm::vec3 WeaponBehavior::cameraPosition() const {
    const sl::GameObject* camera = mainCamera.get();
    return camera ? camera->transform().position() : transform().position();
}
