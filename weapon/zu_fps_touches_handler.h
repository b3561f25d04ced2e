// The full-screen look area behind the HUD's buttons: a drag on it turns the view. It raises its three
// static events with the pointer's screen position (pixels, origin bottom-left) when a drag begins,
// moves and ends. One finger at a time: the pointer that began the drag is followed until it lifts, so a
// second finger landing on the area neither moves the view nor makes it jump; once the first lifts, the
// next finger that moves takes over from where it is.
// Depends on: engine/ui/pointer_handler.h, engine/core (component, event).
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_handler.h"

class ZuFPSTouchesHandler : public sl::Component, public sl::PointerHandler {
    SL_COMPONENT(ZuFPSTouchesHandler, sl::Component)
public:
    static inline sl::Event<glm::vec2> onTouchBeginEvent;
    static inline sl::Event<glm::vec2> onTouchMovEvent;
    static inline sl::Event<glm::vec2> onTouchEndEvent;

    unsigned pointerEvents() const override { return sl::kPointerDragAll; }
    bool dragStartsOnPress() const override { return true; }
    void onBeginDrag(const sl::PointerEvent& e) override;
    void onDrag(const sl::PointerEvent& e) override;
    void onEndDrag(const sl::PointerEvent& e) override;

    bool isTracking() const { return tracking_; }
    int trackedPointer() const { return pointerId_; }

protected:
    void onDisabled() override;

private:
    void begin(const sl::PointerEvent& e);
    bool tracking_ = false;
    int pointerId_ = 0;
    glm::vec2 lastPosition_{0.f};
};
