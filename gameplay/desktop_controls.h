// The controls of a desktop and a game controller beside the touch HUD, which they leave as it is (the
// left mouse button stays a finger): the right mouse button or a pad's left shoulder ("Zoom") toggles
// between no zoom and full zoom, each wheel notch moves the zoom a tenth, a pad's left trigger holds the
// zoom at its travel, and the right stick turns the view (slower as the zoom magnifies, by the player's
// look sensitivity and invert setting). Space, R, Escape and the pad's right trigger are the input
// mapping's and the key shortcuts' business.
// The zoom moves through the slider itself, by a drag of a pointer of its own on the slider's strip,
// exactly as a finger would move it: every listener of the slider hears what it hears from a finger.
// Nothing acts while the HUD is out of reach (paused, a level-end screen).
// Depends on: engine/core, engine/ui (input, ui system), weapon/slider_controller.h,
// weapon/smooth_mouse_look.h, game/player_settings.h.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

class SliderController;
class SmoothMouseLook;
namespace sl {
class Input;
}

class DesktopControls : public sl::Component {
    SL_COMPONENT(DesktopControls, sl::Component)
public:
    static constexpr int kPointerId = 9001;  // the zoom drag's own pointer, apart from every finger

    sl::Ref<SliderController> slider;  // on the slider's strip, which takes the drag
    sl::Ref<SmoothMouseLook> look;
    float wheelStep = 0.1f;
    float stickDegreesPerSecond = 90.f;
    float stickDeadzone = 0.2f;

    // Moves the zoom slider to `value` (0..1) by a drag on its strip over the next frames.
    void zoomTo(float value);
    bool dragging() const { return step_ > 0; }

protected:
    void onUpdate() override;
    void onDisabled() override;

private:
    void advanceDrag();
    float target_ = 0.f;
    int step_ = 0;  // 0 idle, then down, begin, drag, up
    float lastTrigger_ = 0.f;
    float pendingTarget_ = -1.f;
    // The inputs read every frame, looked up in the input mapping once (names the mapping lacks read 0).
    void resolveNames(const sl::Input& input);
    const sl::Input* namesFor_ = nullptr;
    uint32_t zoom_ = 0, trigger_ = 0, lookX_ = 0, lookY_ = 0;  // an InputName's index, or kMissing
};
