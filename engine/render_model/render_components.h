// Makes the rendering components known to scene documents by name ("Camera", "MeshRenderer", "Light",
// "RenderSettings", "LineRenderer", "ParticleSystem", "DamageIndicators"). A component type registers
// itself the first time it is used, so a program that loads documents naming them calls this once.
#pragma once

#include "engine/render_model/camera.h"
#include "engine/render_model/damage_indicators.h"
#include "engine/render_model/light.h"
#include "engine/render_model/line_renderer.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/particle_system.h"
#include "engine/render_model/render_settings.h"

namespace sl {

inline void registerRenderComponents() {
    Camera::staticType();
    MeshRenderer::staticType();
    Light::staticType();
    RenderSettings::staticType();
    LineRenderer::staticType();
    ParticleSystem::staticType();
    DamageIndicators::staticType();
}

}  // namespace sl
