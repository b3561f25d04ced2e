// The table from input names ("Fire", "Horizontal", "Mouse X") to physical inputs. A name may have
// several bindings (the keyboard and a stick both drive "Horizontal"); a name reads as the binding with the
// strongest value. A binding is either
//   digital: positive and negative buttons (keys, mouse buttons, controller buttons). Raw value -1, 0 or 1;
//     the smoothed value moves towards it at `sensitivity` per second and falls back to 0 at `gravity` per
//     second (snap: reversing jumps through 0 at once);
//   analog: the mouse's motion this frame (pixels, Y up), the wheel (steps, up positive) or a controller
//     axis, times `sensitivity`; magnitudes below `dead` read 0. Raw and smoothed are the same.
// defaults() holds what the engine offers every game; a game adds its own names with add() or loadJson().
//   {"bindings": [{"name": "Jump", "positive": ["space", "pad.a"]},
//                 {"name": "Look X", "analog": "pad.rightX", "dead": 0.15, "sensitivity": 1}]}
// Button names: key names of keyFromName, "mouse.left|right|middle", "pad.a|b|x|y|back|guide|start|
// leftStick|rightStick|leftShoulder|rightShoulder|dpadUp|dpadDown|dpadLeft|dpadRight". Analog names:
// "mouseX", "mouseY", "mouseWheel", "pad.leftX|leftY|rightX|rightY|leftTrigger|rightTrigger".
// Depends on: input_codes.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/input_codes.h"

namespace sl {

enum class InputDevice : uint8_t { None, Keyboard, Mouse, Pad };

struct InputButton {
    InputDevice device = InputDevice::None;
    uint8_t code = 0;

    static InputButton of(Key k) { return {InputDevice::Keyboard, static_cast<uint8_t>(k)}; }
    static InputButton of(MouseButton b) { return {InputDevice::Mouse, static_cast<uint8_t>(b)}; }
    static InputButton of(PadButton b) { return {InputDevice::Pad, static_cast<uint8_t>(b)}; }
    // None for an unknown name.
    static InputButton fromName(std::string_view name);
};

enum class AnalogSource : uint8_t { None, MouseX, MouseY, MouseWheel, Pad };

struct InputBinding {
    std::string name;
    std::vector<InputButton> positive;
    std::vector<InputButton> negative;
    AnalogSource analog = AnalogSource::None;
    PadAxis padAxis = PadAxis::LeftX;  // when analog is Pad
    float sensitivity = 3.f;
    float gravity = 3.f;
    float dead = 0.001f;
    bool snap = false;
    bool invert = false;
};

class InputMap {
public:
    // Fire, Reload, Zoom, Submit, Cancel, Pause, Jump; the axes Horizontal, Vertical, Mouse X, Mouse Y and
    // Mouse Scroll Wheel. Fire is not on the left mouse button: that button is the pointer, and a press on
    // a HUD button must not also fire.
    static InputMap defaults();

    void add(InputBinding binding);
    // Removes every binding of that name.
    void remove(std::string_view name);
    void clear() {
        bindings_.clear();
        changed();
    }
    bool has(std::string_view name) const;
    const std::vector<InputBinding>& bindings() const { return bindings_; }
    // Differs after every change of the bindings (and between maps built apart), so a reader can cache
    // what it resolved from them.
    uint64_t version() const { return version_; }

    // Adds the bindings of a settings document (format above). False, with `error` naming the entry, when
    // the text is malformed; nothing is added then.
    bool loadJson(std::string_view text, std::string& error);

private:
    void changed();

    std::vector<InputBinding> bindings_;
    uint64_t version_ = 0;
};

}  // namespace sl
