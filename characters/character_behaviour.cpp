#include "characters/character_behaviour.h"

SL_DEFINE_COMPONENT(CharacterBehaviour, CommonCharacterBehaviour) {
    t.field("type", &CharacterBehaviour::type);
    t.field("HeadshotKill", &CharacterBehaviour::HeadshotKill);
    t.method("startCharacterBehaviour", &CharacterBehaviour::startCharacterBehaviour);
}
