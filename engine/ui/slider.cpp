/*
 * Turns pointer positions into a value and the value into rectangles to draw. A press or drag goes
 * through followPointer and valueAtScreenPoint to setValue, which stores the value and raises the
 * events. For drawing, parts goes the other way, from the normalized value to the fill and handle.
 * The two must use the same handle travel and the same mirroring, or the handle would drift away
 * from the pointer.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/enum_field.h"
#include "engine/ui/ui_tree.h"

namespace sl {

// "value" is bound to the stored member, not to setValue, so reading it raises no change event.
SL_DEFINE_COMPONENT(Slider, Graphic) {
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("direction", &Slider::direction)
        .field("interactable", &Slider::interactable)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("fillColor", &Slider::fillColor)
        .field("handleColor", &Slider::handleColor)
        .field("handleSize", &Slider::handleSize)
        .field("handleInsideTrack", &Slider::handleInsideTrack);
    t.method("setValue", &Slider::setValue);
}

void FieldTraits<Slider::Direction>::read(const FieldReader& r, Slider::Direction& v, LoadContext&) {
    using D = Slider::Direction;
    detail::readEnumByName(r, v, {{"leftToRight", D::LeftToRight}, {"rightToLeft", D::RightToLeft},
                                  {"bottomToTop", D::BottomToTop}, {"topToBottom", D::TopToBottom}});
}

Slider::Slider() { color = {0.2f, 0.2f, 0.2f, 0.6f}; }

Slider::Slider(const Slider& other)
    : Graphic(other),
      PointerHandler(other),
      minValue(other.minValue),
      maxValue(other.maxValue),
      wholeNumbers(other.wholeNumbers),
      direction(other.direction),
      interactable(other.interactable),
      onValueChanged(other.onValueChanged),
      fillColor(other.fillColor),
      handleColor(other.handleColor),
      handleSize(other.handleSize),
      handleInsideTrack(other.handleInsideTrack),
      value_(other.value_) {
    // Bindings are kept, but listeners added by code belong to the original slider.
    onValueChanged.removeAllListeners();
}

float Slider::clamped(float v) const {
    // minValue may be larger than maxValue, which makes a slider that counts down; std::clamp
    // needs its bounds in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValueWithoutNotify(float v) { value_ = clamped(v); }

void Slider::setValue(float v) {
    v = clamped(v);
    // Compared after clamping: at value 1 in a 0 to 1 range, setValue(5) raises nothing.
    if (v == value_) return;
    value_ = v;
    // A bound listener may destroy the slider, so self is tested before valueChanged is touched.
    Ref<Slider> self(this);
    onValueChanged.invoke(value_);
    if (self && valueChanged.hasSubscribers()) valueChanged.raise(value_);
}

// Equal bounds would divide by zero, so they read as 0. The clamp matters because the public
// bounds can change without value_ being adjusted. Swapped bounds work too: from 10 down to 0, a
// value of 7.5 gives 0.25.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f)); }

float Slider::valueAtScreenPoint(glm::vec2 screenPoint) const {
    UiLayout layout;
    if (!ui::layoutOf(gameObject(), layout) || !layout.toScreen.invertible()) return value_;
    // Subtracting localMin moves the origin from the pivot to the rect's lower-left corner.
    const glm::vec2 local = layout.toScreen.inverse(screenPoint) - layout.localMin();
    const int axis = horizontal() ? 0 : 1;
    if (layout.size[axis] <= 0.f) return value_;
    // The handle's centre travels between half a handle in from either end (see parts).
    const float inset = handleInsideTrack ? std::min(handleSize.x, layout.size[axis]) * 0.5f : 0.f;
    // With a track of 200 and a 20 wide handle kept inside, inset is 10 and travel 180, so a point
    // at 55 gives t = 0.25. A handle as long as the track leaves no travel, and t is then 0 before
    // mirroring.
    const float travel = layout.size[axis] - 2.f * inset;
    float t = travel > 0.f ? std::clamp((local[axis] - inset) / travel, 0.f, 1.f) : 0.f;
    if (reversed()) t = 1.f - t;
    return clamped(minValue + (maxValue - minValue) * t);
}

void Slider::parts(glm::vec2 localMin, glm::vec2 size, LocalRect& fill, LocalRect& handle) const {
    const int along = horizontal() ? 0 : 1, across = 1 - along;
    const float t = normalizedValue();
    // The handle stays on its track: its centre runs from half a handle in at one end to half a handle in
    // at the other, and the fill reaches its centre.
    const float handleAlong = handleInsideTrack ? std::min(handleSize.x, size[along]) : handleSize.x;
    const float travel = handleInsideTrack ? size[along] - handleAlong : size[along];
    // The inverse of valueAtScreenPoint: track 200, handle 20 inside and t = 0.25 give 10 + 45 =
    // 55.
    const float centre = (handleInsideTrack ? handleAlong * 0.5f : 0.f) + travel * t;  // from the start end
    glm::vec2 fillMin = localMin, fillSize = size;
    // With the handle inside the track, the centre stops half a handle short of both ends, so the
    // extremes are set apart: an empty slider shows no fill and a full one fills the whole track.
    fillSize[along] = !handleInsideTrack ? size[along] * t : t <= 0.f ? 0.f : t >= 1.f ? size[along] : centre;
    // A reversed fill grows from the far edge: a length of 55 on a track of 200 starts at 145.
    if (reversed()) fillMin[along] = localMin[along] + size[along] - fillSize[along];
    fill = {fillMin.x, fillMin.y, fillSize.x, fillSize.y};

    const float at = reversed() ? localMin[along] + size[along] - centre : localMin[along] + centre;
    glm::vec2 handleDims{0.f};
    handleDims[along] = handleAlong;
    handleDims[across] = handleSize.y > 0.f ? handleSize.y : size[across];
    glm::vec2 handleMin;
    handleMin[along] = at - handleDims[along] * 0.5f;
    handleMin[across] = localMin[across] + (size[across] - handleDims[across]) * 0.5f;
    handle = {handleMin.x, handleMin.y, handleDims.x, handleDims.y};
}

void Slider::followPointer(const PointerEvent& e) {
    // Blocks the pointer only; code can still call setValue.
    if (!interactable) return;
    setValue(valueAtScreenPoint(e.position));
}

void Slider::onPointerDown(const PointerEvent& e) { followPointer(e); }
void Slider::onBeginDrag(const PointerEvent& e) { followPointer(e); }
void Slider::onDrag(const PointerEvent& e) { followPointer(e); }

}  // namespace sl
