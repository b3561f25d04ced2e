// A value between minValue and maxValue set by pressing and dragging along the element's rect. It draws
// itself: the track in the graphic's colour (alpha 0 to hide it), the fill from the start edge to the value
// in fillColor, and a handle centred on the value in handleColor (handleSize: along the track and across
// it, in canvas units; an across size of 0 spans the track's thickness).
// Changing the value (by pointer or setValue) raises onValueChanged (bound in the document; it receives the
// new value) and then the code event valueChanged; setting the value it already has raises nothing.
// Depends on: graphic.h, pointer_handler.h, engine/core bound_event.h, event.h.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/bound_event.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

namespace sl {

class Slider : public Graphic, public PointerHandler {
    SL_COMPONENT(Slider, Graphic)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider();
    Slider(const Slider& other);  // settings, value and bindings; no code listeners

    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    bool interactable = true;
    BoundEvent onValueChanged;
    Event<float> valueChanged;
    glm::vec4 fillColor{1.f};
    glm::vec4 handleColor{1.f};
    glm::vec2 handleSize{20.f, 0.f};
    // The handle's centre runs from half a handle in at one end to half a handle in at the other, so the
    // handle never hangs past the track (the pointer maps to the value over the same travel).
    bool handleInsideTrack = false;

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // The value a pointer at `screenPoint` would give; the current value when off any canvas.
    float valueAtScreenPoint(glm::vec2 screenPoint) const;

    // The fill and the handle inside a track whose local rect starts at `localMin` with `size`.
    void parts(glm::vec2 localMin, glm::vec2 size, LocalRect& fill, LocalRect& handle) const;

    unsigned pointerEvents() const override { return kPointerDown | kPointerUp | kPointerDragAll; }
    void onPointerDown(const PointerEvent& e) override;
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

private:
    float clamped(float v) const;
    bool horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    void followPointer(const PointerEvent& e);

    float value_ = 0.f;
};

template <>
struct FieldTraits<Slider::Direction> {
    static void read(const FieldReader& r, Slider::Direction& v, LoadContext&);
    static void remap(Slider::Direction&, const RemapTable&) {}
};

}  // namespace sl
