// A breakable pane (glass) with a person behind it: a hit first tells OnEnemyHit who stands behind
// (`enemy`, as a body shot), then breaks the pane as any breakable (150 hit points to start with). The
// shot's own resolution damages breakables through the base operation; the event is for levels that want
// to react to the person behind being aimed at.
// Depends on: kit/breakable_object.h, engine/core/event.h.
//
// Document fields: those of BreakableObject, "enemy".
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "kit/breakable_object.h"

class BreakableWithPerson : public BreakableObject {
    SL_COMPONENT(BreakableWithPerson, BreakableObject)
public:
    // (obj, isHeadShot, isBodyShot, attackDir, attackerPos)
    static inline sl::Event<sl::Transform*, bool, bool, glm::vec3, glm::vec3> OnEnemyHit;

    sl::ObjectRef enemy;

    BreakableWithPerson() { hitPoints = 150.f; }
    void ApplyDamage(float damage) override;
};
