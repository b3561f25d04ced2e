// RenderSettings: registration with the render scene.
#include "engine/render_model/render_settings.h"

#include "engine/core/world.h"
#include "engine/render_model/render_field_traits.h"
#include "engine/render_model/render_scene.h"

namespace sl {

SL_DEFINE_COMPONENT(RenderSettings, Component) {
    t.field("sky", &RenderSettings::sky)
        .field("ambientLight", &RenderSettings::ambientLight)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStartDistance", &RenderSettings::fogStartDistance)
        .field("fogEndDistance", &RenderSettings::fogEndDistance);
}

// Null covers both a world without a RenderScene and one with no enabled settings. With several
// enabled, the earliest registered wins until it is disabled, then the next takes over.
RenderSettings* RenderSettings::current(World& world) {
    RenderScene* scene = world.findSystem<RenderScene>();
    return scene ? scene->settings() : nullptr;
}

void RenderSettings::onEnabled() { world().system<RenderScene>().add(*this); }

// Looks the scene up without assuming it exists. Removal is by pointer, so an unregistered object
// changes nothing.
void RenderSettings::onDisabled() {
    if (RenderScene* scene = world().findSystem<RenderScene>()) scene->remove(*this);
}

}  // namespace sl
