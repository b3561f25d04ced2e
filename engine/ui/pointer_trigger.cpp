/*
 * Relays a press or release on the element, first to the bound event, then to the code event that
 * carries the pointer.
 */
#include "engine/ui/pointer_trigger.h"

#include "engine/core/game_object.h"

namespace sl {

SL_DEFINE_COMPONENT(PointerTrigger, Component) {
    t.field("onDown", &PointerTrigger::onDown).field("onUp", &PointerTrigger::onUp);
}

// The code events wentDown and wentUp are left out of the list, so a copy starts without
// subscribers.
PointerTrigger::PointerTrigger(const PointerTrigger& other)
    : Component(other), PointerHandler(other), onDown(other.onDown), onUp(other.onUp) {
    onDown.removeAllListeners();
    onUp.removeAllListeners();
}

void PointerTrigger::onPointerDown(const PointerEvent& e) {
    // A listener may destroy this component; self then tests false and no member is touched.
    Ref<PointerTrigger> self(this);
    onDown.invoke(ObjectRef(&gameObject()));
    if (self && wentDown.hasSubscribers()) wentDown.raise(e);
}

void PointerTrigger::onPointerUp(const PointerEvent& e) {
    Ref<PointerTrigger> self(this);
    onUp.invoke(ObjectRef(&gameObject()));
    if (self && wentUp.hasSubscribers()) wentUp.raise(e);
}

}  // namespace sl
