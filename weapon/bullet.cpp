/*
 * Flies a visible bullet to a hit that a ray has already found, then delivers that hit's damage,
 * sound and impact. Activation starts the flight clip, whose keyframes call back into the
 * component by name; SetAttributes stores the shot those later steps read, so it has to run before
 * the final move starts. Contacts, the end of the final move and destruction lead into TargetHit,
 * where isTargetHit lets the first one through. isDestroyMe is set with it and ends the steering,
 * the late showing of the model and the arrival callback.
 */
#include "weapon/bullet.h"

#include <glm/geometric.hpp>
#include <vector>

#include "characters/ai.h"
#include "characters/character_damage.h"
#include "characters/location_damage_modified.h"
#include "characters/mission_character_damage.h"
#include "characters/player_kills.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/motion/tween.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/render_field_traits.h"
#include "game/sound_manager.h"
#include "kit/impact_effects.h"
#include "kit/scene_layers.h"
#include "kit/shot_targets.h"

SL_DEFINE_COMPONENT(Bullet, sl::Component) {
    t.field("cam", &Bullet::cam);
    t.field("camStopDistance", &Bullet::camStopDistance);
    t.field("bulletMesh", &Bullet::bulletMesh);
    t.field("bulletTailObject", &Bullet::bulletTailObject);
    t.field("endPart_Particle", &Bullet::endPart_Particle);
    t.field("middlePart_Particle", &Bullet::middlePart_Particle);
    t.field("flightClip", &Bullet::flightClip);
    t.field("OnBulletCollision_Event", &Bullet::OnBulletCollision_Event);
    t.field("OnBulletDestroy_Event", &Bullet::OnBulletDestroy_Event);
    // The flight clip's events reach these methods by their registered names, so a name changed
    // here must change in defaultFlightClip and in authored clips too.
    t.method("TravelTowardsEnemy", &Bullet::TravelTowardsEnemy);
    t.method("ActiveTrail", &Bullet::ActiveTrail);
    t.method("DropBulletPart", &Bullet::DropBulletPart);
    t.method("SetTimeScale", &Bullet::SetTimeScale);
}

namespace {

void setActive(sl::GameObject* object, bool active) {
    if (object) object->setActive(active);
}

// WeaponBehavior gives the Flesh tag to character parts it has damaged, so a part hit by an
// earlier shot still passes this test.
bool deliversTheHit(const sl::GameObject& object) {
    return object.compareTag("Flesh") || object.compareTag("Head") || object.compareTag("Drone");
}

// The first capsule collider on `from` or above it.
sl::CapsuleCollider* capsuleUpwards(sl::Transform* from) {
    for (sl::Transform* t = from; t; t = t->parent())
        if (auto* capsule = t->gameObject().getComponent<sl::CapsuleCollider>()) return capsule;
    return nullptr;
}

// The first capsule collider on `from` or below it (inactive objects included: a dying character's parts).
sl::CapsuleCollider* capsuleDownwards(sl::GameObject& from) {
    return from.getComponentInChildren<sl::CapsuleCollider>(true);
}

// The first object tagged `tag` on `from` or below it.
sl::GameObject* taggedBelow(sl::GameObject& from, const char* tag) {
    if (from.compareTag(tag)) return &from;
    for (sl::Transform* child : from.transform().children())
        if (sl::GameObject* found = taggedBelow(child->gameObject(), tag)) return found;
    return nullptr;
}

// A character part stops taking rays: later shots pass through the dead.
void retire(sl::GameObject* part) {
    if (!part) return;
    // The layer changes even when the part has no collider of its own.
    part->setLayer(sl::layers::kScenery);
    if (auto* collider = part->getComponent<sl::Collider>()) collider->setEnabled(false);
}

}  // namespace

sl::AnimationClip Bullet::defaultFlightClip(const std::string& name) {
    sl::AnimationClip clip(name, sl::WrapMode::Once);
    // Ends with the arrival: 0.1 s until TravelTowardsEnemy, 2.5 s of delay and 1 s of movement
    // make 3.6 s.
    clip.length = 3.6f;
    clip.events.push_back({0.05f, "ActiveTrail", {}});
    clip.events.push_back({0.1f, "TravelTowardsEnemy", {}});
    clip.events.push_back({0.4f, "DropBulletPart", sl::MethodArg(1)});
    clip.events.push_back({2.9f, "DropBulletPart", sl::MethodArg(0)});
    return clip;
}

void Bullet::onEnabled() {
    startRoutine("EnableBullet", EnableBullet());
    // The flight is choreographed by its clip; a projectile authored without one flies the default.
    if (auto* animation = getComponent<sl::Animation>()) {
        // An authored clip of this name wins, and enabling the object again doesn't add the
        // default a second time.
        if (!animation->exists(flightClip)) animation->addClip(defaultFlightClip(flightClip));
        animation->play(flightClip);
    }
}

sl::Routine Bullet::EnableBullet() {
    setActive(bulletMesh.get(), false);
    co_await sl::waitSeconds(kShowModelAfter);
    // The hit can land during the wait, after which TargetHit has hidden the model; without this
    // test it would reappear.
    if (!isDestroyMe) setActive(bulletMesh.get(), true);
}

void Bullet::SetAttributes(ImpactEffects* weaponEffectsComponent_, const sl::RaycastHit& hit_, float damageAmt_,
                           glm::vec3 directionArg_, glm::vec3 playerPos_, sl::Transform* myTransform_,
                           bool isPlayer_, bool isExplosion_) {
    weaponEffectsComponent = weaponEffectsComponent_;
    // Kept by value, because the point, normal and collider are needed seconds after the caller
    // has returned.
    hit = hit_;
    damageAmt = damageAmt_;
    directionArg = directionArg_;
    playerPos = playerPos_;
    myTransform = myTransform_ ? &myTransform_->gameObject() : nullptr;
    isPlayer = isPlayer_;
    isExplosion = isExplosion_;
    sl::Collider* struck = hit.collider.get();
    targetEnemy = struck ? &struck->gameObject() : nullptr;
    sl::GameObject* enemy = targetEnemy.get();
    if (!enemy) return;
    const glm::vec3 from = transform().position();
    const glm::vec3 offset = enemy->transform().position() - from;
    const float d = glm::length(offset);
    // A bullet already at the target's origin has no direction, and the division below would be by
    // zero.
    if (d <= 0.f) return;
    const glm::vec3 direction = offset / d;
    // d - d / 1.1 is one eleventh of the distance: from 11 units away the bullet creeps 1 unit and
    // 10 remain.
    sl::Tween::move(gameObject(), from + direction * (d - d / 1.1f), kFirstMoveSeconds).ease(sl::Ease::Linear);
}

// Reads hit.point when called, so SetAttributes must have run. The callback tests isDestroyMe
// because a contact may have delivered the hit before the move ends.
void Bullet::TravelTowardsEnemy() {
    // The end of this move is the arrival: a bullet that met nothing on the way delivers there.
    sl::Tween::move(gameObject(), hit.point, kFinalMoveSeconds)
        .delay(kFinalMoveDelay)
        .ease(sl::Ease::Linear)
        .onComplete(*this, [this] {
            if (!isDestroyMe) TargetHit(hit.collider.get());
        });
}

void Bullet::ActiveTrail() {
    setActive(bulletTailObject.get(), true);
    SoundManager::PlayFX(SoundManager::FX::SlowMo);
}

void Bullet::DropBulletPart(int no) { setActive(no != 0 ? middlePart_Particle.get() : endPart_Particle.get(), true); }

// Changes the whole world's clock, so the scaled wait in EnableBullet follows it as well.
void Bullet::SetTimeScale(float t) { world().clock().setTimeScale(t); }

void Bullet::onFixedUpdate() {
    if (isDestroyMe) return;
    const glm::vec3 position = transform().position();
    if (hit.collider) {
        // The point as far behind the struck point as the bullet is in front of it gives the same
        // heading: at 0 with the hit at 4, it looks at 8. The length test skips the turn when the
        // bullet is practically there and no heading is left.
        const glm::vec3 mirrored = 2.f * hit.point - position;
        if (glm::length(mirrored - position) > 1e-4f) transform().lookAt(mirrored);
    }
    sl::GameObject* enemy = targetEnemy.get();
    if (!enemy) return;
    distance = glm::distance(position, enemy->transform().position());
    // The distance runs to the target object's origin, not to the struck point. With the default
    // of 3, a distance of 2.9 releases the camera and exactly 3 doesn't.
    if (!isCamSeparated && distance < camStopDistance) separateCamera();
}

void Bullet::separateCamera() {
    const glm::vec3 world = transform().position();
    sl::Log::info("Bullet: camera left behind at distance " + std::to_string(distance) + ", position (" +
                  std::to_string(world.x) + ", " + std::to_string(world.y) + ", " + std::to_string(world.z) +
                  "), local (" + std::to_string(transform().localPosition().x) + ", " +
                  std::to_string(transform().localPosition().y) + ", " +
                  std::to_string(transform().localPosition().z) + ")");
    isCamSeparated = true;
    // Keyframes still ahead are dropped from here on; the moves are tweens of their own and aren't
    // stopped here.
    if (auto* animation = getComponent<sl::Animation>()) animation->stop();
    if (sl::Camera* camera = cam.get()) {
        sl::Transform& camTransform = camera->transform();
        camTransform.setParent(nullptr, true);
        camTransform.setPosition(world);
    }
}

void Bullet::onTriggerEnter(sl::Collider& other) {
    // Remembered whatever its tag, because onDestroyed falls back on the last collider touched.
    target = &other;
    if (!isDestroyMe && deliversTheHit(other.gameObject())) TargetHit(&other);
}

void Bullet::onCollisionEnter(const sl::Collision& collision) {
    sl::Collider* other = collision.collider.get();
    if (!other) return;
    target = other;
    if (!isDestroyMe && deliversTheHit(other->gameObject())) TargetHit(other);
}

void Bullet::TargetHit(sl::Collider* collider) {
    if (isTargetHit) return;  // delivered once, whichever way the bullet met its target
    if (!collider) collider = hit.collider.get();
    sl::Log::info("Bullet => TargetHit () " + (collider ? collider->gameObject().name() : std::string("none")));
    // Both flags are set before anything is delivered, so a call back into TargetHit from the
    // damage or an event returns at once.
    isTargetHit = true;
    isDestroyMe = true;
    if (auto* body = getComponent<sl::Rigidbody>()) body->isKinematic = true;
    setActive(bulletMesh.get(), false);
    setActive(bulletTailObject.get(), false);

    sl::GameObject* struck = collider ? &collider->gameObject() : nullptr;
    DroneShotTarget* drone = nullptr;
    if (struck)
        for (const auto& c : struck->components())
            if ((drone = dynamic_cast<DroneShotTarget*>(c.get()))) break;
    if (drone) {
        // No damage is passed: WeaponBehavior::resolveDrone gave the amount to OnBulletHit before
        // it asked for bullet time.
        drone->AfterSlowMotionBulletHit();
    } else if (targetEnemy) {
        deliverToCharacter(collider);
    }
    cleanUpRenderers();
}

// Needs a live targetEnemy, which TargetHit checks first. The collider serves only the scripted
// character's head check; the victim and the impact come from the stored shot.
void Bullet::deliverToCharacter(sl::Collider* collider) {
    sl::GameObject& enemy = *targetEnemy.get();
    sl::Transform* attacker = myTransform ? &myTransform->transform() : nullptr;
    const bool headHit = enemy.compareTag("Head");
    bool damaged = false;
    CharacterDamage* npc = enemy.getComponentInParent<CharacterDamage>();
    if (!npc)
        if (auto* part = enemy.getComponent<LocationDamageModified>())
            if (AI* brain = part->AIComponent.get()) npc = brain->CharacterDamageComponent.get();
    if (npc) {
        targetCharacter_npc = npc;
        // A kill is reported only if this shot caused it: a target dead before ApplyDamage raises
        // nothing.
        const bool wasAlive = !npc->isDead();
        npc->ApplyDamage(damageAmt, directionArg, playerPos, attacker, isPlayer, isExplosion, nullptr, 0.f);
        if (isPlayer && wasAlive && npc->isDead()) PlayerKills::OnPlayerKill.raise(headHit);
        damaged = true;
    } else if (MissionCharacterDamage* character = enemy.getComponentInParent<MissionCharacterDamage>()) {
        targetCharacter = character;
        character->isHeadshot(collider);
        sl::GameObject& root = character->gameObject();
        if (headHit) {
            character->hitHeadShot = true;
            head = &enemy;
            // Starts at the parent so that the head's own capsule isn't taken for the body.
            sl::CapsuleCollider* capsule = capsuleUpwards(enemy.transform().parent());
            // A body beside the head rather than above it: the first capsule of the character.
            if (!capsule) capsule = capsuleDownwards(root);
            body = capsule ? &capsule->gameObject() : nullptr;
        } else {
            sl::Transform* firstChild = enemy.transform().child(0);
            sl::CapsuleCollider* capsule = firstChild ? capsuleDownwards(firstChild->gameObject()) : nullptr;
            head = capsule ? &capsule->gameObject() : taggedBelow(root, "Head");
            body = &enemy;
        }
        character->ApplyDamage(damageAmt, directionArg, playerPos, attacker, isPlayer, isExplosion, nullptr, 0.f);
        damaged = true;
    }
    // The sound needs a damage component to have been found; the event and the impact below don't.
    if (damaged) SoundManager::PlayFX(headHit ? SoundManager::FX::HeadShot : SoundManager::FX::BodyShot);
    retire(head.get());
    retire(body.get());
    OnBulletCollision_Event.invoke();
    if (ImpactEffects* effects = weaponEffectsComponent.get())
        effects->ShowImpact(hit.collider.get(), hit.point, false, false, hit.normal);
}

void Bullet::cleanUpRenderers() {
    if (auto* own = getComponent<sl::MeshRenderer>()) own->setEnabled(false);
    std::vector<sl::MeshRenderer*> below;
    // Inactive objects are included because TargetHit has just deactivated the model and trail,
    // which would otherwise be missed. The bullet's own object is skipped below, as destroying it
    // would take the whole projectile.
    gameObject().getComponentsInChildren<sl::MeshRenderer>(below, true);
    for (sl::MeshRenderer* renderer : below)
        if (&renderer->gameObject() != &gameObject()) world().destroy(renderer->gameObject(), kRenderersStayFor);
}

void Bullet::onDestroyed() {
    sl::Log::info(std::string("Bullet Destroyed ") + (isTargetHit ? "True" : "False"));
    // A bullet removed after touching something, but before any delivery, still delivers here. One
    // that touched nothing deals no damage.
    if (!isTargetHit && target) TargetHit(target.get());
    OnBulletDestroy_Event.invoke();
}
