// Walking and laying out the UI hierarchy: the root canvas of an element, the layout of one element, and a
// walk over a canvas's active elements in draw order (a parent before its children, siblings in order;
// what comes later is drawn on top and takes pointers first).
// Depends on: canvas.h, rect_transform.h, engine/core game_object.h.
#pragma once

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_geometry.h"

namespace sl::ui {

// The top-most active, enabled canvas at or above `object` (the nearest one that overrides the sorting, if
// any); none when it is not on a canvas.
Canvas* rootCanvasOf(const GameObject& object);
// The layout of the canvas object itself: the whole canvas.
UiLayout canvasLayout(const Canvas& canvas);
// The layout of `child` inside its parent's layout.
UiLayout childLayout(const UiLayout& parent, const GameObject& child);
// The layout of any element on a canvas; false when it is under no active canvas.
bool layoutOf(const GameObject& object, UiLayout& out);

// True when the object holds an active canvas that overrides the sorting: it is walked as a root of its
// own, not as part of its parent's canvas.
bool isOwnLayer(const GameObject& object);

// True when the object has an enabled RectMask.
bool isMask(const GameObject& object);
// True when the object draws something (an enabled graphic) and so is subject to a mask.
bool hasGraphic(const GameObject& object);
bool insideMask(const ScreenRect& rect, const ScreenRect& mask);

namespace detail {
template <class Visit>
void walkBelow(GameObject& object, const UiLayout& layout, Visit& visit, const ScreenRect* mask) {
    ScreenRect own;
    if (isMask(object)) {
        own = layout.screenRect();
        mask = &own;
    }
    for (Transform* t : object.transform().children()) {
        GameObject& child = t->gameObject();
        if (!child.activeInHierarchy() || child.isDestroyed() || isOwnLayer(child)) continue;
        const UiLayout childLayoutValue = childLayout(layout, child);
        if (mask && hasGraphic(child) && !insideMask(childLayoutValue.screenRect(), *mask)) continue;
        visit(child, childLayoutValue);
        walkBelow(child, childLayoutValue, visit, mask);
    }
}
}  // namespace detail

// Calls visit(GameObject&, const UiLayout&) for the canvas object and every active object below it, in
// draw order, leaving out what a RectMask hides. The visitor must not change the hierarchy.
template <class Visit>
void walk(Canvas& canvas, Visit&& visit) {
    GameObject& root = canvas.gameObject();
    const UiLayout layout = canvasLayout(canvas);
    visit(root, layout);
    detail::walkBelow(root, layout, visit, nullptr);
}

}  // namespace sl::ui
