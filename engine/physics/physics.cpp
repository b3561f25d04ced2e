/*
 * Answers game code's ray, sphere and overlap questions by passing them to the current world's
 * physics and turning the results back into components. Queries get the system through queried(),
 * which first syncs whatever was newly added; settings use system() alone. Results name colliders
 * by user value and handle, and both must still match a component before it is handed out. The
 * lists filled on the way are shared statics, so each query copies out what it needs before it
 * returns.
 */
#include "engine/physics/physics.h"

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace sl {
namespace {

// The collider a hit names, if its component is still alive and is still that physics collider.
Collider* liveCollider(const PhysicsHit& hit) {
    Collider* collider = PhysicsSystem::colliderOf(hit.userValue);
    // The user value finds the component, but disabling and enabling a collider gives it a new
    // physics handle. Comparing handles rejects a hit on the old one.
    return collider && collider->physicsId() == hit.collider ? collider : nullptr;
}

void convert(const PhysicsHit& from, Collider& collider, RaycastHit& to) {
    to.point = from.point;
    to.normal = from.normal;
    to.distance = from.distance;
    to.collider = &collider;
    to.rigidbody = collider.attachedRigidbody();
}

// Scratch lists for the queries; no query calls back into game code, so one set serves every call.
std::vector<PhysicsHit>& hitScratch() {
    // Static so the capacity is kept from call to call. The contents hold only until the next
    // query that fills the list.
    static std::vector<PhysicsHit> hits;
    return hits;
}

std::vector<ColliderId>& idScratch() {
    static std::vector<ColliderId> ids;
    return ids;
}

}  // namespace

GameObject* RaycastHit::gameObject() const {
    // Looked up through the Ref each time, so a hit kept across frames gives nullptr once its
    // collider is gone.
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

PhysicsSystem* Physics::system() {
    World* world = World::current();
    // PhysicsSystem::of() remembers the last world asked for, so repeated calls for the same world
    // skip the lookup.
    return world ? &PhysicsSystem::of(*world) : nullptr;
}

namespace {

// The physics to query, with what was added since the last step brought up to date.
PhysicsSystem* queried() {
    PhysicsSystem* physics = Physics::system();
    // This returns at once when nothing is fresh. It leaves the fresh lists filled until the next
    // full sync, so a field changed between two queries is still picked up by the second.
    if (physics) physics->syncFresh();
    return physics;
}

}  // namespace

bool Physics::raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      TriggerQuery triggers) {
    PhysicsSystem* physics = queried();
    if (!physics) return false;
    PhysicsHit nearest;
    // The single nearest hit is tried first, and the full list is built only if that hit turns out
    // to be stale. `hit` is written only on success.
    if (!physics->physics().raycast(origin, direction, maxDistance, nearest, mask, triggers)) return false;
    if (Collider* collider = liveCollider(nearest)) {
        convert(nearest, *collider, hit);
        return true;
    }
    // The nearest collider was destroyed this frame and waits for the end of it to leave the world:
    // look past it.
    std::vector<PhysicsHit>& all = hitScratch();
    physics->physics().raycastAll(origin, direction, maxDistance, all, mask, triggers);
    // The list is nearest first, so the first live entry is the answer: with a destroyed collider
    // at 2 and live ones at 5 and 8, the hit at 5 is reported.
    for (const PhysicsHit& candidate : all) {
        if (Collider* collider = liveCollider(candidate)) {
            convert(candidate, *collider, hit);
            return true;
        }
    }
    return false;
}

bool Physics::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask, TriggerQuery triggers) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, mask, triggers);
}

void Physics::raycastAll(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                         LayerMask mask, TriggerQuery triggers) {
    hits.clear();
    PhysicsSystem* physics = queried();
    if (!physics) return;
    std::vector<PhysicsHit>& all = hitScratch();
    physics->physics().raycastAll(origin, direction, maxDistance, all, mask, triggers);
    for (const PhysicsHit& candidate : all) {
        // emplace_back() runs only for a live collider, so stale hits leave no blank entries and
        // the order is kept.
        if (Collider* collider = liveCollider(candidate)) convert(candidate, *collider, hits.emplace_back());
    }
}

namespace {

struct FirstHitRule {
    Physics::ColliderFilter accept;
    const void* context;
};

// Only hits on a live collider count, as in raycastAll's list; then the caller's rule.
bool acceptsHit(const void* context, const PhysicsHit& hit) {
    Collider* collider = liveCollider(hit);
    if (!collider) return false;
    const auto& rule = *static_cast<const FirstHitRule*>(context);
    // A null `accept` takes every live collider.
    return !rule.accept || rule.accept(rule.context, *collider);
}

}  // namespace

bool Physics::raycastFirst(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           TriggerQuery triggers, ColliderFilter accept, const void* context) {
    PhysicsSystem* physics = queried();
    if (!physics) return false;
    // The filter receives a pointer to this local, so the rule is valid only for the duration of
    // the call below.
    const FirstHitRule rule{accept, context};
    PhysicsHit first;
    if (!physics->physics().raycastFirst(origin, direction, maxDistance, first, mask, triggers, {&acceptsHit, &rule}))
        return false;
    // The filter could only answer yes or no, so the component is looked up again here from the
    // hit.
    Collider* collider = liveCollider(first);
    if (!collider) return false;
    convert(first, *collider, hit);
    return true;
}

bool Physics::linecast(glm::vec3 from, glm::vec3 to, RaycastHit& hit, LayerMask mask, TriggerQuery triggers) {
    // The direction is passed unnormalised and the segment's length becomes the maximum distance:
    // from (0, 0, 0) to (3, 0, 4) casts along (3, 0, 4) for 5 units.
    return raycast(from, to - from, hit, glm::length(to - from), mask, triggers);
}

bool Physics::linecast(glm::vec3 from, glm::vec3 to, LayerMask mask, TriggerQuery triggers) {
    RaycastHit hit;
    return linecast(from, to, hit, mask, triggers);
}

bool Physics::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, TriggerQuery triggers) {
    PhysicsSystem* physics = queried();
    if (!physics) return false;
    PhysicsHit nearest;
    if (!physics->physics().sphereCast(origin, radius, direction, maxDistance, nearest, mask, triggers)) return false;
    Collider* collider = liveCollider(nearest);
    if (!collider) return false;
    convert(nearest, *collider, hit);
    return true;
}

void Physics::overlapSphere(glm::vec3 centre, float radius, std::vector<Collider*>& colliders, LayerMask mask,
                            TriggerQuery triggers) {
    colliders.clear();
    PhysicsSystem* physics = queried();
    if (!physics) return;
    std::vector<ColliderId>& ids = idScratch();
    physics->physics().overlapSphere(centre, radius, ids, mask, triggers);
    for (ColliderId id : ids) {
        Collider* collider = PhysicsSystem::colliderOf(physics->physics().colliderUserValue(id));
        // An overlap yields bare ids, not hits, so this repeats liveCollider()'s test by hand.
        if (collider && collider->physicsId() == id) colliders.push_back(collider);
    }
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    // The pair is named by the handles both colliders have now, which is why it does not outlast a
    // disable and enable.
    if (PhysicsSystem* physics = system()) physics->physics().ignoreCollision(a.physicsId(), b.physicsId(), ignore);
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsSystem* physics = system()) physics->physics().setLayersCollide(layerA, layerB, !ignore);
}

bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsSystem* physics = system();
    // An out-of-range layerA has an empty row and so reads as ignored. Without a world the answer
    // is false.
    return physics && !physics->physics().layerCollisionMatrix().collides(layerA, layerB);
}

glm::vec3 Physics::gravity() {
    PhysicsSystem* physics = system();
    // Without a world this still returns a usable downward default, whereas setGravity() then
    // drops its value.
    return physics ? physics->physics().gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::setGravity(glm::vec3 gravity) {
    if (PhysicsSystem* physics = system()) physics->physics().setGravity(gravity);
}

void Physics::syncTransforms() {
    if (PhysicsSystem* physics = system()) physics->syncTransforms();
}

}  // namespace sl
