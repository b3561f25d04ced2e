// Named input for a world: buttons (held, pressed this frame, released this frame) and axes (raw and
// smoothed) read through an InputMap, plus the physical keys, mouse and controller, and the touches.
//
// The platform layer (the window, the headless runner, a test) reports what happened; reports are queued
// and applied in order at the start of the next frame, so a whole frame reads one consistent state:
//   a button pressed and released between two frames reads pressed once and released once in that frame,
//   and held in that frame too (held = down now, or pressed this frame), so a tap shorter than a frame is
//   never lost to code that only reads held.
// Smoothed axes advance by the frame's real (unscaled) time, so they keep moving at time scale 0 (menus).
// Touches are fed by UiSystem from the pointer path (fingers and, when the platform sends it as a pointer,
// the mouse). A touch that goes down and up within one frame reads Began in that frame and Ended in the next.
// A name that no binding has reads as released and 0, with one warning per name.
// Depends on: input_map.h, input_codes.h, engine/core world_system.h.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/ui/input_codes.h"
#include "engine/ui/input_map.h"

namespace sl {

class World;

// A name resolved once by Input::resolve, read without looking the name up again. It stays right when
// the bindings change (the Input resolves its names again then). Valid for the Input that made it.
struct InputName {
    uint32_t index = UINT32_MAX;
};

class Input : public WorldSystem {
public:
    explicit Input(World& world);

    InputMap& map() { return map_; }
    const InputMap& map() const { return map_; }
    void setMap(InputMap map);

    // --- what the platform reports --------------------------------------------------------------------
    void keyDown(Key key) { queue_.push_back({Report::KeyDown, static_cast<uint8_t>(key)}); }
    void keyUp(Key key) { queue_.push_back({Report::KeyUp, static_cast<uint8_t>(key)}); }
    void mouseButtonDown(MouseButton b) { queue_.push_back({Report::MouseDown, static_cast<uint8_t>(b)}); }
    void mouseButtonUp(MouseButton b) { queue_.push_back({Report::MouseUp, static_cast<uint8_t>(b)}); }
    // The mouse's position in screen pixels (origin bottom-left); motion is measured between reports.
    void mouseMoved(glm::vec2 position) { queue_.push_back({Report::MouseMove, 0, position}); }
    // Wheel steps, away from the user positive.
    void mouseWheel(float steps) { queue_.push_back({Report::Wheel, 0, {steps, 0.f}}); }
    void padButtonDown(PadButton b) { queue_.push_back({Report::PadDown, static_cast<uint8_t>(b)}); }
    void padButtonUp(PadButton b) { queue_.push_back({Report::PadUp, static_cast<uint8_t>(b)}); }
    void padAxis(PadAxis axis, float value) { queue_.push_back({Report::PadAxis, static_cast<uint8_t>(axis), {value, 0.f}}); }
    // Everything held is released (focus lost: keys released elsewhere never arrive).
    void releaseAll() { queue_.push_back({Report::ReleaseAll, 0}); }

    // --- named ---------------------------------------------------------------------------------------
    bool buttonHeld(std::string_view name) const;
    bool buttonPressed(std::string_view name) const;
    bool buttonReleased(std::string_view name) const;
    float axis(std::string_view name) const;
    float axisRaw(std::string_view name) const;
    // The same through a name resolved once (for code that reads the same names every frame).
    InputName resolve(std::string_view name) const;
    bool buttonHeld(InputName name) const;
    bool buttonPressed(InputName name) const;
    bool buttonReleased(InputName name) const;
    float axis(InputName name) const;
    float axisRaw(InputName name) const;

    // --- physical ------------------------------------------------------------------------------------
    bool keyHeld(Key k) const { return held(keys_[index(k)]); }
    bool keyPressed(Key k) const { return keys_[index(k)] & kPressed; }
    bool keyReleased(Key k) const { return keys_[index(k)] & kReleased; }
    bool mouseHeld(MouseButton b) const { return held(mouse_[index(b)]); }
    bool mousePressed(MouseButton b) const { return mouse_[index(b)] & kPressed; }
    bool mouseReleased(MouseButton b) const { return mouse_[index(b)] & kReleased; }
    bool padHeld(PadButton b) const { return held(pad_[index(b)]); }
    bool padPressed(PadButton b) const { return pad_[index(b)] & kPressed; }
    bool padReleased(PadButton b) const { return pad_[index(b)] & kReleased; }
    float padAxisValue(PadAxis a) const { return padAxes_[index(a)]; }
    glm::vec2 mousePosition() const { return mousePosition_; }
    glm::vec2 mouseDelta() const { return mouseDelta_; }
    float mouseWheelDelta() const { return wheel_; }
    bool anyKeyHeld() const;
    // Some key, mouse or pad button is down, or went down or up, this frame; when not, every named button
    // reads released and every digital axis 0.
    bool anyButtonActivity() const { return anySource_; }
    bool anyKeyPressed() const;

    // --- touches -------------------------------------------------------------------------------------
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_.at(static_cast<size_t>(i)); }

    void beginFrame(World& world) override;

private:
    friend class UiSystem;

    static constexpr uint8_t kHeld = 1, kPressed = 2, kReleased = 4;
    struct Report {
        enum Kind : uint8_t { KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, Wheel, PadDown, PadUp, PadAxis, ReleaseAll };
        Kind kind;
        uint8_t code;
        glm::vec2 value{0.f};
    };

    template <class E>
    static size_t index(E e) { return static_cast<size_t>(e); }
    static bool held(uint8_t s) { return s & (kHeld | kPressed); }
    static void press(uint8_t& s);
    static void release(uint8_t& s);

    void apply(const Report& r);
    bool sourceHeld(const InputButton& b) const;
    bool sourcePressed(const InputButton& b) const;
    bool sourceReleased(const InputButton& b) const;
    // Whether any source bound to the named button passes `test` (an unknown name warns once).
    bool anyButtonSource(InputName name, bool (Input::*test)(const InputButton&) const) const;
    // The bindings of a resolved name, in map order (resolved again after the map changed); an unknown
    // name warns once.
    const std::vector<uint32_t>& bindingsOf(InputName name) const;
    float digitalTarget(const InputBinding& b) const;
    float analogValue(const InputBinding& b) const;

    // Touch bookkeeping, driven by UiSystem as it dispatches pointers.
    void beginTouchFrame();
    void touchDown(int id, glm::vec2 position);
    void touchMove(int id, glm::vec2 position);
    void touchUp(int id, glm::vec2 position, bool cancelled);

    World& world_;
    InputMap map_;
    std::vector<float> smoothed_;  // per binding
    std::vector<Report> queue_, applying_;
    std::array<uint8_t, static_cast<size_t>(Key::Count)> keys_{};
    std::array<uint8_t, static_cast<size_t>(MouseButton::Count)> mouse_{};
    std::array<uint8_t, static_cast<size_t>(PadButton::Count)> pad_{};
    std::array<float, static_cast<size_t>(PadAxis::Count)> padAxes_{};
    glm::vec2 mousePosition_{0.f}, mouseDelta_{0.f};
    bool mouseSeen_ = false;
    // Last frame's pass left every digital value at 0 with no button, mouse motion or wheel: with no
    // report this frame either, the same pass would give the same values again.
    bool settled_ = false;
    bool anySource_ = false;  // some key, mouse or pad button is down, or went up or down, this frame
    float wheel_ = 0.f;

    std::vector<Touch> touches_;
    std::vector<int> endNextFrame_;  // ids of touches that began and ended in the last frame
    struct Named {
        std::string name;
        std::vector<uint32_t> bindings;
        bool warned = false;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::vector<Named> names_;
    mutable std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> nameIndex_;
    mutable uint64_t resolvedVersion_ = UINT64_MAX;
};

}  // namespace sl
