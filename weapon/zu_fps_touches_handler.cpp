#include "weapon/zu_fps_touches_handler.h"

SL_DEFINE_COMPONENT(ZuFPSTouchesHandler, sl::Component) {}

void ZuFPSTouchesHandler::begin(const sl::PointerEvent& e) {
    tracking_ = true;
    pointerId_ = e.pointerId;
    lastPosition_ = e.position;
    if (onTouchBeginEvent.hasSubscribers()) onTouchBeginEvent.raise(e.position);
}

void ZuFPSTouchesHandler::onBeginDrag(const sl::PointerEvent& e) {
    if (!tracking_) begin(e);
}

void ZuFPSTouchesHandler::onDrag(const sl::PointerEvent& e) {
    if (!tracking_) {
        // A finger still down after the one we followed lifted: it begins here, without a jump.
        begin(e);
        return;
    }
    if (e.pointerId != pointerId_) return;
    lastPosition_ = e.position;
    if (onTouchMovEvent.hasSubscribers()) onTouchMovEvent.raise(e.position);
}

void ZuFPSTouchesHandler::onEndDrag(const sl::PointerEvent& e) {
    if (!tracking_ || e.pointerId != pointerId_) return;
    tracking_ = false;
    if (onTouchEndEvent.hasSubscribers()) onTouchEndEvent.raise(e.position);
}

void ZuFPSTouchesHandler::onDisabled() {
    // A drag cut off by the area going away ends where it last was, so nothing downstream stays "moving".
    if (!tracking_) return;
    tracking_ = false;
    if (onTouchEndEvent.hasSubscribers()) onTouchEndEvent.raise(lastPosition_);
}
