// How the rendering model's own value types are read from scene documents: shapes and clear flags by name
// ("cube", "solidColor") or number, sky gradients as {"top", "horizon", "bottom"} colours, damage-indicator
// styles as objects.
// Depends on: engine/core/field_traits.h, render_frame.h.
#pragma once

#include "engine/core/enum_field.h"
#include "engine/core/field_traits.h"
#include "engine/render_model/render_frame.h"

namespace sl {


template <>
struct FieldTraits<PrimitiveKind> {
    static void read(const FieldReader& r, PrimitiveKind& v, LoadContext&) {
        detail::readEnumByName(r, v, {{"cube", PrimitiveKind::Cube}, {"sphere", PrimitiveKind::Sphere},
                                        {"capsule", PrimitiveKind::Capsule}, {"cylinder", PrimitiveKind::Cylinder},
                                        {"plane", PrimitiveKind::Plane}, {"quad", PrimitiveKind::Quad},
                                        {"mesh", PrimitiveKind::Mesh}});
    }
    static void remap(PrimitiveKind&, const RemapTable&) {}
};

template <>
struct FieldTraits<CameraClear> {
    static void read(const FieldReader& r, CameraClear& v, LoadContext&) {
        detail::readEnumByName(r, v, {{"sky", CameraClear::Sky}, {"solidColor", CameraClear::SolidColor},
                                        {"depth", CameraClear::DepthOnly}, {"nothing", CameraClear::Nothing}});
    }
    static void remap(CameraClear&, const RemapTable&) {}
};

template <>
struct FieldTraits<SkyGradient> {
    static void read(const FieldReader& r, SkyGradient& v, LoadContext&) {
        if (!r.isObject()) r.fail("expected {\"top\", \"horizon\", \"bottom\"}");
        if (r.has("top")) v.top = glm::vec3(r.member("top").asVec4());
        if (r.has("horizon")) v.horizon = glm::vec3(r.member("horizon").asVec4());
        if (r.has("bottom")) v.bottom = glm::vec3(r.member("bottom").asVec4());
        if (r.has("disc")) v.disc = glm::vec3(r.member("disc").asVec4());
        if (r.has("discDegrees")) v.discDegrees = r.member("discDegrees").asFloat();
    }
    static void remap(SkyGradient&, const RemapTable&) {}
};

}  // namespace sl
