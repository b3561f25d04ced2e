/*
 * Turns the engine's named axes and buttons into the held, pressed and released flags and the move
 * and look values stored on this component. onCreated adds the bindings, and the first update with
 * a player that isn't restarting resolves the names into names_, which later frames index by
 * position. On-screen buttons arrive between frames through ButtonDown and ButtonUp, which leave
 * flags that the next update merges with the physical input. The order of names_ is shared by the
 * Name enum, kNames, kButtonFlags and resolveNames, so these have to change together.
 */
#include "weapon/input_control.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/ui/input.h"
#include "kit/fps_player.h"
#include "weapon/player_input_settings.h"

SL_DEFINE_COMPONENT(InputControl, sl::Component) {
    t.field("FPSPlayerComponent", &InputControl::FPSPlayerComponent);
    t.field("deadzone", &InputControl::deadzone);
    t.method("ButtonDown", &InputControl::ButtonDown);
    t.method("ButtonUp", &InputControl::ButtonUp);
}

namespace {

// The held / pressed flags read from one named button each, in one table so the frame is a loop.
struct ButtonFlag {
    const char* name;
    // A null member pointer means that this state of the button isn't stored, and the loops skip
    // it.
    bool InputControl::*held;
    bool InputControl::*pressed;
    bool InputControl::*released;
};

// The names read by the frame besides the flag table, in the order of `Name`.
enum Name : size_t {
    // kNamedCount stays last: its value, 16, is the size of kNames and also the index in names_
    // where the button table's names begin.
    kLeft, kRight, kForward, kBack, kMoveX, kMoveY, kLookX, kLookY, kMouseX, kMouseY, kRightTrigger, kFire,
    kWheel, kReload, kDpadX, kDpadY, kNamedCount
};
const char* const kNames[kNamedCount] = {
    "Left", "Right", "Forward", "Back", "Joystick Move X", "Joystick Move Y", "Joystick Look X",
    "Joystick Look Y", "Mouse X", "Mouse Y", "Xbox R Trigger", "Fire", "Mouse Scroll Wheel", "Reload",
    "Xbox Dpad X", "Xbox Dpad Y",
};

// A new row needs no other change here, since resolving, reading and clearing all loop over this
// table.
const ButtonFlag kButtonFlags[] = {
    {"Fire Mode", nullptr, &InputControl::fireModePress, nullptr},
    {"Jump", &InputControl::jumpHold, &InputControl::jumpPress, nullptr},
    {"Crouch", &InputControl::crouchHold, nullptr, nullptr},
    {"Prone", &InputControl::proneHold, nullptr, nullptr},
    {"Sprint", &InputControl::sprintHold, nullptr, nullptr},
    {"Lean Left", &InputControl::leanLeftHold, nullptr, nullptr},
    {"Lean Right", &InputControl::leanRightHold, nullptr, nullptr},
    {"Use", &InputControl::useHold, &InputControl::usePress, &InputControl::usePressUp},
    {"Toggle Camera", &InputControl::toggleCameraHold, &InputControl::toggleCameraDown, nullptr},
    {"Throw Grenade", &InputControl::grenadeHold, nullptr, nullptr},
    {"Melee Attack", nullptr, &InputControl::meleePress, nullptr},
    {"Toggle Flashlight", nullptr, &InputControl::flashlightPress, nullptr},
    {"Holster Weapon", nullptr, &InputControl::holsterPress, nullptr},
    {"Drop Weapon", nullptr, &InputControl::dropPress, nullptr},
    {"Bullet Time", nullptr, &InputControl::bulletTimePress, nullptr},
    {"Toggle Deadzone Aiming", nullptr, &InputControl::deadzonePress, nullptr},
    {"Help", nullptr, &InputControl::helpPress, nullptr},
    {"Main Menu", nullptr, &InputControl::menuPress, nullptr},
    {"Pause", nullptr, &InputControl::pausePress, nullptr},
    {"Select Next Weapon", nullptr, &InputControl::selectNextPress, nullptr},
    {"Select Previous Weapon", nullptr, &InputControl::selectPrevPress, nullptr},
    {"Select Next Grenade", nullptr, &InputControl::selectGrenPress, nullptr},
    {"Select Weapon 1", nullptr, &InputControl::selectWeap1Press, nullptr},
    {"Select Weapon 2", nullptr, &InputControl::selectWeap2Press, nullptr},
    {"Select Weapon 3", nullptr, &InputControl::selectWeap3Press, nullptr},
    {"Select Weapon 4", nullptr, &InputControl::selectWeap4Press, nullptr},
    {"Select Weapon 5", nullptr, &InputControl::selectWeap5Press, nullptr},
    {"Select Weapon 6", nullptr, &InputControl::selectWeap6Press, nullptr},
    {"Select Weapon 7", nullptr, &InputControl::selectWeap7Press, nullptr},
    {"Select Weapon 8", nullptr, &InputControl::selectWeap8Press, nullptr},
    {"Select Weapon 9", nullptr, &InputControl::selectWeap9Press, nullptr},
    {"Select Weapon 0", nullptr, &InputControl::selectWeap0Press, nullptr},
};

// One direction pair of the pad's cross: hold while pushed, press on the first frame only.
void padDirection(float value, bool& negHold, bool& negPress, bool& negState, bool& posHold, bool& posPress,
                  bool& posState) {
    if (value > 0.f) {
        posHold = true;
        // The state is read before it is set, which limits the press to one frame: the first
        // pushed frame finds false and gives true, the next finds true and gives false.
        posPress = !posState;
        posState = true;
    } else if (value < 0.f) {
        negHold = true;
        negPress = !negState;
        negState = true;
    } else {
        negHold = negPress = negState = false;
        posHold = posPress = posState = false;
    }
}

}  // namespace

void InputControl::onCreated() {
    if (!FPSPlayerComponent) FPSPlayerComponent = getComponent<FPSPlayer>();
    addPlayerInputBindings(world().system<sl::Input>().map());
}

void InputControl::onStarted() {
    // Tried again for a player component that wasn't there yet when this one was created.
    if (!FPSPlayerComponent) FPSPlayerComponent = getComponent<FPSPlayer>();
}

float InputControl::AccelerateInput(float input) const {
    // 0.125 and 8 cancel out, leaving input * |input| * 60 * dt. At 60 frames a second a half push
    // gives 0.25 and a full one 1, with the sign kept; at 30 frames each value doubles, so the
    // turn per second stays the same.
    return input * 0.125f * (8.f * std::fabs(input)) * static_cast<float>(world().clock().smoothDeltaTime()) * 60.f;
}

glm::vec2 InputControl::applyDeadzone(glm::vec2 stick) const {
    // The test for a magnitude of 0 matters when deadzone is 0: a resting stick passes the first
    // comparison, and the division below would be by zero.
    const float magnitude = glm::length(stick);
    // A dead zone of the whole travel (or more) leaves nothing to rescale: the stick reads 0.
    if (magnitude < deadzone || magnitude <= 0.f || deadzone >= 1.f) return glm::vec2(0.f);
    // Keeps the direction and stretches the rest of the travel to start from 0, so there is no
    // jump at the edge. With a dead zone of 0.2, a push of 0.2 gives 0, 0.6 gives 0.5 and 1 gives
    // 1.
    return stick / magnitude * ((magnitude - deadzone) / (1.f - deadzone));
}

void InputControl::onUpdate() {
    const FPSPlayer* player = FPSPlayerComponent.get();
    // Without a player, or during a restart, nothing is read; fireHold is cleared and the other
    // fields keep their last values.
    if (!player || player->restarting) {
        fireHold = false;
        return;
    }
    const sl::Input& input = world().system<sl::Input>();
    // The resolved names belong to one Input object, so they are looked up again if the world
    // supplies a different one.
    if (namesFor_ != &input) resolveNames(input);
    const sl::InputName* n = names_.data();

    leftHold = input.buttonHeld(n[kLeft]);
    rightHold = input.buttonHeld(n[kRight]);
    forwardHold = input.buttonHeld(n[kForward]);
    backHold = input.buttonHeld(n[kBack]);
    // Opposite buttons held together cancel out to 0.
    moveXButton = (leftHold && !rightHold) ? -1.f : (rightHold && !leftHold) ? 1.f : 0.f;
    moveYButton = (forwardHold && !backHold) ? 1.f : (backHold && !forwardHold) ? -1.f : 0.f;

    moveInput = applyDeadzone({input.axisRaw(n[kMoveX]), input.axisRaw(n[kMoveY])});
    lookInput = applyDeadzone({input.axisRaw(n[kLookX]), input.axisRaw(n[kLookY])});
    // Buttons and stick add up, so the sum is clamped: a held button and a stick at 0.6 give 1,
    // not 1.6.
    moveX = std::clamp(moveXButton + moveInput.x, -1.f, 1.f);
    moveY = std::clamp(moveYButton + moveInput.y, -1.f, 1.f);
    // Mouse movement is added as it comes; only the stick goes through the acceleration curve, and
    // the sum isn't clamped.
    lookX = input.axisRaw(n[kMouseX]) + AccelerateInput(lookInput.x);
    lookY = input.axisRaw(n[kMouseY]) + AccelerateInput(lookInput.y);

    // The trigger counts once it is past a tenth of its range, so a slight resting value doesn't
    // fire.
    fireHold = input.axisRaw(n[kRightTrigger]) > 0.1f || fireHoldUI || input.buttonPressed(n[kFire]);
    zoomHold = zooming_now;

    readPad(input);

    mouseWheel = input.axisRaw(n[kWheel]);
    reloadPress = input.buttonPressed(n[kReload]) || reloadHoldUI;

    // The flags must be cleared before leaving, or one set in the last frame would stay true. Axes
    // and the pad have been read by this point, so this shortcut doesn't affect them.
    if (!input.anyButtonActivity()) {  // nothing pressed anywhere (every headless frame): no look-ups
        for (const ButtonFlag& f : kButtonFlags) {
            if (f.held) this->*f.held = false;
            if (f.pressed) this->*f.pressed = false;
            if (f.released) this->*f.released = false;
        }
        return;
    }
    const sl::InputName* flagNames = n + kNamedCount;
    for (const ButtonFlag& f : kButtonFlags) {
        // Advances once for each row, whichever flags the row has, to stay in step with the order
        // in which resolveNames added the names.
        const sl::InputName name = *flagNames++;
        if (f.held) this->*f.held = input.buttonHeld(name);
        if (f.pressed) this->*f.pressed = input.buttonPressed(name);
        if (f.released) this->*f.released = input.buttonReleased(name);
    }
}

void InputControl::resolveNames(const sl::Input& input) {
    // Emptied first, because names are found by position and a second run would otherwise append
    // behind the old ones.
    names_.clear();
    for (const char* name : kNames) names_.push_back(input.resolve(name));
    for (const ButtonFlag& f : kButtonFlags) {
        names_.push_back(input.resolve(f.name));
        input.buttonHeld(names_.back());  // a name without a binding says so now, not only once pressed
    }
    namesFor_ = &input;
}

void InputControl::readPad(const sl::Input& input) {
    const sl::InputName* n = names_.data();
    // The negative direction is passed first: left on this axis, down on the next. The state
    // fields carry over between frames so that a press can be told from a hold.
    padDirection(input.axisRaw(n[kDpadX]), xboxDpadLeftHold, xboxDpadLeftPress, xbdpLstate, xboxDpadRightHold,
                 xboxDpadRightPress, xbdpRstate);
    padDirection(input.axisRaw(n[kDpadY]), xboxDpadDownHold, xboxDpadDownPress, xbdpDstate, xboxDpadUpHold,
                 xboxDpadUpPress, xbdpUstate);
}

// The button's tag picks the flag, which then stays set over any number of frames until ButtonUp
// clears it. A null button or one with another tag changes nothing.
void InputControl::setHudFlag(const sl::GameObject* button, bool down) {
    if (!button) return;
    if (button->compareTag("FireButton")) fireHoldUI = down;
    else if (button->compareTag("ReloadButton")) reloadHoldUI = down;
    else if (button->compareTag("ZoomButton")) zooming_now = down;
}

void InputControl::ButtonDown(sl::GameObject* button) { setHudFlag(button, true); }
void InputControl::ButtonUp(sl::GameObject* button) { setHudFlag(button, false); }
