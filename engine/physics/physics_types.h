// Plain value types of the physics layer: handles, poses, shape and body descriptions, query hits and
// contact events. Nothing here knows Bullet, so game-facing headers can include it freely.
// Depends on: glm (vectors, quaternions), the standard library.
//
// Conventions: Y up, +Z forward, metres, seconds, kilograms. Poses are world space. Layers are 0..31 and
// a layer mask has bit i set for layer i.
#pragma once

#include <cstdint>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace sl {

// A collider or body handle: a slot index plus the generation the slot had when the handle was made.
// Generation 0 never names anything, so a default handle is "none"; a handle whose thing was destroyed
// stops matching its slot and is rejected by every call that takes it.
struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool isNone() const { return generation == 0; }
    explicit operator bool() const { return generation != 0; }
    uint64_t key() const { return (uint64_t(generation) << 32) | index; }
    friend bool operator==(ColliderId a, ColliderId b) = default;
};

struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool isNone() const { return generation == 0; }
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(BodyId a, BodyId b) = default;
};

using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr int kLayerCount = 32;
constexpr LayerMask layerBit(int layer) { return (layer >= 0 && layer < kLayerCount) ? (1u << layer) : 0u; }

// Rays longer than this are cut to it: an "endless" ray still needs finite end points.
constexpr float kMaxQueryDistance = 10000.0f;

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

// One collider's shape in the collider's own frame, already scaled. `centre` offsets the shape from the
// frame's origin (the owning object's pivot). Capsule `height` is end to end, caps included; `axis` is
// 0 = X, 1 = Y, 2 = Z. Mesh triangles wind counter-clockwise seen from their front: rays from behind a
// triangle pass through it, so a ray that starts inside a closed mesh does not report the mesh.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    glm::vec3 centre{0.0f};
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float height = 2.0f;
    int axis = 1;
    std::span<const glm::vec3> vertices;  // Mesh only; copied when the collider is made
    std::span<const uint32_t> indices;    // Mesh only; three per triangle

    static ShapeDesc box(glm::vec3 halfExtents, glm::vec3 centre = glm::vec3(0.0f));
    static ShapeDesc sphere(float radius, glm::vec3 centre = glm::vec3(0.0f));
    static ShapeDesc capsule(float radius, float height, int axis = 1, glm::vec3 centre = glm::vec3(0.0f));
    static ShapeDesc mesh(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices);
};

struct ColliderDesc {
    ShapeDesc shape;
    Pose pose;             // the collider frame in world space
    BodyId body;           // none: a static collider
    int layer = 0;
    bool isTrigger = false;
    bool enabled = true;
    uint64_t userValue = 0;  // the upper layer's way back to its component
};

enum class ForceMode : uint8_t {
    Force,           // newtons, over the next step
    Acceleration,    // metres per second squared, over the next step, whatever the mass
    Impulse,         // newton seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

struct BodyDesc {
    Pose pose;
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    bool freezeRotation = false;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f;  // radians per second
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    uint64_t userValue = 0;
};

// Whether a query reports trigger colliders. Queries include them unless told otherwise.
enum class TriggerQuery : uint8_t { Include, Ignore };

struct PhysicsHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    ColliderId collider;
    uint64_t userValue = 0;
    int layer = 0;
    BodyId body;  // none for a static collider
    bool isTrigger = false;
};

enum class ContactKind : uint8_t { TriggerEnter, CollisionEnter, TriggerExit, CollisionExit };

// A pair of colliders that started (enter) or stopped (exit) touching during a step. A trigger on either
// side makes it a trigger contact. `normal` points from B towards A; `relativeVelocity` is A's velocity
// minus B's at the start of the step (bodies only; a static side counts as still). A is the collider with
// the smaller handle key. For trigger contacts `normal` is zero and `point` lies between the two shapes.
// An exit repeats the data of the pair's last touch; it is also reported when a collider of the pair
// was destroyed or disabled since, so check the handles before using them.
struct ContactEvent {
    ContactKind kind = ContactKind::CollisionEnter;
    ColliderId colliderA, colliderB;
    BodyId bodyA, bodyB;
    uint64_t userValueA = 0, userValueB = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 relativeVelocity{0.0f};
};

}  // namespace sl
