// The shared base of the collider components: a shape on its object that rays, overlaps and other
// colliders meet. A collider rides on the nearest enabled Rigidbody on its object or above it; without
// one it is static. Its layer is its object's layer.
// Depends on: engine/core/component.h, physics_types.h.
//
// Document fields (every collider): "isTrigger". Subclasses add their shape's fields.
//
// Rules:
//   - A disabled collider, or one on an inactive object, takes no part in queries or contacts. Disabling
//     it also forgets any ignoreCollision pairing it had.
//   - Shape fields, isTrigger, the object's layer and its transform (position, rotation, scale) reach
//     the physics world at the start of the next physics step, or at once through
//     Physics::syncTransforms(). A solid collider on a body whose object is posed on demand (a bone
//     follower) may wait instead while nothing could meet it (see PhysicsWorld::setColliderPosePending);
//     whatever could meets it where the sync would have put it. Its scale is looked at once it is synced
//     as usual again. Enabling a collider puts it in the world at once, and until the next
//     step queries bring it up to date first (so fields set just after adding it count at once).
//   - Shapes follow the object's scale: a box by each axis, a sphere by the largest axis, a capsule by
//     its axis for the height and the largest other axis for the radius, a mesh vertex by vertex.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <glm/mat4x4.hpp>

#include "engine/core/component.h"
#include "engine/core/pose_snapshot.h"
#include "engine/physics/physics_types.h"

namespace sl {

class PhysicsSystem;
class Rigidbody;

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
};

class Collider : public Component {
    SL_COMPONENT(Collider, Component)

public:
    Collider() = default;
    Collider(const Collider& other);  // the fields; the copy joins the world when it is enabled
    ~Collider() override;

    bool isTrigger = false;

    // The body this collider rides on, or nullptr for a static collider (or one not in the world).
    Rigidbody* attachedRigidbody() const;
    // World-space bounds; zero size at the object's position while the collider is not in the world.
    Bounds bounds() const;
    // The point of the collider nearest to `point` (the point itself when inside; meshes: their bounds).
    glm::vec3 closestPoint(glm::vec3 point) const;
    // Whether it is in the physics world now (enabled on an active object).
    bool isInWorld() const { return !id_.isNone(); }
    ColliderId physicsId() const { return id_; }

    // The shape for an object scaled by `scale` (its lossy scale), in the collider's frame.
    virtual ShapeDesc shapeFor(glm::vec3 scale) const = 0;

protected:
    void onEnabled() override;
    void onDisabled() override;
    // Whether the shape fields differ from those last remembered (checked every physics step, so kept
    // to plain comparisons), and remembering them when the shape is handed to the physics world.
    virtual bool shapeFieldsChanged() const = 0;
    virtual void rememberShapeFields() = 0;

private:
    friend class PhysicsSystem;

    PhysicsSystem* system_ = nullptr;
    ColliderId id_;
    Rigidbody* attached_ = nullptr;  // kept by the physics system while both are in the world
    uint64_t poseStamp_ = 0;  // of its transforms up to its body's (or the root)
    uint64_t bodyStamp_ = 0;  // the body's pose stamp when the scale was last looked at
    glm::vec3 scale_{1.0f};
    // Left where it was while its object's pose is pending (see PhysicsWorld::setColliderPosePending),
    // with the stamp of what the box it may be in was worked out from.
    bool poseDeferred_ = false;
    uint64_t reachStamp_ = 0;
    uint32_t reachVersion_ = 0;
    // The parent's local values the box was put into the body's frame with, and how far the box reaches
    // from the parent's origin: a parent that turns a little (a walker's sway) keeps the box it has.
    glm::quat reachRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 reachPosition_{0.0f};
    glm::vec3 reachScale_{1.0f};
    float reachRadius_ = 0.0f;
    // Where the last step would have placed it: the pose source's snapshot then, and its parent's world
    // pose then, so a collider placed later is placed as that step would have placed it.
    const PoseSource* snapshotOf_ = nullptr;
    PoseSnapshot* snapshotSource_ = nullptr;
    uint32_t snapshot_ = 0;
    glm::mat4 parentWorld_{1.0f};
    glm::quat parentRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    // One that something places soon after every step it was left waiting (a ray that reads it each
    // frame) gains nothing by waiting: after a run of such steps it is placed at once for a while.
    uint8_t placedRun_ = 0;
    uint16_t eagerSteps_ = 0;
    int layer_ = 0;
    bool trigger_ = false;
};

}  // namespace sl
