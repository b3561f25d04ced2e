// The alert of an armed NPC: the first time a shot is heard it hands wider shooting and attack ranges to
// the NPC's brain (the AI component on the same object). The brain is looked up by its type name, so this
// piece needs nothing of the combat AI but the two by-name setters "setShootRange" and "setAttackRange";
// a brain without them is left as it is.
// Document fields: "ShootRange", "AttackRange".
// Depends on: common_character_behaviour.h.
#pragma once

#include "characters/common_character_behaviour.h"

class NPCCharacterBehaviour : public CommonCharacterBehaviour {
    SL_COMPONENT(NPCCharacterBehaviour, CommonCharacterBehaviour)
public:
    int ShootRange = 100;
    int AttackRange = 100;

    void onAlert() override;

protected:
    void onStarted() override;

private:
    sl::Ref<sl::Component> _npcAI;
};
