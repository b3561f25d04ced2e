// The zoom slider's touch strip: passes the drag that begins on it to the slider controller through two
// static events. One finger at a time: the pointer that began the drag is followed until it lifts, and
// other fingers on the strip meanwhile are ignored.
// Depends on: engine/ui/pointer_handler.h, engine/core (component, event).
//
// Document fields: "startDragOnPress" (true: the drag begins at the press, so no motion is lost).
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_handler.h"

class TouchesHandler : public sl::Component, public sl::PointerHandler {
    SL_COMPONENT(TouchesHandler, sl::Component)
public:
    static inline sl::Event<const sl::PointerEvent&> THonDrag;
    static inline sl::Event<const sl::PointerEvent&> THonDragBegin;

    bool startDragOnPress = true;

    unsigned pointerEvents() const override { return sl::kPointerDragAll; }
    bool dragStartsOnPress() const override { return startDragOnPress; }
    void onBeginDrag(const sl::PointerEvent& e) override;
    void onDrag(const sl::PointerEvent& e) override;
    void onEndDrag(const sl::PointerEvent& e) override;

protected:
    void onDisabled() override { tracking_ = false; }

private:
    bool tracking_ = false;
    int pointerId_ = 0;
};
