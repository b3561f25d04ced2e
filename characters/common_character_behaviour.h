// The shared base of everyone who reacts to a shot being heard: the scripted characters and the armed
// NPCs' small alert behaviour. The level script alerts every character through onAlert, whatever kind it is.
// Depends on: engine/core/component.h.
#pragma once

#include "engine/core/component.h"

class CommonCharacterBehaviour : public sl::Component {
    SL_COMPONENT(CommonCharacterBehaviour, sl::Component)
public:
    bool isAlerted = false;
    bool isDead = false;

    // The character heard a shot (the level script alerts everyone 2 s after each shot). The base only
    // writes a log line; the kinds of character say what alert means for them.
    virtual void onAlert();
};
