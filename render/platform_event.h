// Input and window events as plain data, translated from SDL by Window::pollEvents so the engine never sees
// SDL. Positions are in drawable pixels, origin top-left. The mouse arrives as finger 0 of its own device
// (fromMouse), so one code path serves touch and mouse.
#pragma once

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

namespace sl {

enum class PlatformEventType : uint8_t {
    FingerDown,
    FingerMove,
    FingerUp,
    KeyDown,
    KeyUp,
    ControllerButtonDown,
    ControllerButtonUp,
    ControllerAxis,
    FocusGained,
    FocusLost,
    Quit,
    Resize,
    MouseButtonDown,  // the buttons other than the left one (which arrives as a finger): name "Right", "Middle"
    MouseButtonUp,
    MouseWheel,       // value: notches, positive away from the user
};

struct PlatformEvent {
    PlatformEventType type = PlatformEventType::Quit;
    int64_t pointerId = 0;        // fingers: the device's finger id
    bool fromMouse = false;       // fingers made from the mouse
    glm::vec2 position{0.0f};     // fingers: pixels
    glm::vec2 delta{0.0f};        // finger moves: pixels since the last event of that finger
    std::string name;             // keys: the key's name ("Space", "Escape", "A"); controller: button or axis name
    bool repeat = false;          // key down from auto-repeat
    int controller = -1;          // controller events: the joystick instance id
    float value = 0.0f;           // controller axis: -1..1 (triggers 0..1)
    int width = 0, height = 0;    // resize: the new drawable size
};

}  // namespace sl
