/*
 * Exposes the shared flags and alert by name; as onAlert is virtual, the call reaches a subclass's
 * own version.
 */
#include "characters/common_character_behaviour.h"

#include "engine/core/log.h"

SL_DEFINE_COMPONENT(CommonCharacterBehaviour, sl::Component) {
    t.field("isAlerted", &CommonCharacterBehaviour::isAlerted);
    t.field("isDead", &CommonCharacterBehaviour::isDead);
    t.method("onAlert", &CommonCharacterBehaviour::onAlert);
}

void CommonCharacterBehaviour::onAlert() { sl::Log::info("CommonCharacterBehaviour::onAlert()"); }
