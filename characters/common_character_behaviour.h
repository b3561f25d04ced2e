// The shared base of the scripted characters: what the level script calls on every character. The
// walking, reactions and deaths come with the scripted characters themselves.
// Depends on: engine/core/component.h.
#pragma once

#include "engine/core/component.h"

class CommonCharacterBehaviour : public sl::Component {
    SL_COMPONENT(CommonCharacterBehaviour, sl::Component)
public:
    bool isAlerted = false;
    bool isDead = false;

    // The character heard a shot (the level script alerts everyone 2 s after each shot).
    virtual void onAlert() { isAlerted = true; }
};
