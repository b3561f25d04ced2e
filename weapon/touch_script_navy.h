// Turns drags on the look area into look angles. On the camera rig beside SmoothMouseLook: each move adds
// the horizontal movement divided by the drag divisor to the yaw and subtracts the vertical movement
// divided by it from the pitch (dragging right turns right, dragging up looks up). The divisor, in pixels
// of drag per degree, is ZoomedTouchDrag while the player is zoomed and UnZoomedTouchDrag otherwise; the
// zoom slider moves ZoomedTouchDrag between UnZoomedTouchDrag (just above 0) and its document value (at
// full zoom). A divisor of 0 or less turns nothing. The player's look sensitivity scales the turn and the
// invert setting flips the vertical one (game/player_settings.h). The touches are passed on through its own events.
// Depends on: zu_fps_touches_handler.h (its events), smooth_mouse_look.h, kit/fps_player.h.
//
// Document fields: "ZoomedTouchDrag" (60), "UnZoomedTouchDrag" (12), "FPSPlayerComponent".
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"

class FPSPlayer;
class InputControl;
class SmoothMouseLook;

class TouchScriptNavy : public sl::Component {
    SL_COMPONENT(TouchScriptNavy, sl::Component)
public:
    static inline sl::Event<glm::vec2> onTouchBeginEvent;
    static inline sl::Event<glm::vec2> onTouchMovEvent;
    static inline sl::Event<glm::vec2> onTouchEndEvent;

    float ZoomedTouchDrag = 60.f;
    float UnZoomedTouchDrag = 12.f;
    sl::Ref<FPSPlayer> FPSPlayerComponent;
    sl::Ref<SmoothMouseLook> smoothMouseLook;
    sl::Ref<InputControl> inputControl;
    float defaultZoomedTouchDrag = 60.f;
    float sx = 0.f, sy = 0.f;

    // Rescales the zoomed divisor for a slider value (0..1).
    void updateTouchDragWithSlider(float sliderValue);
    // The divisor a move uses now.
    float currentDivisor() const;

    void ZuFPSTouchesHandler_onTouchBeginEvent(glm::vec2 position);
    void ZuFPSTouchesHandler_onTouchMovEvent(glm::vec2 position);
    void ZuFPSTouchesHandler_onTouchEndEvent(glm::vec2 position);

protected:
    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

private:
    bool subscribed_ = false;
};
