// The physical inputs the platform layer reports, in the engine's own codes (the window maps its
// windowing system's codes to these; tests and the headless runner use them directly).
// Controller axes: sticks -1..1 with up and right positive (the platform flips a Y-down stick), triggers
// 0..1. Touches come from the pointer path (UiSystem) and are listed by Input.
// Depends on: glm.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string_view>

namespace sl {

enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    Up, Down, Left, Right,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Minus, Equals, LeftBracket, RightBracket, Semicolon, Apostrophe, Comma, Period, Slash, Backslash, Backquote,
    Count
};

enum class MouseButton : uint8_t { Left, Right, Middle, Count };

enum class PadButton : uint8_t {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};

enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

// One finger (or the mouse, when the platform feeds it as a pointer) as seen this frame.
// Positions in screen pixels, origin bottom-left, Y up.
struct Touch {
    int id = 0;
    glm::vec2 position{0.f};
    glm::vec2 delta{0.f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// Names for keys, for input settings written as text ("a", "space", "leftShift", "f1"). Key::None when
// the name is unknown.
Key keyFromName(std::string_view name);
std::string_view keyName(Key key);

}  // namespace sl
