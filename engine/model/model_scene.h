// The world's list of model renderers, and the hook that adds them to each frame that is drawn.
// Depends on: engine/core world_system.h, engine/render_model render_scene.h.
#pragma once

#include <vector>

#include "engine/core/world_system.h"
#include "engine/render_model/render_scene.h"

namespace sl {

class ModelRenderer;

class ModelScene : public WorldSystem, public RenderFrameContributor {
public:
    explicit ModelScene(World& world);
    ~ModelScene() override;

    void add(ModelRenderer& renderer) { renderers_.push_back(&renderer); }
    void remove(ModelRenderer& renderer);
    const std::vector<ModelRenderer*>& renderers() const { return renderers_; }

    void addToFrame(World& world, RenderFrame& frame, ScreenSize screen) override;

private:
    World& world_;
    std::vector<ModelRenderer*> renderers_;
};

}  // namespace sl
