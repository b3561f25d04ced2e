// RenderFrameBuilder: registry lists to frame lists.
#include "engine/render_model/render_frame_builder.h"

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/damage_indicator_registry.h"
#include "engine/render_model/light.h"
#include "engine/render_model/line_renderer.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/particle_system.h"
#include "engine/render_model/render_scene.h"
#include "engine/render_model/render_settings.h"

namespace sl {

void RenderFrameBuilder::build(World& world, RenderFrame& frame, ScreenSize screen) {
    frame.clear();
    RenderScene& scene = world.system<RenderScene>();
    scene.setScreenSize(screen);

    const RenderFrame defaults;
    if (const RenderSettings* settings = scene.settings()) {
        frame.sky = settings->sky;
        frame.ambient = glm::vec3(settings->ambientLight);
        frame.fog.enabled = settings->fog;
        frame.fog.color = glm::vec3(settings->fogColor);
        frame.fog.start = settings->fogStartDistance;
        frame.fog.end = settings->fogEndDistance;
    } else {
        frame.sky = defaults.sky;
        frame.ambient = defaults.ambient;
        frame.fog = defaults.fog;
    }

    frame.light.enabled = false;
    for (const Light* light : scene.lights()) {
        if (light->lightType != LightType::Directional) continue;
        frame.light.enabled = true;
        frame.light.direction = light->transform().forward();
        frame.light.color = glm::vec3(light->color);
        frame.light.intensity = light->intensity;
        break;
    }

    for (const Camera* camera : scene.cameras()) frame.cameras.push_back(camera->view());
    for (const MeshRenderer* renderer : scene.meshRenderers()) frame.meshes.push_back(renderer->instance());
    for (const LineRenderer* line : scene.lineRenderers()) line->addToFrame(frame);
    // Room for every particle the effects can hold, those made ready at a level's load while still
    // switched off included: a burst later in play (the bullet time's trail, an effect switched on) does
    // not grow the frame's list in that frame.
    size_t particleRoom = 0;
    for (const ParticleSystem* particles : scene.particleSystems()) particleRoom += particles->particleCapacity();
    for (const Ref<ParticleSystem>& reserved : scene.reservedParticleSystems())
        if (const ParticleSystem* waiting = reserved.get(); waiting && !waiting->isActiveAndEnabled())
            particleRoom += waiting->particleCapacity();
    frame.particles.reserve(particleRoom);
    for (const ParticleSystem* particles : scene.particleSystems()) particles->addToFrame(frame);
    for (const Light* light : scene.lights()) light->addGlowToFrame(frame);

    if (const DamageIndicatorRegistry* indicators = world.findSystem<DamageIndicatorRegistry>()) {
        const Camera* main = Camera::main(world);
        if (!main && !scene.cameras().empty()) main = scene.cameras().front();
        if (main) indicators->addToFrame(frame, main->view());
    }

    // The hook for everything drawn over the 3D view that the rendering model does not own (the UI).
    for (RenderFrameContributor* contributor : scene.contributors()) contributor->addToFrame(world, frame, screen);
}

}  // namespace sl
