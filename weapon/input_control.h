// The player's input mapping: turns the engine's named buttons and axes, the HUD buttons and the zoom
// slider into the flags and values the weapon, the zoom and the rig read every frame. On the player
// object (tagged "Player"), before the FPSPlayer so that the player sees this frame's input.
//
// The HUD's fire, reload and zoom buttons arrive through ButtonDown / ButtonUp (by the button object's
// tag: "FireButton", "ReloadButton", "ZoomButton") and hold their flag until the matching up; the zoom
// slider writes zooming_now. Every other flag is read afresh each frame. While the player restarts only
// the fire flag drops; the rest keep their last values.
// Depends on: engine/ui/input.h, kit (FPSPlayer, RigInput), engine/core/component.h.
//
// Document fields: "deadzone" (0.15), "FPSPlayerComponent" (bound from the own object when unset).
// Methods by name: "ButtonDown", "ButtonUp" (the button's object).
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/input.h"
#include "kit/rig_input.h"

class FPSPlayer;
namespace sl {
class Input;
}

class InputControl : public sl::Component, public RigInput {
    SL_COMPONENT(InputControl, sl::Component)
public:
    sl::Ref<FPSPlayer> FPSPlayerComponent;

    bool fireHold = false, firePress = false, reloadPress = false, fireModePress = false;
    bool jumpHold = false, jumpPress = false, crouchHold = false, proneHold = false, sprintHold = false;
    bool zoomHold = false, zoomPress = false, leanLeftHold = false, leanRightHold = false;
    bool useHold = false, usePress = false, usePressUp = false;
    bool toggleCameraHold = false, toggleCameraDown = false, grenadeHold = false, deadzonePress = false;
    bool meleePress = false, flashlightPress = false, holsterPress = false, dropPress = false;
    bool bulletTimePress = false, moveHold = false, movePress = false, throwHold = false;
    bool helpPress = false, menuPress = false, pausePress = false;
    bool selectNextPress = false, selectPrevPress = false, selectGrenPress = false;
    bool selectWeap1Press = false, selectWeap2Press = false, selectWeap3Press = false, selectWeap4Press = false;
    bool selectWeap5Press = false, selectWeap6Press = false, selectWeap7Press = false, selectWeap8Press = false;
    bool selectWeap9Press = false, selectWeap0Press = false;

    float mouseWheel = 0.f;

    bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
    float moveXButton = 0.f, moveYButton = 0.f;

    float deadzone = 0.15f;
    glm::vec2 moveInput{0.f}, lookInput{0.f};
    float moveX = 0.f, moveY = 0.f, lookX = 0.f, lookY = 0.f;

    bool xboxDpadLeftHold = false, xboxDpadRightHold = false, xboxDpadUpHold = false, xboxDpadDownHold = false;
    bool xboxDpadLeftPress = false, xboxDpadRightPress = false, xboxDpadUpPress = false, xboxDpadDownPress = false;
    bool xbdpLstate = false, xbdpRstate = false, xbdpUstate = false, xbdpDstate = false;

    bool fireHoldUI = false, reloadHoldUI = false, zooming_now = false;

    void ButtonDown(sl::GameObject* button);
    void ButtonUp(sl::GameObject* button);
    // `input` times its own size, scaled to 60 frames per second of the smoothed frame time.
    float AccelerateInput(float input) const;
    // A stick's value after the dead zone: 0 inside it, rescaled to reach 1 at full travel.
    glm::vec2 applyDeadzone(glm::vec2 stick) const;

    // RigInput
    bool zoomHeld() const override { return zoomHold; }
    bool sprintHeld() const override { return sprintHold; }
    bool crouchHeld() const override { return crouchHold; }
    bool proneHeld() const override { return proneHold; }
    float moveXInput() const override { return moveX; }
    float moveYInput() const override { return moveY; }

protected:
    void onCreated() override;
    void onStarted() override;
    void onUpdate() override;

private:
    void setHudFlag(const sl::GameObject* button, bool down);
    void readPad(const sl::Input& input);
    // The input names read every frame, resolved once per Input.
    void resolveNames(const sl::Input& input);
    std::vector<sl::InputName> names_;
    const sl::Input* namesFor_ = nullptr;
};
