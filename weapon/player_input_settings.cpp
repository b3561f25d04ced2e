/*
 * Fills an input map with default keys, mouse sources and pad controls for the names the player's
 * input mapping uses. Three helpers build the usual kinds of binding, a button, an analog pad axis
 * and an axis made of two buttons, while the mouse axes are built in place. Every addition first
 * asks the map whether the name is taken, so calling this again adds nothing, and settings that
 * should win must be in the map beforehand.
 */
#include "weapon/player_input_settings.h"

#include <initializer_list>
#include <string>

#include "engine/ui/input_map.h"

namespace {

using sl::InputBinding;
using sl::InputButton;
using sl::Key;
using sl::PadAxis;
using sl::PadButton;

InputButton key(Key k) { return InputButton::of(k); }
InputButton pad(PadButton b) { return InputButton::of(b); }

// The check is by name alone: a name already present keeps its own keys and gains none of these,
// even if its list is shorter.
void addButton(sl::InputMap& map, const char* name, std::initializer_list<InputButton> positive) {
    if (map.has(name)) return;
    InputBinding b;
    b.name = name;
    b.positive = positive;
    map.add(std::move(b));
}

void addPadAxis(sl::InputMap& map, const char* name, PadAxis axis) {
    if (map.has(name)) return;
    InputBinding b;
    b.name = name;
    b.analog = sl::AnalogSource::Pad;
    b.padAxis = axis;
    b.sensitivity = 1.f;
    // With InputControl's default dead zone of 0.15, a stick at 0.1 still passes here and is
    // dropped there; a larger value here would cut the travel a second time.
    b.dead = 0.001f;  // the mapping applies its own dead zone
    map.add(std::move(b));
}

// Negative comes before positive, and both have the same type, so the compiler will not notice a
// swap that reverses the axis.
void addDigitalAxis(sl::InputMap& map, const char* name, InputButton negative, InputButton positive) {
    if (map.has(name)) return;
    InputBinding b;
    b.name = name;
    b.negative = {negative};
    b.positive = {positive};
    b.snap = true;
    map.add(std::move(b));
}

}  // namespace

void addPlayerInputBindings(sl::InputMap& map) {
    // Within these defaults no key or pad button serves two names. Keep it so when adding one, or
    // a single press would set off two actions.
    addButton(map, "Fire", {key(Key::Space), key(Key::LeftControl), pad(PadButton::RightShoulder)});
    // The scope: the right mouse button or a pad's left shoulder toggles full zoom (DesktopControls).
    addButton(map, "Zoom", {InputButton::of(sl::MouseButton::Right), pad(PadButton::LeftShoulder)});
    // The triggers are read as analog axes, unlike the shoulder buttons used for Fire and Zoom, so
    // they have names of their own.
    addPadAxis(map, "Xbox L Trigger", PadAxis::LeftTrigger);
    addButton(map, "Reload", {key(Key::R), pad(PadButton::X)});
    addButton(map, "Left", {key(Key::A), key(Key::Left)});
    addButton(map, "Right", {key(Key::D), key(Key::Right)});
    addButton(map, "Forward", {key(Key::W), key(Key::Up)});
    addButton(map, "Back", {key(Key::S), key(Key::Down)});
    addPadAxis(map, "Joystick Move X", PadAxis::LeftX);
    addPadAxis(map, "Joystick Move Y", PadAxis::LeftY);
    addPadAxis(map, "Joystick Look X", PadAxis::RightX);
    addPadAxis(map, "Joystick Look Y", PadAxis::RightY);
    addPadAxis(map, "Xbox R Trigger", PadAxis::RightTrigger);
    addDigitalAxis(map, "Xbox Dpad X", pad(PadButton::DpadLeft), pad(PadButton::DpadRight));
    // Down is the negative side, so up on the pad gives a positive value.
    addDigitalAxis(map, "Xbox Dpad Y", pad(PadButton::DpadDown), pad(PadButton::DpadUp));
    // The mouse axes do not go through addPadAxis, which would set a pad source, a sensitivity of
    // 1 and its own dead value; here only the source and a sensitivity of 0.1 are set.
    if (!map.has("Mouse X")) {
        InputBinding b;
        b.name = "Mouse X";
        b.analog = sl::AnalogSource::MouseX;
        b.sensitivity = 0.1f;
        map.add(std::move(b));
    }
    if (!map.has("Mouse Y")) {
        InputBinding b;
        b.name = "Mouse Y";
        b.analog = sl::AnalogSource::MouseY;
        b.sensitivity = 0.1f;
        map.add(std::move(b));
    }
    if (!map.has("Mouse Scroll Wheel")) {
        InputBinding b;
        b.name = "Mouse Scroll Wheel";
        b.analog = sl::AnalogSource::MouseWheel;
        b.sensitivity = 0.1f;
        map.add(std::move(b));
    }
    addButton(map, "Fire Mode", {key(Key::X), pad(PadButton::Back)});
    addButton(map, "Jump", {pad(PadButton::A)});  // Space fires: the rig stands at its vantage point
    addButton(map, "Crouch", {key(Key::C), pad(PadButton::B)});
    addButton(map, "Prone", {key(Key::Z)});
    addButton(map, "Sprint", {key(Key::LeftShift), pad(PadButton::LeftStick)});
    addButton(map, "Lean Left", {key(Key::Q)});
    addButton(map, "Lean Right", {key(Key::E)});
    addButton(map, "Use", {key(Key::F), pad(PadButton::Y)});
    addButton(map, "Toggle Camera", {key(Key::V)});
    addButton(map, "Throw Grenade", {key(Key::G)});
    addButton(map, "Melee Attack", {key(Key::B), pad(PadButton::RightStick)});
    addButton(map, "Toggle Flashlight", {key(Key::L)});
    addButton(map, "Holster Weapon", {key(Key::H)});
    addButton(map, "Drop Weapon", {key(Key::Backspace)});
    addButton(map, "Bullet Time", {key(Key::T)});
    addButton(map, "Toggle Deadzone Aiming", {key(Key::Y)});
    addButton(map, "Help", {key(Key::F1)});
    addButton(map, "Main Menu", {key(Key::Tab)});
    addButton(map, "Pause", {key(Key::Escape), key(Key::P), pad(PadButton::Start)});
    addButton(map, "Select Next Weapon", {key(Key::Period)});
    addButton(map, "Select Previous Weapon", {key(Key::Comma)});
    addButton(map, "Select Next Grenade", {key(Key::N)});
    // The loop below indexes this by weapon number, so the order must stay 0 to 9: entry 0 goes to
    // Select Weapon 0 and entry 9 to Select Weapon 9.
    static const Key digits[] = {Key::Digit0, Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4,
                                 Key::Digit5, Key::Digit6, Key::Digit7, Key::Digit8, Key::Digit9};
    for (int n = 0; n <= 9; ++n) {
        const std::string name = "Select Weapon " + std::to_string(n);
        addButton(map, name.c_str(), {key(digits[n])});
    }
}
