/*
 * Asking each component class for its static type is what registers it.
 */
#include "engine/model/model_types.h"

#include "engine/model/bone_follower.h"
#include "engine/model/model_renderer.h"

namespace sl {

void registerModelComponents() {
    ModelRenderer::staticType();
    BoneFollower::staticType();
}

}  // namespace sl
