#include "engine/physics/physics_system.h"

#include <algorithm>
#include <limits>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace sl {
namespace {

Pose poseOf(const Transform& transform) { return Pose{transform.position(), transform.rotation()}; }

// Changes whenever a transform from `from` up to (not including) `stopAt` changes, or the chain itself
// does (versions only grow, and each transform's address is mixed in).
uint64_t chainStamp(const Transform* from, const Transform* stopAt) {
    uint64_t hash = 1469598103934665603ull;
    for (const Transform* t = from; t && t != stopAt; t = t->parent()) {
        hash = (hash ^ t->version()) * 1099511628211ull;
        hash = (hash ^ reinterpret_cast<uintptr_t>(t)) * 1099511628211ull;
    }
    return hash;
}

// How far a parent's small turns and moves may carry a waiting collider's box before it is worked out
// again: a share of how far the box reaches from the parent (a walker's sway of a degree or two at the
// hips or the head), and at least a centimetre.
float reachSlack(float radius) { return std::max(0.01f, 0.03f * radius); }

// A collider placed before the next sync after this many steps in a row of waiting is placed at once for
// the next kEagerSteps syncs, then tried waiting again.
constexpr uint8_t kPlacedRunForEager = 3;
constexpr uint16_t kEagerSteps = 30;

SlotId slotFromUserValue(uint64_t value) { return SlotId{uint32_t(value >> 32), uint32_t(value & 0xFFFFFFFFu)}; }

bool isLive(const Component& component) { return componentSlots().get(component.slot()) != nullptr; }

template <class T>
void eraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

}  // namespace

namespace {

// The last world a query asked for its physics, and that world's system.
struct FoundSystem {
    const World* world = nullptr;
    PhysicsSystem* system = nullptr;
};
FoundSystem g_found;

}  // namespace

PhysicsSystem::PhysicsSystem(World&) {
    physics_.setPendingPoseResolver([this](uint64_t userValue) { resolvePending(userValue); });
}

PhysicsSystem::~PhysicsSystem() {
    // Before anything of it goes: whatever asks from here on finds the world's systems as they are.
    if (g_found.system == this) g_found = {};
}

PhysicsSystem& PhysicsSystem::of(World& world) {
    if (g_found.world != &world || !g_found.system) g_found = {&world, &world.system<PhysicsSystem>()};
    return *g_found.system;
}

Collider* PhysicsSystem::colliderOf(uint64_t userValue) {
    return static_cast<Collider*>(componentSlots().get(slotFromUserValue(userValue)));
}

Rigidbody* PhysicsSystem::rigidbodyOf(uint64_t userValue) {
    return static_cast<Rigidbody*>(componentSlots().get(slotFromUserValue(userValue)));
}

// --- registration ------------------------------------------------------------------------------------

Rigidbody* PhysicsSystem::findRigidbody(const Collider& collider) const {
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        if (Rigidbody* body = t->gameObject().getComponent<Rigidbody>(); body && body->isInWorld()) return body;
    }
    return nullptr;
}

uint64_t PhysicsSystem::poseStamp(const Collider& collider) const {
    const Transform* stopAt = collider.attached_ ? &collider.attached_->transform() : nullptr;
    return chainStamp(&collider.transform(), stopAt);
}

void PhysicsSystem::addCollider(Collider& collider) {
    if (collider.isInWorld()) return;
    collider.system_ = this;
    Rigidbody* body = findRigidbody(collider);
    if (body) syncBody(*body);  // the collider's place on the body is measured from the body's pose
    collider.attached_ = body;
    collider.layer_ = collider.gameObject().layer();
    collider.trigger_ = collider.isTrigger;
    collider.scale_ = collider.transform().lossyScale();
    ShapeDesc shape = collider.shapeFor(collider.scale_);

    ColliderDesc desc;
    desc.shape = shape;
    desc.pose = poseOf(collider.transform());
    desc.body = body ? body->id_ : BodyId{};
    desc.layer = collider.layer_;
    desc.isTrigger = collider.trigger_;
    desc.userValue = userValueOf(collider.slot());
    collider.id_ = physics_.createCollider(desc);
    collider.rememberShapeFields();
    collider.poseStamp_ = poseStamp(collider);
    collider.bodyStamp_ = body ? body->poseStamp_ : 0;
    colliders_.push_back(&collider);
    freshColliders_.push_back(&collider);
}

void PhysicsSystem::removeCollider(Collider& collider) {
    collider.poseDeferred_ = false;
    if (!collider.isInWorld()) return;
    physics_.destroyCollider(collider.id_);
    collider.id_ = ColliderId{};
    collider.attached_ = nullptr;
    eraseOne(colliders_, &collider);
    eraseOne(freshColliders_, &collider);
}

namespace {
// Grows a list's room to at least `count` the way push_back would (doubling), and only when short.
template <class T>
void roomFor(std::vector<T>& list, size_t count) {
    if (list.capacity() < count) list.reserve(std::max(count, 2 * list.capacity()));
}
}  // namespace

void PhysicsSystem::addRigidbody(Rigidbody& body) {
    if (body.isInWorld()) return;
    body.system_ = this;
    BodyDesc desc;
    desc.pose = poseOf(body.transform());
    desc.mass = body.mass;
    desc.drag = body.drag;
    desc.angularDrag = body.angularDrag;
    desc.useGravity = body.useGravity;
    desc.isKinematic = body.isKinematic;
    desc.freezeRotation = body.freezeRotation;
    desc.maxAngularVelocity = body.maxAngularVelocity;
    desc.userValue = userValueOf(body.slot());
    // A body set aside when its rigidbody was disabled comes back as a new one would be made.
    if (!body.parkedId_.isNone() && physics_.unparkBody(body.parkedId_, desc)) {
        body.id_ = body.parkedId_;
        --parkedBodies_;
    } else {
        body.id_ = physics_.createBody(desc);
    }
    body.parkedId_ = BodyId{};
    body.pushed_ = {body.mass, body.drag, body.angularDrag, body.maxAngularVelocity,
                    body.useGravity, body.isKinematic, body.freezeRotation};
    body.poseStamp_ = chainStamp(&body.transform(), nullptr);
    bodies_.push_back(&body);
    freshBodies_.push_back(&body);

    // Colliders already in the world below it now ride on it (unless a nearer body holds them).
    scratch_.clear();
    body.gameObject().getComponentsInChildren<Collider>(scratch_);
    for (Collider* collider : scratch_) {
        if (!collider->isInWorld() || findRigidbody(*collider) != &body) continue;
        // Its world pose is what it has now: bring it up to date before it is measured against the body.
        physics_.setColliderPose(collider->id_, poseOf(collider->transform()));
        physics_.attachCollider(collider->id_, body.id_);
        collider->poseDeferred_ = false;
        collider->attached_ = &body;
        collider->poseStamp_ = poseStamp(*collider);
        collider->bodyStamp_ = body.poseStamp_;
    }
}

void PhysicsSystem::removeRigidbody(Rigidbody& body) {
    if (!body.isInWorld()) return;
    if (body.keepBodyWhileDisabled_ && physics_.parkBody(body.id_)) {
        body.parkedId_ = body.id_;
        body.id_ = BodyId{};
        eraseOne(bodies_, &body);
        eraseOne(freshBodies_, &body);
        // Room for it in the lists a step fills, made now (at the pool's filling), not when it returns.
        ++parkedBodies_;
        const size_t all = bodies_.size() + parkedBodies_;
        roomFor(bodies_, all);
        roomFor(freshBodies_, all);
        roomFor(writeOrder_, all);
        return;
    }
    std::vector<ColliderId> riders = physics_.bodyColliders(body.id_);
    // Riders left waiting go where their pose puts them before they stay behind as static ones.
    for (ColliderId id : riders)
        if (physics_.colliderPosePending(id)) resolvePending(physics_.colliderUserValue(id));
    physics_.destroyBody(body.id_);  // its colliders stay, as static ones
    body.id_ = BodyId{};
    eraseOne(bodies_, &body);
    eraseOne(freshBodies_, &body);
    for (ColliderId id : riders) {
        Collider* collider = colliderOf(physics_.colliderUserValue(id));
        if (!collider || collider->id_ != id) continue;
        collider->attached_ = findRigidbody(*collider);  // an outer body, if there is one
        if (collider->attached_) {
            syncBody(*collider->attached_);
            physics_.attachCollider(id, collider->attached_->id_);
            collider->bodyStamp_ = collider->attached_->poseStamp_;
        }
        collider->poseStamp_ = poseStamp(*collider);
    }
}

void PhysicsSystem::dropParkedBody(Rigidbody& body) {
    if (body.parkedId_.isNone()) return;
    if (physics_.destroyBody(body.parkedId_) && parkedBodies_ > 0) --parkedBodies_;
    body.parkedId_ = BodyId{};
}

// --- sync --------------------------------------------------------------------------------------------

void PhysicsSystem::syncFields(const Rigidbody& body) {
    if (!body.isInWorld()) return;
    Rigidbody::Pushed& pushed = body.pushed_;
    BodyId id = body.id_;
    if (body.isKinematic != pushed.isKinematic) physics_.setKinematic(id, pushed.isKinematic = body.isKinematic);
    if (body.mass != pushed.mass) physics_.setMass(id, pushed.mass = body.mass);
    if (body.drag != pushed.drag) physics_.setDrag(id, pushed.drag = body.drag);
    if (body.angularDrag != pushed.angularDrag) physics_.setAngularDrag(id, pushed.angularDrag = body.angularDrag);
    if (body.useGravity != pushed.useGravity) physics_.setUseGravity(id, pushed.useGravity = body.useGravity);
    if (body.freezeRotation != pushed.freezeRotation) {
        physics_.setFreezeRotation(id, pushed.freezeRotation = body.freezeRotation);
    }
    if (body.maxAngularVelocity != pushed.maxAngularVelocity) {
        physics_.setMaxAngularVelocity(id, pushed.maxAngularVelocity = body.maxAngularVelocity);
    }
}

void PhysicsSystem::syncBody(Rigidbody& body) {
    syncFields(body);
    uint64_t stamp = chainStamp(&body.transform(), nullptr);
    if (stamp == body.poseStamp_) return;
    body.poseStamp_ = stamp;
    physics_.setBodyPose(body.id_, poseOf(body.transform()));
}

void PhysicsSystem::reshape(Collider& collider) {
    physics_.setColliderShape(collider.id_, collider.shapeFor(collider.scale_));
    collider.rememberShapeFields();
}

void PhysicsSystem::syncCollider(Collider& collider) {
    int layer = collider.gameObject().layer();
    if (layer != collider.layer_) physics_.setColliderLayer(collider.id_, collider.layer_ = layer);
    if (collider.isTrigger != collider.trigger_) physics_.setColliderTrigger(collider.id_, collider.trigger_ = collider.isTrigger);

    bool reshapeNeeded = collider.shapeFieldsChanged();
    if (!reshapeNeeded && deferPose(collider)) return;
    const bool wasDeferred = collider.poseDeferred_;
    collider.poseDeferred_ = false;
    uint64_t stamp = poseStamp(collider);
    bool moved = stamp != collider.poseStamp_;
    // A body's own moves (ours or the game's) do not move its colliders on it, but may rescale them.
    bool bodyMoved = collider.attached_ && collider.attached_->poseStamp_ != collider.bodyStamp_;
    if (moved || bodyMoved) {
        collider.poseStamp_ = stamp;
        if (collider.attached_) collider.bodyStamp_ = collider.attached_->poseStamp_;
        glm::vec3 scale = collider.transform().lossyScale();
        if (scale != collider.scale_) {
            collider.scale_ = scale;
            reshapeNeeded = true;
        }
    }
    if (reshapeNeeded) reshape(collider);
    if (moved || wasDeferred) physics_.setColliderPose(collider.id_, poseOf(collider.transform()));
}

bool PhysicsSystem::deferPose(Collider& collider) {
    if (collider.eagerSteps_ > 0) {
        --collider.eagerSteps_;
        return false;
    }
    // Still waiting from the last step: nothing placed it, so the run of placed steps is broken.
    if (collider.poseDeferred_) collider.placedRun_ = 0;
    const Transform& t = collider.transform();
    const PoseSource* source = t.poseSource();
    if (!source || !source->poseStale() || !collider.attached_) return false;
    // The box is in the parent's space; the body's frame is its rigidbody's transform, at or above it.
    const Transform* parent = t.parent();
    const Transform& bodyTransform = collider.attached_->transform();
    if (!parent || (parent != &bodyTransform && !parent->isChildOf(bodyTransform))) return false;
    // The body's frame in the physics world has no scale: a uniformly scaled body scales the box.
    const glm::vec3 bodyScale = bodyTransform.lossyScale();
    if (bodyScale.x != bodyScale.y || bodyScale.x != bodyScale.z || !(bodyScale.x > 0.0f)) return false;
    // Placed later, it must go where this step would have placed it: only a source that can say where that
    // was may leave it waiting.
    if (collider.snapshotOf_ != source) {
        collider.snapshotOf_ = source;
        collider.snapshotSource_ = dynamic_cast<PoseSnapshot*>(const_cast<PoseSource*>(source));
        collider.poseDeferred_ = false;
    }
    if (!collider.snapshotSource_) return false;
    // The boxes are asked for only when their number changed.
    uint32_t reachVersion = collider.snapshotSource_->reachVersion();
    if (reachVersion == 0) return false;
    glm::vec3 lo(0.0f), hi(0.0f);
    const bool knownBox = collider.poseDeferred_ && reachVersion == collider.reachVersion_;
    if (!knownBox && !source->poseReach(t, lo, hi, reachVersion)) return false;

    // The box as it was put into the body's frame still holds when the pose source says the same and the
    // transforms between did not move it more than the slack it was given.
    const bool besideBody = parent->parent() == &bodyTransform;
    const uint64_t stamp = besideBody || parent == &bodyTransform
                               ? uint64_t(bodyScale.x * 1e6f)
                               : chainStamp(parent, &bodyTransform) ^ uint64_t(bodyScale.x * 1e6f);
    if (knownBox && stamp == collider.reachStamp_ && physics_.colliderPosePending(collider.id_)) {
        if (!besideBody) return snapshotStep(collider, *parent);
        const glm::vec3& scale = parent->localScale();
        if (scale == collider.reachScale_) {
            const glm::quat& q = parent->localRotation();
            const float cosHalf = std::min(1.0f, std::abs(glm::dot(q, collider.reachRotation_)));
            const float sinHalf = std::sqrt(std::max(0.0f, 1.0f - cosHalf * cosHalf));
            const float most = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            const float drift = (2.0f * sinHalf * collider.reachRadius_ * most +
                                 glm::length(parent->localPosition() - collider.reachPosition_)) * bodyScale.x;
            if (drift <= reachSlack(collider.reachRadius_) * bodyScale.x) return snapshotStep(collider, *parent);
        }
    }
    if (knownBox && !source->poseReach(t, lo, hi, reachVersion)) return false;
    // Into the body's frame: the local transforms from the parent up to the body, then the body's scale.
    glm::mat4 toBody(1.0f);
    for (const Transform* step = parent; step != &bodyTransform; step = step->parent()) {
        const glm::mat3 r = glm::mat3_cast(step->localRotation());
        const glm::vec3 s = step->localScale();
        const glm::mat4 local(glm::vec4(r[0] * s.x, 0.f), glm::vec4(r[1] * s.y, 0.f), glm::vec4(r[2] * s.z, 0.f),
                              glm::vec4(step->localPosition(), 1.f));
        toBody = local * toBody;
    }
    glm::vec3 bodyMin(std::numeric_limits<float>::max()), bodyMax(-std::numeric_limits<float>::max());
    float radius = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
        const glm::vec3 q = glm::vec3(toBody * glm::vec4(p, 1.0f)) * bodyScale.x;
        bodyMin = glm::min(bodyMin, q);
        bodyMax = glm::max(bodyMax, q);
        radius = std::max(radius, glm::length(p));
    }
    const glm::vec3 slack(besideBody ? reachSlack(radius) * bodyScale.x : 0.0f);
    if (!physics_.setColliderPosePending(collider.id_, bodyMin - slack, bodyMax + slack)) return false;
    collider.poseDeferred_ = true;
    collider.reachStamp_ = stamp;
    collider.reachVersion_ = reachVersion;
    collider.reachRotation_ = parent->localRotation();
    collider.reachPosition_ = parent->localPosition();
    collider.reachScale_ = parent->localScale();
    collider.reachRadius_ = radius;
    return snapshotStep(collider, *parent);
}

bool PhysicsSystem::snapshotStep(Collider& collider, const Transform& parent) {
    // What this step's sync would have used: the pose's inputs, and the parent's world pose as the
    // collider's own world pose is made from it.
    collider.snapshot_ = collider.snapshotSource_->snapshotPose();
    collider.parentWorld_ = parent.localToWorld();
    collider.parentRotation_ = parent.rotation();
    return true;
}

void PhysicsSystem::resolvePending(uint64_t userValue) {
    Collider* collider = colliderOf(userValue);
    if (!collider || !collider->isInWorld()) return;
    // Placed as the last step would have placed it (the pose then, the parent's world pose then), as an
    // eager sync would have left it until the next step; posing it poses every follower of its model.
    Transform& t = collider->transform();
    Pose pose;
    glm::vec3 local;
    glm::quat turn;
    if (collider->poseDeferred_ && collider->snapshotSource_ && collider->snapshotOf_ == t.poseSource() &&
        collider->snapshotSource_->snapshotLocal(t, collider->snapshot_, local, turn)) {
        pose.position = glm::vec3(collider->parentWorld_ * glm::vec4(local, 1.0f));
        pose.rotation = collider->parentRotation_ * turn;
    } else {
        if (PoseSource* source = t.poseSource()) source->ensurePosed();
        pose = poseOf(t);
    }
    if (collider->poseDeferred_ && ++collider->placedRun_ >= kPlacedRunForEager) {
        collider->placedRun_ = 0;
        collider->eagerSteps_ = kEagerSteps;
    }
    collider->poseDeferred_ = false;
    collider->poseStamp_ = 0;  // the next sync places it from its transform again
    physics_.setColliderPose(collider->id_, pose);
}

void PhysicsSystem::sync(bool stepFollows) {
    // Nothing asks the physics world anything during the pass, so bodies' bounds are rebuilt once each.
    physics_.beginPoseBatch();
    for (Rigidbody* body : bodies_) syncBody(*body);
    // Thousands of colliders, each in its own allocation with its object in another: the pass waits on
    // memory, not arithmetic. Fetch a few colliders ahead, and the objects of those a little less ahead.
    constexpr size_t kAhead = 8;
    const size_t count = colliders_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const char* collider = reinterpret_cast<const char*>(colliders_[i + kAhead]);
            for (size_t line = 0; line < sizeof(Collider); line += 64) __builtin_prefetch(collider + line);
        }
        if (i + kAhead / 2 < count) {
            const Collider* soon = colliders_[i + kAhead / 2];
            __builtin_prefetch(&soon->gameObject());
            const char* transform = reinterpret_cast<const char*>(&soon->transform());
            for (size_t line = 0; line < sizeof(Transform); line += 64) __builtin_prefetch(transform + line);
        }
        syncCollider(*colliders_[i]);
    }
    physics_.endPoseBatch(stepFollows);
    freshBodies_.clear();
    freshColliders_.clear();
}

void PhysicsSystem::syncFresh() {
    if (freshBodies_.empty() && freshColliders_.empty()) return;
    for (Rigidbody* body : freshBodies_) syncBody(*body);
    for (Collider* collider : freshColliders_) syncCollider(*collider);
}

// --- the step ----------------------------------------------------------------------------------------

void PhysicsSystem::physicsStep(World&, double dt) {
    // A step too short for Bullet to run one (it skips near-zero ones) leaves the bounds to the sync.
    sync(float(dt) > 1e-6f);
    physics_.step(float(dt));
    writeBack();
    dispatch();
}

void PhysicsSystem::writeBack() {
    writeOrder_.clear();
    for (Rigidbody* body : bodies_) {
        if (physics_.isKinematic(body->id_) || physics_.isSleeping(body->id_)) continue;
        int depth = 0;
        for (const Transform* t = body->transform().parent(); t; t = t->parent()) ++depth;
        writeOrder_.push_back({depth, static_cast<int>(writeOrder_.size()), body});
    }
    // Parents before children, and otherwise in list order; std::sort works in place, so a steady step
    // allocates nothing.
    std::sort(writeOrder_.begin(), writeOrder_.end(), [](const WriteBack& a, const WriteBack& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    for (const WriteBack& entry : writeOrder_) {
        Pose pose = physics_.bodyPose(entry.body->id_);
        entry.body->transform().setPosition(pose.position);
        entry.body->transform().setRotation(pose.rotation);
    }
    // Stamps last: a body's stamp covers its parents, which may have been written after it was.
    for (const WriteBack& entry : writeOrder_) {
        entry.body->poseStamp_ = chainStamp(&entry.body->transform(), nullptr);
    }
}

void PhysicsSystem::dispatch() {
    dispatching_.assign(physics_.contacts().begin(), physics_.contacts().end());
    for (const ContactEvent& event : dispatching_) {
        // Each side must still be the collider the pair was made with: handlers of earlier pairs may
        // have destroyed or disabled it (or disabled and enabled it again, which makes a new one).
        auto current = [](uint64_t userValue, ColliderId id) -> Collider* {
            Collider* collider = colliderOf(userValue);
            return collider && collider->id_ == id ? collider : nullptr;
        };
        Collider* a = current(event.userValueA, event.colliderA);
        Collider* b = current(event.userValueB, event.colliderB);
        if (!a || !b) continue;
        switch (event.kind) {
            case ContactKind::TriggerEnter:
            case ContactKind::TriggerExit: {
                bool enter = event.kind == ContactKind::TriggerEnter;
                deliverTrigger(*a, *b, enter);
                if (isLive(*a) && isLive(*b)) deliverTrigger(*b, *a, enter);
                break;
            }
            case ContactKind::CollisionEnter:
                deliverCollision(*a, *b, event, true);
                if (isLive(*a) && isLive(*b)) deliverCollision(*b, *a, event, false);
                break;
            case ContactKind::CollisionExit:
                break;  // no component hook for it
        }
    }
}

// Calls fn on every live component of the collider's object and, when its body sits on another object,
// of that one too. Components added by a handler wait for the next contact.
template <class Fn>
void PhysicsSystem::deliverToObjects(Collider& self, Fn&& fn) {
    GameObject* objects[2] = {&self.gameObject(), nullptr};
    if (self.attached_ && &self.attached_->gameObject() != objects[0]) objects[1] = &self.attached_->gameObject();
    for (GameObject* object : objects) {
        if (!object || object->isDestroyed() || !object->activeInHierarchy()) continue;
        size_t count = object->components().size();
        for (size_t i = 0; i < count && i < object->components().size(); ++i) {
            Component* component = object->components()[i].get();
            if (isLive(*component)) fn(*component);
        }
    }
}

void PhysicsSystem::deliverTrigger(Collider& self, Collider& other, bool enter) {
    Ref<Collider> otherRef(&other);
    deliverToObjects(self, [&](Component& component) {
        Collider* live = otherRef.get();
        if (!live) return;
        if (enter) {
            component.onTriggerEnter(*live);
        } else {
            component.onTriggerExit(*live);
        }
    });
}

void PhysicsSystem::deliverCollision(Collider& self, Collider& other, const ContactEvent& event, bool selfIsA) {
    Collision collision;
    collision.collider = &other;
    collision.rigidbody = other.attached_;
    collision.ownCollider = &self;
    collision.point = event.point;
    collision.normal = selfIsA ? event.normal : -event.normal;
    collision.relativeVelocity = selfIsA ? event.relativeVelocity : -event.relativeVelocity;
    deliverToObjects(self, [&](Component& component) {
        if (collision.collider) component.onCollisionEnter(collision);
    });
}

}  // namespace sl
