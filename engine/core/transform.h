// Position, rotation and scale of an object in the hierarchy. Conventions: Y up, +Z forward, +X right,
// metres, Euler angles in degrees applied Z, then X, then Y (yaw last), reported in [0, 360).
// Depends on: glm.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

namespace sl {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local values, relative to the parent.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) { localPosition_ = p; touch(); }
    void setLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); touch(); }
    void setLocalScale(const glm::vec3& s) { localScale_ = s; touch(); }
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // World values.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

    void translate(const glm::vec3& delta, bool inWorldSpace = false);
    void rotate(const glm::vec3& eulerDegrees, bool inWorldSpace = false);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world pose when asked (the usual choice); otherwise keeps the local values.
    void setParent(Transform* newParent, bool keepWorldPose = true);
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    Transform& root();
    bool isChildOf(const Transform& ancestor) const;
    int siblingIndex() const;
    // A direct child by name, or a path of names "A/B/C" below this transform.
    Transform* find(std::string_view path) const;

    // Bumped on every change to this transform's own values; lets a system notice it moved.
    uint32_t version() const { return version_; }

private:
    friend class GameObject;
    friend class World;
    friend class SceneBuilder;
    void touch() {
        ++version_;
        markWorldDirty();
    }
    // The cached world pose of this transform and everything below it is stale. A dirty transform's
    // descendants are all dirty too (a pose is only rebuilt after its parent's), so the walk stops there.
    void markWorldDirty() {
        if (worldDirty_) return;
        worldDirty_ = true;
        for (Transform* child : children_) child->markWorldDirty();
    }
    void updateWorld() const;
    void detachFromParent();

    GameObject* owner_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint32_t version_ = 0;
    // The world pose, rebuilt from the parent's on the first read after a change above or here.
    mutable glm::mat4 worldMatrix_{1.f};
    mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable glm::vec3 worldScale_{1.f};
    mutable bool worldDirty_ = true;
    // Its inverse, made on the first read after the world pose is rebuilt: a parent that stands still
    // (a level's root, a crowd's) serves every child's setPosition without inverting a matrix each time.
    mutable glm::mat4 inverseWorld_{1.f};
    mutable bool inverseStale_ = true;
};

// Euler (degrees, Z then X then Y) to quaternion and back.
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);
// An angle in degrees brought into [0, 360).
float wrapDegrees(float degrees);

}  // namespace sl
