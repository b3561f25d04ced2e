/*
 * Finds the brain once at start and passes it new ranges on the first alert.
 */
#include "characters/npc_character_behaviour.h"

SL_DEFINE_COMPONENT(NPCCharacterBehaviour, CommonCharacterBehaviour) {
    t.field("ShootRange", &NPCCharacterBehaviour::ShootRange);
    t.field("AttackRange", &NPCCharacterBehaviour::AttackRange);
}

void NPCCharacterBehaviour::onStarted() {
    if (const sl::ComponentType* brain = sl::ComponentRegistry::find("AI")) _npcAI = gameObject().getComponent(*brain);
}

void NPCCharacterBehaviour::onAlert() {
    // Later alerts stop here, so ranges changed since the first one are not overwritten.
    if (isAlerted) return;
    isAlerted = true;
    if (sl::Component* brain = _npcAI.get()) {
        brain->callMethod("setShootRange", ShootRange);
        brain->callMethod("setAttackRange", AttackRange);
    }
}
