// A filled rectangle on a UI element: a colour, optionally a sprite (an image name the renderer resolves,
// tinted by the colour) and a partial fill (health bars, cool-down rings).
// Fill: fillAmount 0..1 of the rect is drawn; horizontal grows from the left (origin 1: from the right),
// vertical from the bottom (origin 1: from the top), radial clockwise from the top (origin 1: counter-
// clockwise). Shape draws a plain image without artwork: a rectangle, a circle, a ring (shapeParam is the
// ring's thickness as a fraction of its radius) or a rounded rectangle (shapeParam: corner radius, canvas
// units).
// Depends on: graphic.h, engine/core field traits.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace sl {

class Image : public Graphic {
    SL_COMPONENT(Image, Graphic)
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial };
    enum class Shape { Rect, Circle, Ring, RoundedRect };

    std::string sprite;
    Shape shape = Shape::Rect;
    float shapeParam = 0.f;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.f;
    int fillOrigin = 0;
};

template <>
struct FieldTraits<Image::FillMethod> {
    static void read(const FieldReader& r, Image::FillMethod& v, LoadContext&);
    static void remap(Image::FillMethod&, const RemapTable&) {}
};
template <>
struct FieldTraits<Image::Shape> {
    static void read(const FieldReader& r, Image::Shape& v, LoadContext&);
    static void remap(Image::Shape&, const RemapTable&) {}
};

}  // namespace sl
