// A string drawn in a UI element's rect. fontSize is the line height in canvas units (scaled to pixels
// with the canvas). Texts do not take pointers unless raycastTarget is set, so a label over a button never
// steals its press.
// Depends on: graphic.h, engine/core field traits.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace sl {

class Text : public Graphic {
    SL_COMPONENT(Text, Graphic)
public:
    enum class Alignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 24.f;
    Alignment alignment = Alignment::TopLeft;
    bool wrap = false;  // break lines at spaces to fit the rect's width
};

template <>
struct FieldTraits<Text::Alignment> {
    static void read(const FieldReader& r, Text::Alignment& v, LoadContext&);
    static void remap(Text::Alignment&, const RemapTable&) {}
};

}  // namespace sl
