// Light: registration with the render scene.
#include "engine/render_model/light.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render_model/render_field_traits.h"
#include "engine/render_model/render_scene.h"

namespace sl {

// Loads a light's type from its name in a document and its other fields through the component's
// field table. Enabling a light adds it to the world's RenderScene and disabling removes it. For a
// point light, addGlowToFrame appends one particle and one point light to the frame; both share
// position and layer.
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

void Light::addGlowToFrame(RenderFrame& frame) const {
    if (lightType != LightType::Point || intensity <= 0.0f) return;
    Particle glow;
    glow.position = transform().position();
    glow.size = range * kGlowPerRange;
    // Opacity grows with intensity up to kFullGlowIntensity: intensity 2 gives 2 / 8 = 0.25 times
    // the colour's alpha, and 8 or more gives the full alpha.
    glow.color = glm::vec4(glm::vec3(color), std::min(1.0f, intensity / kFullGlowIntensity) * color.a);
    glow.layer = static_cast<uint8_t>(gameObject().layer());
    frame.particles.push_back(glow);
    PointLightView lit;
    lit.position = glow.position;
    // Not capped, unlike the glow's opacity.
    lit.color = glm::vec3(color) * intensity;
    lit.range = range;
    lit.layer = glow.layer;
    frame.pointLights.push_back(lit);
}

void Light::onEnabled() { world().system<RenderScene>().add(*this); }

void Light::onDisabled() {
    if (RenderScene* scene = world().findSystem<RenderScene>()) scene->remove(*this);
}

}  // namespace sl
