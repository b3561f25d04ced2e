// The player's movement state. The player stands at a fixed vantage point, so the walker moves nothing:
// it keeps the flags the weapon and the zoom read (sprinting, crouching, prone, hidden weapon, holding
// breath under water) and the movement input of this frame.
// Depends on: engine/core/component.h, rig_input.h.
//
// The player's death ("Die", a message to the player's object) stops the walker: from then on it reads no
// input and every movement flag stays off.
// Document fields: "capsuleHeight" (1.8), "sprintReload" (false), "hideWeapon" (false). Methods by name:
// "Die".
#pragma once

#include "engine/core/component.h"

class PlayerWalker : public sl::Component {
    SL_COMPONENT(PlayerWalker, sl::Component)
public:
    float capsuleHeight = 1.8f;
    bool sprintReload = false;  // a reload may run while sprinting
    bool hideWeapon = false;    // the weapon is put away (no shots, no zoom, no reload)

    // Written every frame from the input.
    float inputX = 0.f, inputY = 0.f;
    bool moving = false;
    bool sprintActive = false;
    bool cancelSprint = false;
    bool crouched = false;
    bool prone = false;
    bool proneMoving = false;    // moving while prone: no zoom
    bool holdingBreath = false;  // under water
    bool stopped = false;        // the player died

    void Die();

protected:
    void onEnabled() override;
    void onUpdate() override;

private:
    sl::Ref<sl::Component> input_;
};
