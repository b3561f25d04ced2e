// One hit location (a body-part collider) of an armed NPC. A hit here goes whole to the NPC's
// CharacterDamage through its brain (no multiplier for the part) and, for the player's shots, plays the
// head-shot or body-shot effect. A part whose brain, or whose brain's damage component, is missing logs
// one line per hit and ignores it.
// While its NPC lives, a part that bumps into a dead NPC's part stops colliding with it, so the living do
// not trip over corpses.
// Depends on: engine/core, engine/physics (collision), game/sound_manager.h, characters/ai.h.
//
// Document fields: "AIComponent" (the brain; the one in the parents when unset), "isHeadShot".
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

class AI;

class LocationDamageModified : public sl::Component {
    SL_COMPONENT(LocationDamageModified, sl::Component)
public:
    static constexpr const char* kNoBrainLine =
        "LocationDamageModified: NPC body part hit without reference to its main AI component, please set the "
        "reference in the scene.";

    sl::Ref<AI> AIComponent;
    bool isHeadShot = false;

    void ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, sl::Transform* attacker, bool isPlayer,
                     bool isExplosion);

    void onCollisionEnter(const sl::Collision& collision) override;

protected:
    void onEnabled() override;
};
