// Damage of an armed NPC; its death is reported to the outcome rules.
// Depends on: engine/core/component.h, engine/core/event.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

class CharacterDamage : public sl::Component {
    SL_COMPONENT(CharacterDamage, sl::Component)
public:
    static inline sl::Event<> OnCharacterDied;
    float hitPoints = 100.f;
};
