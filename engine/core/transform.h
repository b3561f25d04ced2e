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
class Transform;

// Works out some transforms' local values only when they are needed: a model poses the bones its colliders
// follow on demand instead of every frame. A transform pointed at one asks it to bring itself up to date
// before any of its values is read or written, so a reader always sees the current pose.
class PoseSource {
public:
    bool poseStale() const { return stale_; }
    // Brings the transforms it poses up to date, if they are behind; their writes land while it is fresh.
    void ensurePosed() {
        if (!stale_) return;
        stale_ = false;
        pose();
    }

    // Where `posed` (one of the transforms it poses) may be while its pose is pending: a box in the
    // parent's space holding every place its origin can take, and a number that changes whenever the box
    // does. False when there is no such bound (a reader then poses it to know). Lets the physics leave a
    // pending collider alone until something could reach that box.
    virtual bool poseReach(const Transform& posed, glm::vec3& min, glm::vec3& max, uint32_t& version) const {
        return false;
    }

protected:
    ~PoseSource() = default;
    void markPoseStale() { stale_ = true; }
    virtual void pose() = 0;

private:
    bool stale_ = false;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local values, relative to the parent.
    const glm::vec3& localPosition() const {
        posed();
        return localPosition_;
    }
    const glm::quat& localRotation() const {
        posed();
        return localRotation_;
    }
    const glm::vec3& localScale() const {
        posed();
        return localScale_;
    }
    void setLocalPosition(const glm::vec3& p) {
        posed();
        localPosition_ = p;
        touch();
    }
    void setLocalRotation(const glm::quat& q) {
        posed();
        localRotation_ = glm::normalize(q);
        touch();
    }
    // setLocalRotation for a value glm::normalize already made: a blender that compares the normalised
    // value with the current one hands it over without normalising it twice (the same bits either way).
    void setNormalizedLocalRotation(const glm::quat& q) {
        posed();
        localRotation_ = q;
        touch();
    }
    void setLocalScale(const glm::vec3& s) {
        posed();
        localScale_ = s;
        touch();
    }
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

    // rotation() worked out as the parent's rotation times the local one (the same bits) without rebuilding
    // this transform's own world pose: for a reader about to change this transform, whose cached pose the
    // change would throw away at once.
    glm::quat rotationWithoutCaching() const;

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
    // The unit direction and the up lookAt turns with, from `from` towards `target` (false when they are
    // too close to turn at all): lookAt sets the world rotation glm::quatLookAtLH(dir, up).
    static bool lookDirection(const glm::vec3& from, const glm::vec3& target, const glm::vec3& worldUp, glm::vec3& dir,
                              glm::vec3& up);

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
    uint32_t version() const {
        posed();
        return version_;
    }

    // The source that poses this transform on demand (none for almost every transform), and whether it
    // has a pose waiting. The source calls poseInvalidated() when it does: cached world poses below it go.
    void setPoseSource(PoseSource* source) { poseSource_ = source; }
    PoseSource* poseSource() const { return poseSource_; }
    bool posePending() const { return poseSource_ && poseSource_->poseStale(); }
    void poseInvalidated() { markWorldDirty(); }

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
    const glm::mat4& worldMatrixNow() const;
    const glm::mat4& inverseWorldNow() const;
    void detachFromParent();
    // The one branch every other transform pays for posing on demand.
    void posed() const {
        if (poseSource_) [[unlikely]]
            poseSource_->ensurePosed();
    }

    GameObject* owner_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint32_t version_ = 0;
    PoseSource* poseSource_ = nullptr;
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
// eulerFromQuat(q).z alone: for a reader of the roll only, every frame.
float rollFromQuat(const glm::quat& q);
// An angle in degrees brought into [0, 360).
float wrapDegrees(float degrees);

}  // namespace sl
