/*
 * Lists itself with the world's render system while it lives, and passes each frame it is given to
 * its renderers in the order they were added.
 */
#include "engine/model/model_scene.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/model/model_renderer.h"

namespace sl {

ModelScene::ModelScene(World& world) : world_(world) { world.system<RenderScene>().addContributor(*this); }

ModelScene::~ModelScene() {
    // Looked up and checked here, since the render system may be gone first.
    if (RenderScene* scene = world_.findSystem<RenderScene>()) scene->removeContributor(*this);
}

void ModelScene::remove(ModelRenderer& renderer) {
    renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), &renderer), renderers_.end());
}

void ModelScene::addToFrame(World&, RenderFrame& frame, ScreenSize) {
    for (ModelRenderer* renderer : renderers_) renderer->addToFrame(frame);
}

}  // namespace sl
