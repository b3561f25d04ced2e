/*
 * Carries an object's transform along with one node of a model. Enabling resolves the bone name to
 * a node index and registers with the ModelRenderer; disabling withdraws the registration. In
 * between, the renderer hands over the bone's matrix, in world or in parent space, and position
 * and rotation are derived from it.
 */
#include "engine/model/bone_follower.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/model/model_renderer.h"

namespace sl {

SL_DEFINE_COMPONENT(BoneFollower, Component) {
    t.field("model", &BoneFollower::model)
        .field("bone", &BoneFollower::bone)
        .field("offset", &BoneFollower::offset)
        .field("followRotation", &BoneFollower::followRotation);
}

// poser_ stays null in the copy, so destroying the copy does not release the renderer that poses
// the original.
BoneFollower::BoneFollower(const BoneFollower& other)
    : Component(other), model(other.model), bone(other.bone), offset(other.offset), followRotation(other.followRotation),
      node_(other.node_) {}

BoneFollower::~BoneFollower() {
    if (poser_) poser_->release(*this);
}

void BoneFollower::bind() {
    const ModelRenderer* m = model.get();
    node_ = m && m->asset() ? m->asset()->findNode(bone) : -1;
}
// A model enabled after its follower binds it again when it loads (ModelRenderer::onEnabled).

void BoneFollower::onEnabled() {
    if (!model) model = getComponentInParent<ModelRenderer>();
    ModelRenderer* m = model.get();
    if (!m) return;
    bind();
    m->addFollower(*this);
}

void BoneFollower::onDisabled() {
    if (ModelRenderer* m = model.get()) m->removeFollower(*this);
}

namespace {
// Normalising the three columns strips the bone's scale, which quat_cast needs: (0, 2, 0) becomes
// (0, 1, 0).
glm::quat rotationOf(const glm::mat4& m) {
    return glm::quat_cast(glm::mat3(glm::normalize(glm::vec3(m[0])), glm::normalize(glm::vec3(m[1])), glm::normalize(glm::vec3(m[2]))));
}
}  // namespace

void BoneFollower::placeLocal(const glm::mat4& boneInParent, const glm::vec3& offset, bool followRotation,
                              glm::vec3& position, glm::quat& rotation) {
    // The offset does keep the bone's scale: 0.1 up on an unrotated bone at height 1.6 gives 1.7,
    // or 1.8 at scale 2.
    position = glm::vec3(boneInParent * glm::vec4(offset, 1.0f));
    if (followRotation) rotation = glm::normalize(rotationOf(boneInParent));
}

void BoneFollower::followLocal(const glm::mat4& boneInParent) {
    transform().setLocalPosition(glm::vec3(boneInParent * glm::vec4(offset, 1.0f)));
    if (followRotation) transform().setLocalRotation(rotationOf(boneInParent));
}

void BoneFollower::follow(const glm::mat4& boneWorld) {
    const glm::vec3 position = glm::vec3(boneWorld * glm::vec4(offset, 1.0f));
    transform().setPosition(position);
    if (followRotation) transform().setRotation(rotationOf(boneWorld));
}

}  // namespace sl
