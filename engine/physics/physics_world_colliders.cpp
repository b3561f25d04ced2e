// Colliders: their Bullet shapes, where they sit in Bullet (static object, body child or follower), and
// the collider half of the public interface.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "engine/physics/physics_world_impl.h"

namespace sl {

// Turns shape descriptions into Bullet shapes and keeps each collider's place in the Bullet world
// in line with its record. A change of shape, trigger flag or body follows one path: the record is
// disabled, refreshCollider takes it out, the record is changed, and a second refreshCollider
// places it by its new state. A new pose takes a shorter path that moves the existing object or
// compound child, and a pose batch puts off the bounds of bodies whose children moved. Reads that
// depend on the pose resolve a waiting collider first.
ShapeDesc ShapeDesc::box(glm::vec3 halfExtents, glm::vec3 centre) {
    ShapeDesc d;
    d.type = ShapeType::Box;
    d.halfExtents = halfExtents;
    d.centre = centre;
    return d;
}

ShapeDesc ShapeDesc::sphere(float radius, glm::vec3 centre) {
    ShapeDesc d;
    d.type = ShapeType::Sphere;
    d.radius = radius;
    d.centre = centre;
    return d;
}

ShapeDesc ShapeDesc::capsule(float radius, float height, int axis, glm::vec3 centre) {
    ShapeDesc d;
    d.type = ShapeType::Capsule;
    d.radius = radius;
    d.height = height;
    d.axis = axis;
    d.centre = centre;
    return d;
}

// Only views of the caller's arrays are stored, so the arrays must live until createCollider or
// setColliderShape has copied them through buildShape.
ShapeDesc ShapeDesc::mesh(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices) {
    ShapeDesc d;
    d.type = ShapeType::Mesh;
    d.vertices = vertices;
    d.indices = indices;
    return d;
}

namespace {

// The floor for half extents and radii, so that a zero or negative size still makes a usable
// shape.
constexpr float kMinimumSize = 1e-4f;
// Boxes take this margin once their smallest half extent reaches 0.08; below that they take half
// of the extent, so 0.02 gives a margin of 0.01.
constexpr float kDefaultMargin = 0.04f;

}  // namespace

// --- placement ---------------------------------------------------------------------------------------

void PhysicsWorld::Impl::buildShape(ColliderRecord& c, const ShapeDesc& desc) {
    // Freed from the user down to the used: the mesh shape points at the triangle array, which
    // points into the two vectors. Nothing in Bullet may still refer to the old shape when this
    // runs.
    c.bulletShape.reset();
    // The reach was that of the old shape, so it goes back to "not yet known".
    c.shapeReach = -1.0f;
    c.meshArray.reset();
    c.meshVertices.clear();
    c.meshIndices.clear();
    c.shape = desc;
    // These spans view the caller's memory, which may be gone after this call. The mesh case below
    // therefore reads from desc, not from c.shape.
    c.shape.vertices = {};
    c.shape.indices = {};
    c.primitive = primitiveFrom(desc);

    switch (desc.type) {
        case ShapeType::Box: {
            glm::vec3 half = glm::max(desc.halfExtents, glm::vec3(kMinimumSize));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
            box->setMargin(std::min(kDefaultMargin, 0.5f * std::min({half.x, half.y, half.z})));
            c.bulletShape = std::move(box);
            break;
        }
        case ShapeType::Sphere:
            c.bulletShape = std::make_unique<btSphereShape>(std::max(desc.radius, kMinimumSize));
            break;
        case ShapeType::Capsule: {
            float radius = std::max(desc.radius, kMinimumSize);
            // The height counts both round caps, while Bullet wants only the straight part between
            // their centres: radius 0.5 and height 2 give 1. A height shorter than the two caps
            // gives 0, which is a sphere.
            float cylinder = std::max(desc.height - 2.0f * radius, 0.0f);
            // Any axis other than 0 or 2 ends up as the upright Y capsule.
            if (c.primitive.axis == 0) {
                c.bulletShape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            } else if (c.primitive.axis == 2) {
                c.bulletShape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            } else {
                c.bulletShape = std::make_unique<btCapsuleShape>(radius, cylinder);
            }
            break;
        }
        case ShapeType::Mesh: {
            for (glm::vec3 v : desc.vertices) c.meshVertices.insert(c.meshVertices.end(), {v.x, v.y, v.z});
            size_t vertexCount = desc.vertices.size();
            // Writing the test as i + 2 leaves out an incomplete last triangle (7 indices make two
            // triangles) and avoids the unsigned wrap that size - 2 would have on an empty list.
            for (size_t i = 0; i + 2 < desc.indices.size(); i += 3) {
                uint32_t a = desc.indices[i], b = desc.indices[i + 1], d = desc.indices[i + 2];
                if (a >= vertexCount || b >= vertexCount || d >= vertexCount) continue;  // a broken triangle
                c.meshIndices.insert(c.meshIndices.end(), {int(a), int(b), int(d)});
            }
            // With no usable triangle the collider still gets a shape, since placing it and asking
            // for its bounds both use bulletShape without a null check.
            if (c.meshIndices.empty()) {
                c.bulletShape = std::make_unique<btEmptyShape>();
                break;
            }
            // Bullet keeps pointers into the two vectors instead of copying them, so they must not
            // grow or be reassigned while the shape lives.
            c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                int(c.meshIndices.size() / 3), c.meshIndices.data(), int(3 * sizeof(int)), int(vertexCount),
                c.meshVertices.data(), int(3 * sizeof(btScalar)));
            // The two flags ask for quantized bounds in the tree and for the tree to be built now.
            c.bulletShape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true, true);
            break;
        }
    }
}

btTransform PhysicsWorld::Impl::bodyTransform(const BodyRecord& body) const {
    // The pose times translation(centreOfMass), without multiplying the basis by an identity: the origin
    // is worked out as that product works it out.
    btTransform transform = toBt(body.pose);
    transform.setOrigin(transform(toBt(body.centreOfMass)));
    return transform;
}

// Read the product from the right: the shape's centre offset, then the collider's frame, then the
// body's pose. On a body c.pose plays no part and may be out of date, as only localFrame follows a
// move there.
btTransform PhysicsWorld::Impl::shapeTransform(const ColliderRecord& c) const {
    const BodyRecord* body = bodies.get(c.body);
    btTransform frame = body ? toBt(body->pose) * c.localFrame : toBt(c.pose);
    return frame * translation(c.shape.centre);
}

const btCollisionObject* PhysicsWorld::Impl::bulletObjectOf(const ColliderRecord& c) const {
    // Tests inWorld rather than the object pointer, because the object is kept for reuse after it
    // leaves the world. A disabled collider gives nullptr.
    if (c.inWorld) return c.object.get();
    if (c.childIndex >= 0) {
        if (const BodyRecord* body = bodies.get(c.body)) return body->rigid.get();
    }
    return nullptr;
}

// Called with enabled set to false, this is a plain removal, which the setters below use before
// they change what the placement depends on.
void PhysicsWorld::Impl::refreshCollider(ColliderId id) {
    ColliderRecord* c = colliders.get(id);
    if (!c) return;
    dropPending(*c);  // whatever changes, it is placed as it stands from here on
    if (c->inWorld) {
        world.removeCollisionObject(c->object.get());
        c->inWorld = false;
    }
    // Remembered because a collider that leaves the compound needs its body rebuilt just as much
    // as one that joins it.
    bool wasChild = c->childIndex >= 0;
    if (c->enabled && !c->ridesAsChild()) {
        if (!c->object) c->object = std::make_unique<btCollisionObject>();
        btCollisionObject* object = c->object.get();
        bool follower = !c->body.isNone();
        int flags = follower ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionShape(c->bulletShape.get());
        object->setCollisionFlags(flags);
        // An index of 0 or more here tells refreshBounds and exactBounds that this is a collider's
        // own object, so a follower is never taken for its body, although both carry the body
        // index.
        object->setUserIndex(int(id.index));
        object->setUserIndex2(follower ? int(c->body.index) : -1);
        btTransform transform = shapeTransform(*c);
        // Shape and transform must be set before the object is added, as Bullet works out its
        // first broadphase box from them. A reused object would otherwise enter at its former
        // place.
        object->setWorldTransform(transform);
        object->setInterpolationWorldTransform(transform);
        // The layer bit and mask are handed over only here, so a later change of layer has to take
        // the object out and add it again.
        world.addCollisionObject(object, int(layerBit(c->layer)), int(matrix.row(c->layer)));
        // Followers move every step with their body; statics sleep until someone moves them.
        object->forceActivationState(follower ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        c->inWorld = true;
    }
    if (wasChild || (c->enabled && c->ridesAsChild())) rebuildBody(c->body);
}

// Makes the collider static without moving it: its world pose is worked out while the body link
// still exists, and only then is the link cut.
void PhysicsWorld::Impl::detachFromBody(ColliderId id) {
    ColliderRecord* c = colliders.get(id);
    if (c) dropPending(*c);
    BodyRecord* body = c ? bodies.get(c->body) : nullptr;
    if (!body) {
        // The body is gone or there was none, so the pose stays as recorded and only the handle is
        // cleared.
        if (c) c->body = BodyId{};
        return;
    }
    BodyId bodyId = c->body;
    c->pose = toPose(toBt(body->pose) * c->localFrame);
    // List, handle and child index are all cleared before rebuildBody, so that the rebuild finds
    // the collider already gone.
    body->colliders.erase(std::remove(body->colliders.begin(), body->colliders.end(), id), body->colliders.end());
    bool wasChild = c->childIndex >= 0;
    c->body = BodyId{};
    c->childIndex = -1;
    if (wasChild) rebuildBody(bodyId);
}

void PhysicsWorld::Impl::cleanPair(const btCollisionObject* a, const btCollisionObject* b) {
    // An object without a broadphase handle is not in the world and so has no pair to clean.
    if (!a || !b || !a->getBroadphaseHandle() || !b->getBroadphaseHandle()) return;
    btOverlappingPairCache* cache = world.getPairCache();
    // Bullet hands out const objects but keys its pairs by their (mutable) proxies.
    btBroadphaseProxy* proxyA = const_cast<btBroadphaseProxy*>(a->getBroadphaseHandle());
    btBroadphaseProxy* proxyB = const_cast<btBroadphaseProxy*>(b->getBroadphaseHandle());
    if (btBroadphasePair* pair = cache->findPair(proxyA, proxyB)) {
        // Frees the pair's collision algorithm and the contacts it holds, but leaves the pair
        // itself. For a body this covers all its compound's children, whose contacts the next
        // narrow phase finds again.
        cache->cleanOverlappingPair(*pair, &dispatcher);
    }
}

// --- public interface --------------------------------------------------------------------------------

ColliderId PhysicsWorld::createCollider(const ColliderDesc& desc) {
    Impl& w = *impl_;
    ColliderRecord record;
    record.pose = desc.pose;
    record.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
    record.isTrigger = desc.isTrigger;
    record.enabled = desc.enabled;
    record.userValue = desc.userValue;
    w.buildShape(record, desc.shape);
    // An unknown body leaves the collider static at desc.pose.
    if (BodyRecord* body = w.bodies.get(desc.body)) {
        record.body = desc.body;
        // desc.pose is in world space even on a body: with an unrotated body at x = 5 and the
        // collider at x = 6, the local frame sits at x = 1.
        record.localFrame = toBt(body->pose).inverse() * toBt(desc.pose);
    }
    // Moving the record keeps the mesh pointers valid, since a moved vector hands over its buffer
    // and the triangle array sits behind a unique_ptr.
    ColliderId id = w.colliders.add(std::move(record));
    // Listed on the body before refreshCollider, which may rebuild that body's compound.
    if (BodyRecord* body = w.bodies.get(desc.body)) body->colliders.push_back(id);
    w.refreshCollider(id);
    return id;
}

bool PhysicsWorld::destroyCollider(ColliderId id) {
    Impl& w = *impl_;
    ColliderRecord* c = w.colliders.get(id);
    if (!c) return false;
    c->enabled = false;
    w.refreshCollider(id);  // out of the world (and out of its body's compound)
    w.detachFromBody(id);
    c = w.colliders.get(id);
    // ignoreCollision records a pair on both sides, so each partner has to forget this id too.
    for (ColliderId partner : c->ignored) {
        if (ColliderRecord* p = w.colliders.get(partner)) {
            p->ignored.erase(std::remove(p->ignored.begin(), p->ignored.end(), id), p->ignored.end());
        }
    }
    // Comes last, because the record owns the shape and the object that Bullet was using until the
    // steps above.
    w.colliders.remove(id);
    return true;
}

bool PhysicsWorld::isValid(ColliderId id) const { return impl_->colliders.get(id) != nullptr; }

bool PhysicsWorld::setColliderShape(ColliderId id, const ShapeDesc& shape) {
    Impl& w = *impl_;
    ColliderRecord* c = w.colliders.get(id);
    if (!c) return false;
    // Out of Bullet first: the old shape must not be referenced when it is freed.
    bool enabled = c->enabled;
    c->enabled = false;
    w.refreshCollider(id);
    c = w.colliders.get(id);
    w.buildShape(*c, shape);
    // The caller's own flag comes back, so a disabled collider takes the new shape and stays out
    // of the world.
    c->enabled = enabled;
    w.refreshCollider(id);
    return true;
}

bool PhysicsWorld::setColliderPose(ColliderId id, const Pose& pose) {
    Impl& w = *impl_;
    ColliderRecord* c = w.colliders.get(id);
    if (!c) return false;
    // A pose given outright replaces one that was still waiting.
    w.dropPending(*c);
    if (BodyRecord* body = w.bodies.get(c->body)) {
        c->localFrame = body->inversePose() * toBt(pose);
        if (c->childIndex >= 0) {
            btTransform child = childTransform(c->localFrame, body->centreOfMass, c->shape.centre);
            if (w.batchingPoses) {
                body->compound->updateChildTransform(c->childIndex, child, false);
                // Queued only when neither flag is set yet, so three children moved on one body in
                // a batch put it in the list once.
                if (!body->boundsStale && !body->worldBoundsStale) w.staleBounds.push_back(c->body);
                body->boundsStale = true;
                return true;
            }
            // Outside a batch this call also recalculates the compound's bounds, which
            // refreshBounds then reads.
            body->compound->updateChildTransform(c->childIndex, child);
            w.refreshBounds(body->rigid.get());
            return true;
        }
    } else {
        c->pose = pose;
    }
    // Followers and static colliders are updated at once, even inside a batch. For a disabled
    // collider only the record changes, and the next refreshCollider uses it.
    if (c->inWorld) {
        c->object->setWorldTransform(w.shapeTransform(*c));
        w.world.updateSingleAabb(c->object.get());
    }
    return true;
}

// Until endPoseBatch, a body whose children move keeps its old box in the broadphase.
void PhysicsWorld::beginPoseBatch() { impl_->batchingPoses = true; }

// Pass stepFollows only when a step comes next: active bodies are then left with their old
// broadphase boxes until that step refreshes them.
void PhysicsWorld::endPoseBatch(bool stepFollows) {
    Impl& w = *impl_;
    w.batchingPoses = false;
    for (BodyId id : w.staleBounds)
        if (BodyRecord* body = w.bodies.get(id); body && (body->boundsStale || body->worldBoundsStale)) {
            // Needed only when a child moved; a body that merely moved as a whole keeps its local
            // bounds.
            if (body->boundsStale) body->compound->recalculateLocalAabb();
            body->boundsStale = body->worldBoundsStale = false;
            // Bullet's step updates the bounds of every active object (kinematic bodies always are) from
            // the same transform and compound bounds, before its broadphase runs.
            if (stepFollows && body->rigid->isActive()) continue;
            w.refreshBounds(body->rigid.get());
        }
    w.staleBounds.clear();
}

bool PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    ColliderRecord* c = impl_->colliders.get(id);
    if (!c) return false;
    // An unchanged flag skips the refresh, which would take the object out and lose its pairs for
    // nothing.
    if (c->enabled != enabled) {
        c->enabled = enabled;
        impl_->refreshCollider(id);
    }
    return true;
}

bool PhysicsWorld::setColliderTrigger(ColliderId id, bool isTrigger) {
    ColliderRecord* c = impl_->colliders.get(id);
    if (!c) return false;
    if (c->isTrigger != isTrigger) {
        // Leaving its old place goes by the old flag, so take it out before flipping it.
        bool enabled = c->enabled;
        c->enabled = false;
        impl_->refreshCollider(id);
        c = impl_->colliders.get(id);
        // On a body this flag decides the kind of placement: a solid box that becomes a trigger
        // goes from compound child to follower, while a mesh is a follower either way.
        c->isTrigger = isTrigger;
        c->enabled = enabled;
        impl_->refreshCollider(id);
    }
    return true;
}

bool PhysicsWorld::setColliderLayer(ColliderId id, int layer) {
    ColliderRecord* c = impl_->colliders.get(id);
    if (!c) return false;
    layer = std::clamp(layer, 0, kLayerCount - 1);
    if (c->layer != layer) {
        c->layer = layer;
        impl_->refreshCollider(id);  // re-pairs it under its new layer
    }
    return true;
}

bool PhysicsWorld::setColliderUserValue(ColliderId id, uint64_t value) {
    ColliderRecord* c = impl_->colliders.get(id);
    if (!c) return false;
    c->userValue = value;
    return true;
}

bool PhysicsWorld::attachCollider(ColliderId id, BodyId bodyId) {
    Impl& w = *impl_;
    ColliderRecord* c = w.colliders.get(id);
    if (!c) return false;
    // An unknown or empty body means "detach", and the collider stays where it is as a static one.
    if (w.bodies.get(bodyId) == nullptr) bodyId = BodyId{};
    if (c->body == bodyId) return true;
    bool enabled = c->enabled;
    c->enabled = false;
    w.refreshCollider(id);
    // Leaves the current world pose in c->pose, from which the new local frame is made below, so
    // changing bodies does not shift the collider.
    w.detachFromBody(id);
    c = w.colliders.get(id);
    if (BodyRecord* body = w.bodies.get(bodyId)) {
        c->body = bodyId;
        c->localFrame = toBt(body->pose).inverse() * toBt(c->pose);
        body->colliders.push_back(id);
    }
    c->enabled = enabled;
    w.refreshCollider(id);
    return true;
}

ShapeType PhysicsWorld::colliderShapeType(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.get(id);
    return c ? c->shape.type : ShapeType::Box;
}

Pose PhysicsWorld::colliderPose(ColliderId id) const {
    // Resolved before the lookup, so that the pose read below is the current one and not the one
    // it was left at.
    impl_->resolveCollider(id);
    const ColliderRecord* c = impl_->colliders.get(id);
    if (!c) return {};
    if (const BodyRecord* body = impl_->bodies.get(c->body)) return toPose(toBt(body->pose) * c->localFrame);
    return c->pose;
}

bool PhysicsWorld::colliderEnabled(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.get(id);
    return c && c->enabled;
}

bool PhysicsWorld::colliderIsTrigger(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.get(id);
    return c && c->isTrigger;
}

int PhysicsWorld::colliderLayer(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.get(id);
    return c ? c->layer : 0;
}

uint64_t PhysicsWorld::colliderUserValue(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.get(id);
    return c ? c->userValue : 0;
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.get(id);
    return c ? c->body : BodyId{};
}

bool PhysicsWorld::colliderBounds(ColliderId id, glm::vec3& min, glm::vec3& max) const {
    impl_->resolveCollider(id);
    const ColliderRecord* c = impl_->colliders.get(id);
    if (!c) return false;
    btVector3 lo, hi;
    // Worked out from the shape and the current pose, not from the broadphase, so it also answers
    // for a disabled collider and leaves out any fat box.
    c->bulletShape->getAabb(impl_->shapeTransform(*c), lo, hi);
    min = toGlm(lo);
    max = toGlm(hi);
    return true;
}

glm::vec3 PhysicsWorld::closestPointOnCollider(ColliderId id, glm::vec3 point) const {
    impl_->resolveCollider(id);
    const ColliderRecord* c = impl_->colliders.get(id);
    // An unknown collider gives the point back unchanged, which a caller can't tell from a point
    // inside.
    return c ? impl_->closestPoint(*c, point) : point;
}

bool PhysicsWorld::ignoreCollision(ColliderId a, ColliderId b, bool ignore) {
    Impl& w = *impl_;
    ColliderRecord* ca = w.colliders.get(a);
    ColliderRecord* cb = w.colliders.get(b);
    if (!ca || !cb || a == b) return false;
    auto unlink = [](ColliderRecord& c, ColliderId other) {
        c.ignored.erase(std::remove(c.ignored.begin(), c.ignored.end(), other), c.ignored.end());
    };
    // Both lists are cleared of the pair first, so ignoring the same two twice leaves no duplicate
    // entry.
    unlink(*ca, b);
    unlink(*cb, a);
    if (ignore) {
        ca->ignored.push_back(b);
        cb->ignored.push_back(a);
        // Drop any contact Bullet already holds for the two, or the solver would go on using it.
        w.cleanPair(w.bulletObjectOf(*ca), w.bulletObjectOf(*cb));
    }
    return true;
}

bool PhysicsWorld::isCollisionIgnored(ColliderId a, ColliderId b) const { return impl_->isIgnored(a, b); }

}  // namespace sl
