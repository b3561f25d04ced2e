// MeshRenderer: registration and the instance it draws.
#include "engine/render_model/mesh_renderer.h"

#include "engine/core/world.h"
#include "engine/render_model/render_field_traits.h"
#include "engine/render_model/render_scene.h"

namespace sl {

// Registers the renderer with the world's RenderScene while it is enabled and describes its shape
// as a MeshInstance. instance() builds a fresh value from the current fields, transform and layer
// at each call, so changes show in the next one built.
SL_DEFINE_COMPONENT(MeshRenderer, Component) {
    t.field("primitive", &MeshRenderer::primitive)
        .field("meshId", &MeshRenderer::meshId)
        .field("color", &MeshRenderer::color)
        .field("tint", &MeshRenderer::tint)
        .field("lit", &MeshRenderer::lit);
}

void MeshRenderer::onEnabled() { world().system<RenderScene>().add(*this); }

void MeshRenderer::onDisabled() {
    if (RenderScene* scene = world().findSystem<RenderScene>()) scene->remove(*this);
}

MeshInstance MeshRenderer::instance() const {
    MeshInstance m;
    m.world = transform().localToWorld();
    m.color = color * tint;
    m.primitive = primitive;
    // A negative id would wrap to a huge unsigned one; it becomes 0, which MeshLibrary never hands
    // out.
    m.meshId = static_cast<uint32_t>(meshId < 0 ? 0 : meshId);
    m.layer = static_cast<uint8_t>(gameObject().layer());
    m.lit = lit;
    return m;
}

}  // namespace sl
