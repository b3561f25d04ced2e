/*
 * Receives the touch handler's static events, raises its own for each, and turns the movement
 * between successive positions into changes of the look's yaw and pitch. The last position lives
 * in sx and sy: a begin sets it, and each move measures from it and then replaces it. It does no
 * clamping, which is left to SmoothMouseLook's update.
 */
#include "weapon/touch_script_navy.h"

#include "game/player_settings.h"

#include "engine/core/world.h"
#include "kit/fps_player.h"
#include "weapon/input_control.h"
#include "weapon/smooth_mouse_look.h"
#include "weapon/zu_fps_touches_handler.h"

SL_DEFINE_COMPONENT(TouchScriptNavy, sl::Component) {
    t.field("ZoomedTouchDrag", &TouchScriptNavy::ZoomedTouchDrag);
    t.field("UnZoomedTouchDrag", &TouchScriptNavy::UnZoomedTouchDrag);
    t.field("FPSPlayerComponent", &TouchScriptNavy::FPSPlayerComponent);
    t.method("updateTouchDragWithSlider", &TouchScriptNavy::updateTouchDragWithSlider);
}

void TouchScriptNavy::onCreated() {
    // The document's zoomed divisor is the full-zoom one; the slider rescales from it. Recorded before any
    // slider value can arrive.
    defaultZoomedTouchDrag = ZoomedTouchDrag;
    if (!smoothMouseLook) smoothMouseLook = getComponent<SmoothMouseLook>();
}

void TouchScriptNavy::onStarted() {
    if (!smoothMouseLook) smoothMouseLook = getComponent<SmoothMouseLook>();
    if (sl::GameObject* player = world().findWithTag("Player")) inputControl = player->getComponent<InputControl>();
    // The flag keeps a second start from subscribing twice. The subscriptions last until
    // onDestroyed, so disabling the component does not remove them.
    if (!subscribed_) {
        ZuFPSTouchesHandler::onTouchBeginEvent.subscribe(this, &TouchScriptNavy::ZuFPSTouchesHandler_onTouchBeginEvent);
        ZuFPSTouchesHandler::onTouchMovEvent.subscribe(this, &TouchScriptNavy::ZuFPSTouchesHandler_onTouchMovEvent);
        ZuFPSTouchesHandler::onTouchEndEvent.subscribe(this, &TouchScriptNavy::ZuFPSTouchesHandler_onTouchEndEvent);
        subscribed_ = true;
    }
}

void TouchScriptNavy::onDestroyed() {
    if (!subscribed_) return;
    ZuFPSTouchesHandler::onTouchBeginEvent.unsubscribe(this, &TouchScriptNavy::ZuFPSTouchesHandler_onTouchBeginEvent);
    ZuFPSTouchesHandler::onTouchMovEvent.unsubscribe(this, &TouchScriptNavy::ZuFPSTouchesHandler_onTouchMovEvent);
    ZuFPSTouchesHandler::onTouchEndEvent.unsubscribe(this, &TouchScriptNavy::ZuFPSTouchesHandler_onTouchEndEvent);
    subscribed_ = false;
}

void TouchScriptNavy::updateTouchDragWithSlider(float sliderValue) {
    // Works from the recorded default, not from the last result, so repeated calls do not add up.
    // With 12 unzoomed and 60 as the default, 0 gives 12, 0.5 gives 36 and 1 gives 60.
    ZoomedTouchDrag = UnZoomedTouchDrag + (defaultZoomedTouchDrag - UnZoomedTouchDrag) * sliderValue;
}

float TouchScriptNavy::currentDivisor() const {
    const FPSPlayer* player = FPSPlayerComponent.get();
    // Without a player the unzoomed divisor applies.
    return player && player->zoomed ? ZoomedTouchDrag : UnZoomedTouchDrag;
}

void TouchScriptNavy::ZuFPSTouchesHandler_onTouchBeginEvent(glm::vec2 position) {
    if (onTouchBeginEvent.hasSubscribers()) onTouchBeginEvent.raise(position);
    // Taking the start position here keeps the first move from measuring against where the
    // previous touch ended, which would make the view jump.
    sx = position.x;
    sy = position.y;
}

void TouchScriptNavy::ZuFPSTouchesHandler_onTouchMovEvent(glm::vec2 position) {
    const float dx = position.x - sx;
    const float dy = position.y - sy;
    if (onTouchMovEvent.hasSubscribers()) onTouchMovEvent.raise(position);
    const float divisor = currentDivisor();
    if (SmoothMouseLook* look = smoothMouseLook.get(); look && divisor > 1e-4f) {
        // The player's settings: how far a drag turns, and whether dragging up looks down.
        const float sensitivity = PlayerSettings::lookSensitivity();
        const float vertical = PlayerSettings::invertLook() ? -1.f : 1.f;
        // At sensitivity 1, a drag of 24 pixels turns 2 degrees with a divisor of 12 and 0.4
        // degrees with 60.
        look->rotationX += dx * sensitivity / divisor;
        look->rotationY -= dy * sensitivity * vertical / divisor;
    }
    // The position is stored even when nothing was turned, so a skipped move is not made up for by
    // the next one.
    sx = position.x;
    sy = position.y;
}

void TouchScriptNavy::ZuFPSTouchesHandler_onTouchEndEvent(glm::vec2 position) {
    if (onTouchEndEvent.hasSubscribers()) onTouchEndEvent.raise(position);
}
