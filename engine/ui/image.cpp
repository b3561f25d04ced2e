/*
 * Registers the image's own fields on top of those from Graphic, and reads its two enum fields
 * from text. The FieldTraits readers pair each accepted name with its enumerator.
 */
#include "engine/ui/image.h"

#include "engine/core/enum_field.h"

namespace sl {

SL_DEFINE_COMPONENT(Image, Graphic) {
    t.field("sprite", &Image::sprite)
        .field("shape", &Image::shape)
        .field("shapeParam", &Image::shapeParam)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("fillOrigin", &Image::fillOrigin);
}

// A new FillMethod needs an entry in this list too, or no text can select it.
void FieldTraits<Image::FillMethod>::read(const FieldReader& r, Image::FillMethod& v, LoadContext&) {
    using F = Image::FillMethod;
    detail::readEnumByName(r, v, {{"none", F::None}, {"horizontal", F::Horizontal}, {"vertical", F::Vertical},
                                  {"radial", F::Radial}});
}

void FieldTraits<Image::Shape>::read(const FieldReader& r, Image::Shape& v, LoadContext&) {
    using S = Image::Shape;
    detail::readEnumByName(r, v, {{"rect", S::Rect}, {"circle", S::Circle}, {"ring", S::Ring},
                                  {"roundedRect", S::RoundedRect}});
}

}  // namespace sl
