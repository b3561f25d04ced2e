// Physics queries and settings for game code, on the current world's physics: ray casts (nearest, all
// hits nearest first), line casts, sphere casts, overlap spheres, ignoring collisions, the layer matrix
// and gravity. Hits name the collider component; from it come its object, transform and body.
// Depends on: physics_types.h, engine/core/ref.h. No Bullet.
//
// Rules:
//   - Ray, line and sphere casts hit triggers unless told TriggerQuery::Ignore; an overlap sphere can skip
//     them the same way. A cast that starts inside a collider does not report that collider.
//   - The default mask is every layer; the default distance is as far as the world goes.
//   - Queries see the world as the last physics step (or syncTransforms) left it: an object moved in
//     this frame's update is found where it was, unless syncTransforms() is called first. Colliders and
//     bodies added since the last step are the exception: they are brought up to date before each
//     query, so code can add one, set its fields, place it and query at once.
//   - Colliders destroyed earlier in the frame are never reported.
//   - Without a current world every query finds nothing.
#pragma once

#include <cstddef>  // before ref.h: slot_table.h uses size_t without including it
#include <limits>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/physics_types.h"

namespace sl {

class Collider;
class GameObject;
class PhysicsSystem;
class Rigidbody;
class Transform;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;    // empty once the collider is destroyed
    Ref<Rigidbody> rigidbody;  // the collider's body; empty for a static collider

    GameObject* gameObject() const;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Include);
    static bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                        LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Include);
    // Every collider along the ray once, nearest first, into `hits` (cleared first).
    static void raycastAll(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& hits,
                           float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                           TriggerQuery triggers = TriggerQuery::Include);
    // The hit raycastAll would list first among those whose collider `accept` takes, found without
    // listing the rest (the nearest, the smaller collider handle on a tie). `accept` is any callable
    // taking a Collider& and judges the collider, never the particular hit.
    using ColliderFilter = bool (*)(const void* context, Collider& collider);
    static bool raycastFirst(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                             LayerMask mask, TriggerQuery triggers, ColliderFilter accept = nullptr,
                             const void* context = nullptr);
    template <class Accept>
    static bool raycastFirstWhere(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                                  LayerMask mask, TriggerQuery triggers, const Accept& accept) {
        return raycastFirst(
            origin, direction, hit, maxDistance, mask, triggers,
            [](const void* context, Collider& collider) { return bool((*static_cast<const Accept*>(context))(collider)); },
            &accept);
    }
    static bool linecast(glm::vec3 from, glm::vec3 to, RaycastHit& hit, LayerMask mask = kAllLayers,
                         TriggerQuery triggers = TriggerQuery::Include);
    static bool linecast(glm::vec3 from, glm::vec3 to, LayerMask mask = kAllLayers,
                         TriggerQuery triggers = TriggerQuery::Include);
    static bool sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                           TriggerQuery triggers = TriggerQuery::Include);
    // Every collider touching or inside the sphere, into `colliders` (cleared first). The pointers are
    // good for this frame; keep a Ref<Collider> to hold on to one longer.
    static void overlapSphere(glm::vec3 centre, float radius, std::vector<Collider*>& colliders,
                              LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Include);

    // The two never collide or report contacts while both stay enabled.
    static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);
    static glm::vec3 gravity();
    static void setGravity(glm::vec3 gravity);
    // Pushes transform, layer and field changes made since the last step to the physics world now.
    static void syncTransforms();

    // The current world's physics (made on first use), or nullptr without a current world.
    static PhysicsSystem* system();
};

}  // namespace sl
