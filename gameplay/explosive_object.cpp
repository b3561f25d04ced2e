/*
 * Turns lost hit points into one delayed blast, then clears the object away. The ApplyDamage call
 * that empties hitPoints sets detonated and starts Detonate, which waits, shows the effects, hides
 * or stops parts, plays the sound, hurts what is near and raises the events. DetectDestroyed then
 * polls the sound and calls recycle. Other explosives are reached through their own ApplyDamage,
 * so a chain advances by each one's damageDelay. The steps share detonated and audioPlayed, which
 * recycle clears for a pooled object.
 */
#include "gameplay/explosive_object.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "characters/character_behaviour.h"
#include "characters/character_damage.h"
#include "characters/location_damage_modified.h"
#include "characters/mission_character_damage.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/motion/path_mover.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render_model/mesh_renderer.h"
#include "gameplay/rotate.h"
#include "kit/breakable_object.h"
#include "kit/explosion_effects.h"
#include "kit/falling_fruit.h"
#include "kit/fps_player.h"
#include "kit/mine.h"
#include "kit/scene_layers.h"

namespace {

constexpr float kUpwardsModifier = 3.f;
constexpr double kSoundCheckEvery = 0.2;  // scaled seconds between looks at the blast sound
constexpr float kLowestPitch = 0.75f;     // of the time scale

}  // namespace

SL_DEFINE_COMPONENT(ExplosiveObject, sl::Component) {
    t.field("WeaponEffectsComponent", &ExplosiveObject::WeaponEffectsComponent);
    t.field("hitPoints", &ExplosiveObject::hitPoints);
    t.field("explosionDamage", &ExplosiveObject::explosionDamage);
    t.field("damageDelay", &ExplosiveObject::damageDelay);
    t.field("blastForce", &ExplosiveObject::blastForce);
    t.field("radius", &ExplosiveObject::radius);
    t.field("blastMask", &ExplosiveObject::blastMask);
    t.field("obstructionMask", &ExplosiveObject::obstructionMask);
    t.field("objectPoolIndex", &ExplosiveObject::objectPoolIndex);
    t.field("CarEnemy", &ExplosiveObject::CarEnemy);
    t.field("DroneEnemy", &ExplosiveObject::DroneEnemy);
    t.method("ApplyDamage", &ExplosiveObject::ApplyDamage);
}

void ExplosiveObject::onCreated() {
    if (!WeaponEffectsComponent) WeaponEffectsComponent = getComponentInChildren<ExplosionEffects>(true);
}

void ExplosiveObject::onStarted() {
    // myTransform doubles as the mark that the parts were taken. Taking them again after damage
    // would store the reduced hit points as the value to come back to.
    if (!myTransform) takeParts();
}

// Its transform, its hit points to come back to and its sound. Taken when it starts, or at the first
// damage when that comes sooner (a bomb is switched on and set off in one go).
void ExplosiveObject::takeParts() {
    myTransform = &transform();
    initialHitPoints = hitPoints;
    aSource = getComponent<sl::AudioSource>();
}

float ExplosiveObject::damageAt(float distance) const {
    // With radius 7 and explosionDamage 200, a distance of 3.5 gives a falloff of 0.5 and 100
    // damage. The clamp keeps distances beyond the radius at 0, and a radius of 0 yields no damage
    // instead of a division by zero.
    const float falloff = radius > 0.f ? std::clamp(1.f - distance / radius, 0.f, 1.f) : 0.f;
    return explosionDamage * falloff;
}

void ExplosiveObject::ApplyDamage(float damage) {
    if (!myTransform) takeParts();
    if (detonated) return;
    hitPoints -= damage;
    if (hitPoints > 0.f) return;
    // Set before the delay begins, so damage arriving while Detonate still waits cannot start a
    // second blast.
    detonated = true;
    startRoutine("Detonate", Detonate());
}

sl::Routine ExplosiveObject::Detonate() {
    co_await sl::waitSeconds(damageDelay);
    // Read after the wait, so an explosive that moved during the delay shows its effects where it
    // is now.
    const glm::vec3 centre = transform().position();
    if (ExplosionEffects* effects = WeaponEffectsComponent.get()) {
        // A blast that will be destroyed leaves its smoke behind: the effects leave it and go when done.
        sl::GameObject& holder = effects->gameObject();
        // A pooled explosive keeps its effects attached because it needs them for its next
        // detonation. Effects on the explosive's own object are not split off either, since
        // destroying that holder would destroy the explosive in the middle of this routine.
        if (objectPoolIndex == 0 && &holder != &gameObject() && holder.transform().isChildOf(transform())) {
            holder.transform().setParent(nullptr);
            world().destroy(holder, effects->lifetime());
        }
        effects->Explode(centre);
    }
    hideOrStopParts();
    playBlastSound();
    blast();
    if (CarEnemy && OnDetroyAllVehicles.hasSubscribers()) OnDetroyAllVehicles.raise();
    if (DroneEnemy && OnDroneDestroyed.hasSubscribers()) OnDroneDestroyed.raise();
    // Started after playBlastSound, because soundFinished reads audioPlayed and would take a sound
    // not yet started for one already heard.
    startRoutine("DetectDestroyed", DetectDestroyed());
}

void ExplosiveObject::hideOrStopParts() {
    sl::MeshRenderer* mesh = getComponent<sl::MeshRenderer>();
    // The mesh renderer decides whether anything happens here: without one on this very object, a
    // car's mover and rotating parts are not touched either.
    if (!mesh) return;
    if (CarEnemy) {
        // The burning car stands where it blew up.
        if (sl::PathMover* mover = getComponentInParent<sl::PathMover>()) mover->pause();
        std::vector<Rotate*> parts;
        gameObject().getComponentsInChildren<Rotate>(parts, true);
        for (Rotate* part : parts) part->StopRotation();
    } else if (!DroneEnemy) {
        mesh->setEnabled(false);
    }
}

void ExplosiveObject::playBlastSound() {
    sl::AudioSource* sound = aSource.get();
    if (!sound) return;  // no sound: the clean-up does not wait for one
    const float scale = static_cast<float>(world().clock().timeScale());
    // At a time scale of 0.2 the pitch falls between 0.15 and 0.2; at normal speed it lies between
    // 0.75 and 1.
    sound->pitch = world().random().range(kLowestPitch * scale, scale);
    sound->play();
    audioPlayed = true;
}

void ExplosiveObject::blast() {
    const glm::vec3 centre = transform().position();
    std::vector<sl::Collider*> found;
    sl::Physics::overlapSphere(centre, radius, found, blastMask.bits, sl::TriggerQuery::Ignore);
    // Handles: a chained blast or a death may switch colliders off or destroy objects while we go.
    const std::vector<sl::Ref<sl::Collider>> inReach(found.begin(), found.end());
    for (const sl::Ref<sl::Collider>& handle : inReach) {
        sl::Collider* collider = handle.get();
        if (!collider || &collider->gameObject() == &gameObject()) continue;
        glm::vec3 towards = collider->transform().position() - centre;
        // A collider whose transform sits on the centre gives no direction, so the middle of its
        // bounds stands in for its position.
        if (glm::length(towards) < 1e-4f) towards = collider->bounds().center - centre;
        // Measured to the object's position, not its nearest surface: a large collider can overlap
        // the sphere of radius 7 while its position is 8 away, and then takes no damage.
        const float distance = glm::length(towards);
        if (distance < 1e-4f) continue;  // no line to cast
        sl::RaycastHit hit;
        // The ray may run past the radius; it only settles what is struck first, while damageAt
        // limits the reach.
        if (!sl::Physics::raycast(centre, towards / distance, hit, 2.f * radius)) continue;
        hitCollider = collider;
        explosionDamageAmt = damageAt(distance);
        // Only what the blast reaches unshielded is hurt or pushed: a wall in between blocks both.
        if (explosionDamageAmt < 1.f || hit.collider.get() != collider) continue;
        sl::GameObject& object = collider->gameObject();
        sl::Log::info("Collide with this Layer:  " + std::to_string(object.layer()));
        sl::Log::info("Collide with this GameObject:  " + object.name());
        damageByLayer(*collider, explosionDamageAmt);
        if (!handle) continue;  // the damage destroyed it
        if (sl::Rigidbody* body = object.getComponent<sl::Rigidbody>()) {
            hitRigidbody = body;
            // Multiplying by the mass cancels the division an impulse undergoes, so light and
            // heavy bodies gain the same speed at the same distance: a mass of 2 gets a force of
            // 30, a mass of 10 gets 150.
            body->addExplosionForce(blastForce * body->mass, centre, radius, kUpwardsModifier, sl::ForceMode::Impulse);
        }
    }
    // A pooled explosive keeps its box collider on, since recycle does not switch it back on.
    if (objectPoolIndex == 0)
        if (auto* own = getComponent<sl::BoxCollider>()) own->setEnabled(false);
}

void ExplosiveObject::damageByLayer(sl::Collider& collider, float amount) {
    sl::GameObject& object = collider.gameObject();
    const glm::vec3 position = transform().position();
    sl::Transform* self = &transform();
    // Scenery passes the damage to the first matching component only, whereas an armed NPC's
    // object carrying both damage components gets both calls.
    switch (object.layer()) {
        case sl::layers::kScenery:
            if (auto* breakable = object.getComponent<BreakableObject>()) breakable->ApplyDamage(amount);
            else if (auto* fruit = object.getComponent<FallingFruit>()) fruit->ApplyDamage(amount);
            else if (auto* explosive = object.getComponent<ExplosiveObject>()) explosive->ApplyDamage(amount);
            else if (auto* mine = object.getComponent<Mine>()) mine->ApplyDamage(amount);
            break;
        case sl::layers::kPlayer:
            if (auto* player = object.getComponentInParent<FPSPlayer>()) player->ApplyDamage(amount, nullptr, false);
            break;
        case sl::layers::kArmedNpc:
            if (auto* npc = object.getComponent<CharacterDamage>())
                npc->ApplyDamage(amount, glm::vec3(0.f), position, self, false, true, nullptr, 0.f);
            if (auto* part = object.getComponent<LocationDamageModified>())
                part->ApplyDamage(amount, glm::vec3(0.f), position, self, false, true);
            break;
        case sl::layers::kScriptedCharacter:
            if (auto* character = object.getComponentInParent<MissionCharacterDamage>()) {
                // Written before the damage, so that whatever the damage sets off already finds
                // the flag for this blast and not one left from an earlier one.
                if (auto* behaviour = character->getComponent<CharacterBehaviour>()) behaviour->isExploded = false;
                character->ApplyDamage(amount, glm::vec3(0.f), position, self, false, true, nullptr, 0.f);
            }
            break;
        case sl::layers::kExplosive:
            if (auto* explosive = object.getComponent<ExplosiveObject>()) explosive->ApplyDamage(amount);
            break;
        case sl::layers::kScriptedCharacterNoBulletTime:  // caught in the blast: an accident
            if (auto* character = object.getComponentInParent<MissionCharacterDamage>()) {
                if (auto* behaviour = character->getComponent<CharacterBehaviour>()) behaviour->isExploded = true;
                character->ApplyDamage(amount, glm::vec3(0.f), position, self, true, false, nullptr, 0.f);
                object.setTag("Flesh");
            }
            break;
        default: break;  // nothing on other layers takes blast damage
    }
}

bool ExplosiveObject::soundFinished() const {
    const sl::AudioSource* sound = aSource.get();
    // A blast without a sound (none given, no clip, a source that cannot play) counts as heard.
    return !audioPlayed || !sound || !sound->isPlaying();
}

sl::Routine ExplosiveObject::DetectDestroyed() {
    for (;;) {
        // The wait precedes the first check, so even a blast without a sound keeps its object for
        // at least 0.2 scaled seconds.
        co_await sl::waitSeconds(kSoundCheckEvery);
        if (!soundFinished()) continue;
        recycle();
        co_return;
    }
}

void ExplosiveObject::recycle() {
    if (objectPoolIndex == 0) {
        world().destroy(gameObject());
        return;
    }
    // Without this reset ApplyDamage would ignore every hit on the reused object. The hit points
    // must return too: 100 less a hit of 150 leaves -50, and the next scratch would set it off.
    detonated = false;
    audioPlayed = false;
    hitPoints = initialHitPoints;
    if (auto* mesh = getComponent<sl::MeshRenderer>()) mesh->setEnabled(true);
    gameObject().setActive(false);  // an inactive pooled object is free for the pool to hand out again
}
