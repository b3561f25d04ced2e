// The rig's own hit location: a collider of an NPC that passes the hits it takes on to its owner (the NPC's
// brain), scaled by the location's damageMultiplier. The owner is anything in the object's parents that
// implements HitLocationOwner; while the owner is switched off (a dead or disabled NPC) the location takes
// nothing. A location without an owner ignores hits.
// Depends on: engine/core/component.h.
//
// Document fields: "owner" (the first HitLocationOwner in the parents when unset), "damageMultiplier" (1).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

// What a hit location hands its hits to.
class HitLocationOwner {
public:
    virtual ~HitLocationOwner() = default;
    // Whether hits on the owner's locations count now.
    virtual bool takesLocationHits() const = 0;
    virtual void ApplyLocationDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, sl::Transform* attacker,
                                     bool isPlayer, bool isExplosion) = 0;
};

class LocationDamage : public sl::Component {
    SL_COMPONENT(LocationDamage, sl::Component)
public:
    sl::Ref<sl::Component> owner;
    float damageMultiplier = 1.f;

    // The owner, when it takes hits now; none otherwise.
    HitLocationOwner* activeOwner() const;
    void ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, sl::Transform* attacker, bool isPlayer,
                     bool isExplosion);

protected:
    void onEnabled() override;
};
