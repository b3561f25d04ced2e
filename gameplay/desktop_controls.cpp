#include "gameplay/desktop_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/player_settings.h"
#include "weapon/slider_controller.h"
#include "weapon/smooth_mouse_look.h"

SL_DEFINE_COMPONENT(DesktopControls, sl::Component) {
    t.field("slider", &DesktopControls::slider);
    t.field("look", &DesktopControls::look);
    t.field("wheelStep", &DesktopControls::wheelStep);
    t.field("stickDegreesPerSecond", &DesktopControls::stickDegreesPerSecond);
    t.field("stickDeadzone", &DesktopControls::stickDeadzone);
}

namespace {

constexpr float kBeginMove = 16.f;  // pixels: past the UI's drag threshold, so the drag begins

constexpr uint32_t kMissing = UINT32_MAX;  // a name the input mapping does not have

// A name the mapping has, resolved; kMissing otherwise (resolving a name without a binding would log).
uint32_t resolved(const sl::Input& input, const char* name) {
    return input.map().has(name) ? input.resolve(name).index : kMissing;
}

float axis(const sl::Input& input, uint32_t name) { return name != kMissing ? input.axisRaw(sl::InputName{name}) : 0.f; }

}  // namespace

void DesktopControls::onDisabled() {
    if (step_ > 0) world().system<sl::UiSystem>().pointerCancel(kPointerId);
    step_ = 0;
    pendingTarget_ = -1.f;
}

void DesktopControls::zoomTo(float value) {
    value = std::clamp(value, 0.f, 1.f);
    if (step_ > 0) {
        pendingTarget_ = value;  // after the drag under way
        return;
    }
    target_ = value;
    step_ = 1;
}

void DesktopControls::advanceDrag() {
    SliderController* s = slider.get();
    sl::UiSystem& ui = world().system<sl::UiSystem>();
    if (!s) {
        step_ = 0;
        return;
    }
    const sl::ScreenRect strip = ui.screenRectOf(s->gameObject());
    const float x = strip.center().x;
    // Pixels of drag per unit of slider value: the strip's travel in canvas units times the canvas scale.
    const sl::RectTransform* rect = s->gameObject().getComponent<sl::RectTransform>();
    const float pixelsPerUnit = rect && rect->rectHeight() > 0.f ? strip.size.y / rect->rectHeight() : 1.f;
    const float delta = (target_ - s->sliderValue) * s->maxYRect * pixelsPerUnit;
    // Start from the end of the strip the drag leaves, so the whole drag stays on the strip.
    const float startY = delta >= 0.f ? strip.min.y + 1.f : strip.max().y - 1.f;
    const float direction = delta >= 0.f ? 1.f : -1.f;
    switch (step_) {
        case 1: ui.pointerDown(kPointerId, {x, startY}); break;
        case 2: ui.pointerMove(kPointerId, {x, startY + direction * kBeginMove}); break;
        case 3: ui.pointerMove(kPointerId, {x, startY + direction * kBeginMove + delta}); break;
        default: ui.pointerUp(kPointerId, {x, startY + direction * kBeginMove + delta}); break;
    }
    // The begin step records where the drag starts; the next move carries the whole change.
    if (step_ == 2 && std::fabs(delta) < 0.5f) step_ = 3;
    if (++step_ > 4) {
        step_ = 0;
        if (pendingTarget_ >= 0.f) {
            const float next = pendingTarget_;
            pendingTarget_ = -1.f;
            zoomTo(next);
        }
    }
}

void DesktopControls::resolveNames(const sl::Input& input) {
    zoom_ = resolved(input, "Zoom");
    trigger_ = resolved(input, "Xbox L Trigger");
    lookX_ = resolved(input, "Joystick Look X");
    lookY_ = resolved(input, "Joystick Look Y");
    namesFor_ = &input;
}

void DesktopControls::onUpdate() {
    if (step_ > 0) {
        advanceDrag();
        return;
    }
    SliderController* s = slider.get();
    if (!s) return;
    const sl::Input& input = world().system<sl::Input>();
    if (namesFor_ != &input) resolveNames(input);

    // The inputs first: on almost every frame none is used, and the slider's reachability (a walk up the
    // UI tree) is asked only when one is.
    const bool zoomPressed = zoom_ != kMissing && input.buttonPressed(sl::InputName{zoom_});
    const float wheel = input.mouseWheelDelta();
    const float trigger = axis(input, trigger_);
    const bool triggerMoved = std::fabs(trigger - lastTrigger_) > 0.05f;
    SmoothMouseLook* l = look.get();
    glm::vec2 stick{0.f};
    if (l) stick = {axis(input, lookX_), axis(input, lookY_)};
    const float magnitude = std::hypot(stick.x, stick.y);
    const bool turning = l && magnitude > stickDeadzone;
    if (!zoomPressed && wheel == 0.f && !triggerMoved && !turning) return;
    if (!world().system<sl::UiSystem>().isReachable(s->gameObject())) return;

    if (zoomPressed) {
        zoomTo(s->sliderValue > 0.5f ? 0.f : 1.f);
    } else if (wheel != 0.f) {
        zoomTo(s->sliderValue + wheel * wheelStep);
    } else if (triggerMoved) {
        lastTrigger_ = trigger;
        zoomTo(trigger);
    }

    if (turning) {
        stick *= (magnitude - stickDeadzone) / (1.f - stickDeadzone) / magnitude;
        // At full zoom the view turns as many times slower as the scope magnifies.
        const float magnification = 1.f + s->sliderValue * static_cast<float>(std::max(0, s->sliderXFactorValue - 1));
        const float turn = stickDegreesPerSecond * static_cast<float>(world().clock().unscaledDeltaTime()) *
                           PlayerSettings::lookSensitivity() / magnification;
        l->rotationX += stick.x * turn;
        l->rotationY -= stick.y * turn * (PlayerSettings::invertLook() ? -1.f : 1.f);
    }
}
