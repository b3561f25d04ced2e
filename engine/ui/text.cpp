/*
 * Ties the fields of a text element to the names used in loaded data, and reads its alignment from
 * one of nine names.
 */
#include "engine/ui/text.h"

#include "engine/core/enum_field.h"

namespace sl {

SL_DEFINE_COMPONENT(Text, Graphic) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap);
}

void FieldTraits<Text::Alignment>::read(const FieldReader& r, Text::Alignment& v, LoadContext&) {
    using A = Text::Alignment;
    // An enumerator added to Text::Alignment needs an entry here too, or data cannot name it.
    detail::readEnumByName(r, v, {{"topLeft", A::TopLeft}, {"top", A::Top}, {"topRight", A::TopRight},
                                  {"left", A::Left}, {"center", A::Center}, {"right", A::Right},
                                  {"bottomLeft", A::BottomLeft}, {"bottom", A::Bottom},
                                  {"bottomRight", A::BottomRight}});
}

}  // namespace sl
