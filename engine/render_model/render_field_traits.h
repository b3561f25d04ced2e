// How the rendering model's own value types are read from scene documents: shapes and clear flags by name
// ("cube", "solidColor") or number, sky gradients as {"top", "horizon", "bottom"} colours, damage-indicator
// styles as objects.
// Depends on: engine/core/field_traits.h, render_frame.h.
#pragma once

#include <cctype>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/field_traits.h"
#include "engine/render_model/render_frame.h"

namespace sl {

namespace render_detail {

inline bool sameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return i == a.size() && !b[i];
}

template <class E>
void readNamed(const FieldReader& r, E& v, std::initializer_list<std::pair<const char*, E>> names) {
    if (r.isNumber()) {
        const int n = r.asInt();
        if (n < 0 || n >= static_cast<int>(names.size())) r.fail("value out of range");
        v = static_cast<E>(n);
        return;
    }
    const std::string s = r.asString();
    for (const auto& [name, value] : names) {
        if (sameName(s, name)) {
            v = value;
            return;
        }
    }
    std::string known;
    for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + std::string(name);
    r.fail("unknown value '" + s + "' (one of: " + known + ")");
}

}  // namespace render_detail

template <>
struct FieldTraits<PrimitiveKind> {
    static void read(const FieldReader& r, PrimitiveKind& v, LoadContext&) {
        render_detail::readNamed(r, v, {{"cube", PrimitiveKind::Cube}, {"sphere", PrimitiveKind::Sphere},
                                        {"capsule", PrimitiveKind::Capsule}, {"cylinder", PrimitiveKind::Cylinder},
                                        {"plane", PrimitiveKind::Plane}, {"quad", PrimitiveKind::Quad},
                                        {"mesh", PrimitiveKind::Mesh}});
    }
    static void remap(PrimitiveKind&, const RemapTable&) {}
};

template <>
struct FieldTraits<CameraClear> {
    static void read(const FieldReader& r, CameraClear& v, LoadContext&) {
        render_detail::readNamed(r, v, {{"sky", CameraClear::Sky}, {"solidColor", CameraClear::SolidColor},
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
    }
    static void remap(SkyGradient&, const RemapTable&) {}
};

}  // namespace sl
