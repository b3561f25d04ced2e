// The hostage level's pair: the hostage and the hostage taker react to the player's kills. On the level
// object, beside its LevelScript.
// Depends on: characters/character_behaviour.h.
#pragma once

#include "engine/core/component.h"

class CharacterBehaviour;

class HostageMechanism : public sl::Component {
    SL_COMPONENT(HostageMechanism, sl::Component)
public:
    sl::Ref<CharacterBehaviour> hostageCharacterBehaviour;
    sl::Ref<CharacterBehaviour> enemyCharacterBehaviour;

    // The hostage taker is down: the hostage reacts, and the hostage rules no longer apply.
    void AlertHostage();
    // A civilian was shot: the hostage taker reacts.
    void AlertEnemy();
};
