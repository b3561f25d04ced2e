// A scripted character (civilian, target, police officer, prisoner...). The level starts it; it raises
// its escape and alert events for the outcome rules and the scenarios.
// Depends on: common_character_behaviour.h, engine/core/event.h.
#pragma once

#include "characters/character_type_enum.h"
#include "characters/common_character_behaviour.h"
#include "engine/core/event.h"

class CharacterBehaviour : public CommonCharacterBehaviour {
    SL_COMPONENT(CharacterBehaviour, CommonCharacterBehaviour)
public:
    static inline sl::Event<sl::GameObject*> OnCharacterEscaped;
    static inline sl::Event<sl::GameObject*> OnCharacterAlert;

    CharacterTypeEnum type = CharacterTypeEnum::CIVILIANMALE;
    bool HeadshotKill = false;  // this target must die by a head shot
    bool isExploded = false;
    bool started = false;
    virtual void startCharacterBehaviour() { started = true; }
};
