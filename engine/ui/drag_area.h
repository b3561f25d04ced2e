// A surface that is dragged: the look area, a slider's touch strip. Subclass it and override the hooks, or
// listen to its code events. Each finger dragging it arrives with its own pointer id, so an area that
// wants one finger at a time tracks the id it began with.
// The drag begins once the pointer has moved past the UI's drag threshold, or at the press itself when
// startDragOnPress is set (then no motion is lost to the threshold).
// Depends on: engine/core component, event.h; pointer_handler.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_handler.h"

namespace sl {

class DragArea : public Component, public PointerHandler {
    SL_COMPONENT(DragArea, Component)
public:
    DragArea() = default;
    DragArea(const DragArea& other) : Component(other), PointerHandler(other), startDragOnPress(other.startDragOnPress) {}

    bool startDragOnPress = false;
    Event<const PointerEvent&> dragBegan;
    Event<const PointerEvent&> dragged;
    Event<const PointerEvent&> dragEnded;

    unsigned pointerEvents() const override { return kPointerDragAll; }
    bool dragStartsOnPress() const override { return startDragOnPress; }
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
};

}  // namespace sl
