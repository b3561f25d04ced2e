// Light: registration with the render scene.
#include "engine/render_model/light.h"

#include "engine/core/world.h"
#include "engine/render_model/render_field_traits.h"
#include "engine/render_model/render_scene.h"

namespace sl {

template <>
struct FieldTraits<LightType> {
    static void read(const FieldReader& r, LightType& v, LoadContext&) {
        detail::readEnumByName(r, v, {{"directional", LightType::Directional}, {"point", LightType::Point}});
    }
    static void remap(LightType&, const RemapTable&) {}
};

SL_DEFINE_COMPONENT(Light, Component) {
    t.field("lightType", &Light::lightType).field("color", &Light::color).field("intensity", &Light::intensity).field("range", &Light::range);
}

void Light::onEnabled() { world().system<RenderScene>().add(*this); }

void Light::onDisabled() {
    if (RenderScene* scene = world().findSystem<RenderScene>()) scene->remove(*this);
}

}  // namespace sl
