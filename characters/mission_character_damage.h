// The hit points of a scripted character (civilian, target, police officer), on its root object.
//
// ApplyDamage takes only the damage: a dead character (hitPoints <= 0) takes nothing more; damage that
// leaves more than 0 is subtracted; otherwise the points drop to 0, OnDie is invoked once with the
// character's own object, and that object is destroyed 5 seconds later. Head and body hits do the same
// damage: the head only matters for sounds, death animations and the mission rules.
// isHeadshot(collider) tells a "Head" collider: it then marks hitHeadShot and the character behaviour's
// HeadshotKill (which picks the head-shot deaths), whether or not the hit kills. A death by the player's
// hit raises PlayerKills.OnPlayerKill, a head kill when the isHeadshot just before it met the head.
// Depends on: engine/core (component, bound event), characters/character_behaviour.h.
//
// Document fields: "hitPoints" (100), "hitHeadShot", "OnDie" (bindings get the dying character's object).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/bound_event.h"
#include "engine/core/component.h"

namespace sl {
class Collider;
class Rigidbody;
}  // namespace sl

class MissionCharacterDamage : public sl::Component {
    SL_COMPONENT(MissionCharacterDamage, sl::Component)
public:
    static constexpr double kBodyStaysFor = 5.0;  // seconds from the death to the object's removal

    sl::BoundEvent OnDie;
    bool hitHeadShot = false;
    float hitPoints = 100.f;

    void ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, sl::Transform* attacker, bool isPlayer,
                     bool isExplosion, sl::Rigidbody* hitBody = nullptr, float bodyForce = 0.f);
    bool isHeadshot(const sl::Collider* hitCollider);
    bool isDead() const { return hitPoints <= 0.f; }

private:
    bool lastHitHead_ = false;  // the hit being applied met the head (isHeadshot comes just before it)
};
