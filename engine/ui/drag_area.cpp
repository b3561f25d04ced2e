/*
 * Forwards each drag hook to its matching event, skipping the raise when nobody subscribes; a
 * subclass override that omits the base call silences that event.
 */
#include "engine/ui/drag_area.h"

namespace sl {

SL_DEFINE_COMPONENT(DragArea, Component) { t.field("startDragOnPress", &DragArea::startDragOnPress); }

void DragArea::onBeginDrag(const PointerEvent& e) {
    if (dragBegan.hasSubscribers()) dragBegan.raise(e);
}
void DragArea::onDrag(const PointerEvent& e) {
    if (dragged.hasSubscribers()) dragged.raise(e);
}
void DragArea::onEndDrag(const PointerEvent& e) {
    if (dragEnded.hasSubscribers()) dragEnded.raise(e);
}

}  // namespace sl
