// Keeps this object on a bone of a model: each late update, after the model's pose is worked out, the
// object takes the bone's world position and rotation (plus a fixed offset in the bone's space). Colliders
// sit on such objects so that a shot meets the head where the animated head is, also while the person
// talks, sits or falls.
//
// Document fields: "model" (the ModelRenderer; the nearest one in the parents, or on the same object,
// when unset), "bone" (a node name of the model), "offset" (in the bone's space), "followRotation" (true).
// Depends on: engine/core, model_renderer.h.
#pragma once

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace sl {

class ModelRenderer;

class BoneFollower : public Component {
    SL_COMPONENT(BoneFollower, Component)
public:
    BoneFollower() = default;
    BoneFollower(const BoneFollower& other);  // the fields; a copy is posed by its own model
    ~BoneFollower() override;

    Ref<ModelRenderer> model;
    std::string bone;
    glm::vec3 offset{0.0f};
    bool followRotation = true;

    // The bone's node in the model, -1 when the model lacks it (the object then stays where it is).
    int node() const { return node_; }
    // Called by the model with the bone's world matrix, or with its matrix in this object's parent's space.
    void follow(const glm::mat4& boneWorld);
    void followLocal(const glm::mat4& boneInParent);
    // Finds the bone's node in the model now.
    void bind();
    // The local position and rotation followLocal gives an object with this offset (the rotation as the
    // transform keeps it, normalised; untouched without followRotation).
    static void placeLocal(const glm::mat4& boneInParent, const glm::vec3& offset, bool followRotation, glm::vec3& position,
                           glm::quat& rotation);

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class ModelRenderer;
    int node_ = -1;
    ModelRenderer* poser_ = nullptr;  // the renderer that poses this object's transform on demand
};

}  // namespace sl
