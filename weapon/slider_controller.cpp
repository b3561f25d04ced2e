/*
 * Turns vertical drags into a slider value from 0 to 1 and passes it on through events. While
 * enabled it listens to TouchesHandler: a drag's begin stores the pointer's height, and each drag
 * event moves the handle by the change since the last one, then raises the value, the zoom
 * background state and the factor text.
 */
#include "weapon/slider_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "weapon/touches_handler.h"

SL_DEFINE_COMPONENT(SliderController, sl::Component) {
    t.field("handleRT", &SliderController::handleRT);
    t.field("handleLeverRT", &SliderController::handleLeverRT);
    t.field("sliderXFactorValue", &SliderController::sliderXFactorValue);
    t.method("updateSliderXFactorText", &SliderController::updateSliderXFactorText);
}

std::string SliderController::factorText(float value, int topFactor) {
    const int top = std::max(1, topFactor);
    // With a top of 8, 0.4 gives 3.2 and so 4X, while 0 is lifted to 1X. A top below 1 would give
    // clamp crossed bounds, hence the max above.
    const int n = std::clamp(static_cast<int>(std::ceil(value * static_cast<float>(top))), 1, top);
    return std::to_string(n) + "X";
}

void SliderController::onEnabled() {
    TouchesHandler::THonDrag.subscribe(this, &SliderController::TouchesHandler_THonDrag);
    TouchesHandler::THonDragBegin.subscribe(this, &SliderController::TouchesHandler_THonDragBegin);
}

void SliderController::onDisabled() {
    TouchesHandler::THonDrag.unsubscribe(this, &SliderController::TouchesHandler_THonDrag);
    TouchesHandler::THonDragBegin.unsubscribe(this, &SliderController::TouchesHandler_THonDragBegin);
}

void SliderController::onStarted() {
    if (sl::RectTransform* handle = handleRT.get()) handle->anchoredPosition.y = 0.f;
    // The track is measured only here, so the lever needs its final height by now.
    maxYRect = handleLeverRT ? handleLeverRT->rectHeight() : 0.f;
    updateSliderXFactorText();
}

void SliderController::updateSliderXFactorText() {
    if (!OnUpdateXFactor.hasSubscribers()) return;
    factorText_ = factorText(sliderValue, sliderXFactorValue);
    OnUpdateXFactor.raise(factorText_);
}

bool SliderController::localHeight(const sl::PointerEvent& e, float& y) const {
    const sl::RectTransform* own = getComponent<sl::RectTransform>();
    glm::vec2 local;
    // On false y is left unset, so callers must not read it.
    if (!own || !own->screenToLocal(e.position, local)) return false;
    y = local.y;
    return true;
}

void SliderController::TouchesHandler_THonDragBegin(const sl::PointerEvent& e) {
    float y;
    if (localHeight(e, y)) prevPosY = y;
}

void SliderController::TouchesHandler_THonDrag(const sl::PointerEvent& e) {
    sl::RectTransform* handle = handleRT.get();
    float y;
    if (!handle || !localHeight(e, y)) return;
    const float delta = y - prevPosY;
    // Stored before the clamp: a pointer that overshot the end moves the handle as soon as it
    // turns back.
    prevPosY = y;

    // With a track of 200 and a handle of 40 the travel is 160: height 80 gives 0.4, and the end
    // stop gives exactly 1 instead of 0.8.
    const float top = std::max(0.f, maxYRect - handle->rectHeight());
    const float height = std::clamp(handle->anchoredPosition.y + delta, 0.f, top);
    handle->anchoredPosition.y = height;
    // A track of no height (not laid out, or set up without one) has no travel: the value stays 0.
    if (maxYRect <= 0.f) sliderValue = 0.f;
    else if (height >= top) sliderValue = 1.f;
    else sliderValue = height / maxYRect;

    if (onSliderValueChange.hasSubscribers()) onSliderValueChange.raise(sliderValue);
    if (OnSetZoomBG.hasSubscribers()) OnSetZoomBG.raise(sliderValue != 0.f);
    // Raised on each drag event at the end stop, not just on the first.
    if (sliderValue >= 1.f && OnTutorialSliderDelegate.hasSubscribers()) OnTutorialSliderDelegate.raise();
    updateSliderXFactorText();
}
