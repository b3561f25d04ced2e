#include "characters/common_character_behaviour.h"

SL_DEFINE_COMPONENT(CommonCharacterBehaviour, sl::Component) {
    t.field("isAlerted", &CommonCharacterBehaviour::isAlerted);
    t.method("onAlert", &CommonCharacterBehaviour::onAlert);
}
