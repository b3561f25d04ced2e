/*
 * Turns pointer events into clicks and a tint. Pointer clicks and the bound "click" method share
 * click(), which runs the document's bindings first and the code event second. Presses are counted
 * separately and affect only the tint and isPressed().
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"

namespace sl {

SL_DEFINE_COMPONENT(Button, Component) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("pressedTint", &Button::pressedTint)
        .field("disabledTint", &Button::disabledTint);
    t.method("click", &Button::click);
}

Button::Button(const Button& other)
    : Component(other),
      PointerHandler(other),
      interactable(other.interactable),
      onClick(other.onClick),
      pressedTint(other.pressedTint),
      disabledTint(other.disabledTint) {
    // The copied event may carry code listeners, which belong to the original; `clicked` is left
    // out of the list above and starts empty.
    onClick.removeAllListeners();
}

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // Keep a handle: a handler may destroy the button (a screen closing itself).
    Ref<Button> self(this);
    onClick.invoke(ObjectRef(&gameObject()));
    // `self` is tested first because `clicked` is a member and must not be touched once the button
    // is gone.
    if (self && clicked.hasSubscribers()) clicked.raise(*this);
}

glm::vec4 Button::currentTint() const {
    // Disabled wins over pressed, since presses are still counted then.
    if (!interactable) return disabledTint;
    if (pressCount_ > 0) return pressedTint;
    return glm::vec4(1.f);
}

void Button::onPointerDown(const PointerEvent&) { ++pressCount_; }

void Button::onPointerUp(const PointerEvent&) {
    // onDisabled() zeroes the count, so a late release must not take it below 0.
    if (pressCount_ > 0) --pressCount_;
}

void Button::onPointerClick(const PointerEvent&) { click(); }

}  // namespace sl
