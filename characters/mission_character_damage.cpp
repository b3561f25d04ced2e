/*
 * Keeps a scripted character's hit points and announces its death. The caller asks isHeadshot
 * first, which leaves its answer in lastHitHead_ for the ApplyDamage that follows.
 */
#include "characters/mission_character_damage.h"

#include "characters/character_behaviour.h"
#include "characters/player_kills.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

SL_DEFINE_COMPONENT(MissionCharacterDamage, sl::Component) {
    t.field("OnDie", &MissionCharacterDamage::OnDie);
    t.field("hitHeadShot", &MissionCharacterDamage::hitHeadShot);
    t.field("hitPoints", &MissionCharacterDamage::hitPoints);
}

void MissionCharacterDamage::ApplyDamage(float damage, glm::vec3, glm::vec3, sl::Transform*, bool isPlayer, bool,
                                         sl::Rigidbody*, float) {
    // Taken and cleared before any return, so each answer serves one hit, even one on a corpse.
    const bool headHit = lastHitHead_;
    lastHitHead_ = false;          // an explosion after a shot is not a head hit
    if (hitPoints <= 0.f) return;  // a dead character cannot die again
    // Exactly enough damage kills: 100 - 100 is not above 0.
    if (hitPoints - damage > 0.f) {
        hitPoints -= damage;
        return;
    }
    hitPoints = 0.f;
    if (isPlayer) PlayerKills::OnPlayerKill.raise(headHit);
    OnDie.invoke(sl::ObjectRef(&gameObject()));
    world().destroy(gameObject(), kBodyStaysFor);
}

bool MissionCharacterDamage::isHeadshot(const sl::Collider* hitCollider) {
    // A null collider counts as a body hit and also clears an earlier head hit.
    lastHitHead_ = hitCollider && hitCollider->gameObject().compareTag("Head");
    if (!lastHitHead_) return false;
    hitHeadShot = true;
    if (CharacterBehaviour* behaviour = getComponent<CharacterBehaviour>()) behaviour->HeadshotKill = true;
    return true;
}
