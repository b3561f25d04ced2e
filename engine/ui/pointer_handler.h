// The interface a component implements to receive pointer events from the UI. Any component may add it
// as a second base (class LookArea : public Component, public PointerHandler) and say which events it takes.
//
// Who receives what (the UI system dispatches at the start of each frame, see ui_system.h):
//   - a press goes to the top-most raycast target under the pointer; from that element up through its
//     parents, the nearest object with an active, enabled handler that takes an event kind receives it
//     (every such handler on that object). Down, click and drag are looked up separately, so a button inside
//     a drag area takes the click while the area takes the drag.
//   - up goes to the handlers that took the down, wherever the pointer is then.
//   - click: down and up over the same click handler's object, with no drag taken by another object.
//   - begin drag, once the pointer has moved more than the drag threshold from the press (or at the press
//     itself when dragStartsOnPress() says so); then drag on every move; end drag on the up.
// Depends on: pointer_event.h.
#pragma once

#include "engine/ui/pointer_event.h"

namespace sl {

enum PointerEventKind : unsigned {
    kPointerDown = 1u << 0,
    kPointerUp = 1u << 1,
    kPointerClick = 1u << 2,
    kPointerBeginDrag = 1u << 3,
    kPointerDrag = 1u << 4,
    kPointerEndDrag = 1u << 5,
    kPointerDragAll = kPointerBeginDrag | kPointerDrag | kPointerEndDrag,
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    // A mask of PointerEventKind: the hooks below that this handler wants called.
    virtual unsigned pointerEvents() const = 0;
    // True to begin the drag at the press instead of after the threshold (a look area that must not lose
    // the first pixels of a swipe).
    virtual bool dragStartsOnPress() const { return false; }

    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
};

}  // namespace sl
