/*
 * Passes on one pointer's drag as static events, locking onto its id at the begin and dropping the
 * events of other pointers.
 */
#include "weapon/touches_handler.h"

SL_DEFINE_COMPONENT(TouchesHandler, sl::Component) {
    t.field("startDragOnPress", &TouchesHandler::startDragOnPress);
}

void TouchesHandler::onBeginDrag(const sl::PointerEvent& e) {
    if (tracking_) return;
    tracking_ = true;
    pointerId_ = e.pointerId;
    if (THonDragBegin.hasSubscribers()) THonDragBegin.raise(e);
}

void TouchesHandler::onDrag(const sl::PointerEvent& e) {
    if (!tracking_ || e.pointerId != pointerId_) return;
    if (THonDrag.hasSubscribers()) THonDrag.raise(e);
}

void TouchesHandler::onEndDrag(const sl::PointerEvent& e) {
    // Another finger lifting leaves the lock alone; only the tracked one frees the strip.
    if (tracking_ && e.pointerId == pointerId_) tracking_ = false;
}
