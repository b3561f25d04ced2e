#include "kit/player_walker.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "kit/rig_input.h"

SL_DEFINE_COMPONENT(PlayerWalker, sl::Component) {
    t.field("capsuleHeight", &PlayerWalker::capsuleHeight);
    t.field("sprintReload", &PlayerWalker::sprintReload);
    t.field("hideWeapon", &PlayerWalker::hideWeapon);
    t.method("Die", &PlayerWalker::Die);
}

void PlayerWalker::Die() {
    stopped = true;
    inputX = inputY = 0.f;
    moving = sprintActive = cancelSprint = proneMoving = false;
}

void PlayerWalker::onEnabled() {
    input_ = findRigInput(gameObject());
}

void PlayerWalker::onUpdate() {
    const RigInput* in = rigInputOf(input_);
    if (!in || stopped) return;
    inputX = in->moveXInput();
    inputY = in->moveYInput();
    moving = std::fabs(inputX) > 0.01f || std::fabs(inputY) > 0.01f;
    crouched = in->crouchHeld();
    prone = in->proneHeld();
    proneMoving = prone && moving;
    // Sprinting needs forward movement; the vantage point leaves nowhere to run, but the flag keeps the
    // weapon's sprint rules honest for keyboards and pads.
    sprintActive = in->sprintHeld() && inputY > 0.f && !crouched && !prone;
}
