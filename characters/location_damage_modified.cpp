/*
 * Passes a hit on one body part to the NPC's CharacterDamage and reports the outcome for the
 * player's shots. The brain links the two: ApplyDamage reaches the hit points through it, and
 * onCollisionEnter reads from its enabled state whether an NPC still lives.
 */
#include "characters/location_damage_modified.h"

#include "characters/ai.h"
#include "characters/character_damage.h"
#include "characters/player_kills.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "game/sound_manager.h"

SL_DEFINE_COMPONENT(LocationDamageModified, sl::Component) {
    t.field("AIComponent", &LocationDamageModified::AIComponent);
    t.field("isHeadShot", &LocationDamageModified::isHeadShot);
}

void LocationDamageModified::onEnabled() {
    if (!AIComponent) AIComponent = getComponentInParent<AI>();
}

void LocationDamageModified::ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos,
                                         sl::Transform* attacker, bool isPlayer, bool isExplosion) {
    AI* brain = AIComponent.get();
    CharacterDamage* npc = brain ? brain->CharacterDamageComponent.get() : nullptr;
    if (!npc) {
        sl::Log::warning(kNoBrainLine);
        return;
    }
    // Read before the damage is applied; without it every further shot into a corpse would count
    // as another kill.
    const bool wasAlive = !npc->isDead();
    npc->ApplyDamage(damage, attackDir, attackerPos, attacker, isPlayer, isExplosion, nullptr, 0.f);
    if (isPlayer && wasAlive && npc->isDead()) PlayerKills::OnPlayerKill.raise(isHeadShot);
    // Not tied to wasAlive, so shots into a corpse are heard too.
    if (isPlayer) SoundManager::PlayFX(isHeadShot ? SoundManager::FX::HeadShot : SoundManager::FX::BodyShot);
}

void LocationDamageModified::onCollisionEnter(const sl::Collision& collision) {
    const AI* brain = AIComponent.get();
    if (!brain || !brain->isActiveAndEnabled()) return;
    sl::GameObject* other = collision.gameObject();
    const LocationDamageModified* part = other ? other->getComponent<LocationDamageModified>() : nullptr;
    const AI* otherBrain = part ? part->AIComponent.get() : nullptr;
    // An active brain means the other NPC is alive, and living NPCs keep colliding. RagDollDie
    // disables the brain, which lets its parts through.
    if (!otherBrain || otherBrain->isActiveAndEnabled()) return;
    sl::Collider* theirs = collision.collider.get();
    sl::Collider* mine = collision.ownCollider.get();
    if (theirs && mine) sl::Physics::ignoreCollision(*theirs, *mine);
}
