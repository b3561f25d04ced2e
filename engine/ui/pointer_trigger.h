// Raw pointer down and up on an element, for elements that act while held (the HUD's fire button) rather
// than on a click. Bound events receive the trigger's object (unless a binding has its own argument); the
// code events receive the pointer. The up always follows the down, also when the element is hidden or the
// trigger disabled mid-press (the UI then sends a cancelled up), so a hold never sticks.
// Depends on: engine/core component, bound_event.h, event.h; pointer_handler.h.
#pragma once

#include "engine/core/bound_event.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_handler.h"

namespace sl {

class PointerTrigger : public Component, public PointerHandler {
    SL_COMPONENT(PointerTrigger, Component)
public:
    PointerTrigger() = default;
    PointerTrigger(const PointerTrigger& other);  // bindings only

    BoundEvent onDown;
    BoundEvent onUp;
    Event<const PointerEvent&> wentDown;
    Event<const PointerEvent&> wentUp;

    unsigned pointerEvents() const override { return kPointerDown | kPointerUp; }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
};

}  // namespace sl
