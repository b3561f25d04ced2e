// Rigid bodies: their Bullet set-up (compound of solid colliders, mass, flags) and the body half of the
// public interface, forces included.
#include <algorithm>
#include <cmath>

#include "engine/physics/explosion_force.h"
#include "engine/physics/physics_world_impl.h"

namespace sl {
namespace {

// Masses are raised to this before they reach Bullet, because setMassProps reads a mass of 0 as a
// static body.
constexpr float kMinimumMass = 1e-6f;

// Bullet damps by (1 - d)^dt; a drag coefficient k should shrink speed by exp(-k dt) per step.
btScalar dampingFor(float drag) { return btScalar(std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f)); }

// Compound children beyond this count get Bullet's bounding-volume tree; fewer are walked one by one.
constexpr int kCompoundTreeThreshold = 8;

}  // namespace

// --- placement ---------------------------------------------------------------------------------------

void PhysicsWorld::Impl::rebuildBody(BodyId id) {
    // Builds the Bullet side of the body anew from its collider records, in two passes: the first
    // finds the centre of mass, the second places the children relative to it. Neither pass
    // changes the body's pose or the colliders' frames within it.
    BodyRecord* body = bodies.get(id);
    if (!body) return;
    // Taken out before its shape changes, so no broadphase box or cached pair made for the old
    // compound lives on. addBodyToWorld at the end enters it again.
    if (body->rigid->isInWorld()) world.removeRigidBody(body->rigid.get());

    // Centre of mass: the volume-weighted centre of the solid colliders (their plain mean if all are flat).
    glm::vec3 weighted(0.0f), plain(0.0f);
    // Volume stands in for mass, as if all colliders had one density. Volumes of 1 at x = 0 and 3
    // at x = 4 put the centre at 12 / 4 = 3, while the plain mean would be 2.
    float volume = 0.0f;
    int solidCount = 0;
    for (ColliderId cid : body->colliders) {
        ColliderRecord* c = colliders.get(cid);
        // Reset for every collider, also those skipped next, so an index from an earlier compound
        // cannot survive; -1 means no place in the compound.
        c->childIndex = -1;
        if (!c->enabled || !c->ridesAsChild()) continue;
        glm::vec3 centre = toGlm((c->localFrame * translation(c->shape.centre)).getOrigin());
        float v = primitiveVolume(c->primitive);
        weighted += centre * v;
        volume += v;
        plain += centre;
        ++solidCount;
    }
    // The small threshold keeps flat shapes from causing a division by almost zero. With no solid
    // collider the centre falls on the body's pivot.
    body->centreOfMass = volume > 1e-12f ? weighted / volume : (solidCount ? plain / float(solidCount) : glm::vec3(0.0f));

    // Eight solid colliders still go without the tree; the ninth switches it on.
    auto compound = std::make_unique<ReachCompoundShape>(solidCount > kCompoundTreeThreshold, solidCount);
    body->children.clear();
    // The test must match the one in the first pass, or solidCount and the centre of mass would
    // describe other colliders than the compound holds.
    for (ColliderId cid : body->colliders) {
        ColliderRecord* c = colliders.get(cid);
        if (!c->enabled || !c->ridesAsChild()) continue;
        // Bullet takes the origin of a body's shape as its centre of mass, so each child is
        // shifted by that centre.
        btTransform child = childTransform(c->localFrame, body->centreOfMass, c->shape.centre);
        compound->addChildShape(child, c->bulletShape.get());
        // The two directions of one mapping: childIndex leads from the collider to its compound
        // child, and children[i] from compound child i back to the collider's slot. Both rely on
        // children being appended in the same order as addChildShape.
        c->childIndex = int(body->children.size());
        body->children.push_back(cid.index);
    }
    body->rigid->setCollisionShape(compound.get());
    body->compound = std::move(compound);  // the old compound goes only now that nothing points at it
    refreshReach(*body);
    // Needs the new compound in place, as the inertia is computed from its children, and has to
    // precede addBodyToWorld, because Bullet looks at the static and kinematic flags when a body
    // is added.
    applyBodyProperties(*body);
    // The pose is unchanged, but the centre of mass may have moved within the body, so Bullet's
    // transform is worked out again. Done before adding, so that the first broadphase box is in
    // the right place.
    body->rigid->setCenterOfMassTransform(bodyTransform(*body));
    addBodyToWorld(*body);
}

void PhysicsWorld::Impl::applyBodyProperties(BodyRecord& body) {
    // Carries the record's settings over to Bullet; setters change the record and then call this.
    // It leaves pose, velocities and world membership alone.
    btRigidBody* rigid = body.rigid.get();
    // Read before setMassProps, which sets or clears the static bit itself. Writing this copy back
    // afterwards leaves just the kind chosen below, with the other flags kept.
    int flags = rigid->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (body.isKinematic) {
        rigid->setMassProps(0, btVector3(0, 0, 0));
        // setMassProps(0) marks the body static; a kinematic one must not be, or Bullet puts it to sleep.
        rigid->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        float mass = std::max(body.mass, kMinimumMass);
        btVector3 inertia(0, 0, 0);
        if (body.compound->getNumChildShapes() > 0) {
            body.compound->calculateLocalInertia(mass, inertia);
        } else {
            // A solid ball has 0.4 * m * r^2, which for r = 0.5 is 0.1 * m. Zero inertia would
            // give a zero inverse in Bullet, and no torque could turn the body.
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a body without colliders: a 0.5 m ball
        }
        rigid->setMassProps(mass, inertia);
        rigid->setCollisionFlags(flags);
    }
    // setMassProps changes only the inertia in body axes; this brings the world-space inverse,
    // which torques use, into line with it.
    rigid->updateInertiaTensor();
    // A factor of 0 stops torques and contacts from adding spin, but leaves spin the body already
    // has; setFreezeRotation clears that itself.
    rigid->setAngularFactor(body.freezeRotation ? 0.0f : 1.0f);
    // For a drag of 1, dampingFor gives 1 - e^-1 = 0.632, and Bullet then scales the speed by
    // 0.368^dt, which is e^-dt: about 0.98 for a step of 0.02 s. Negative drag counts as 0.
    rigid->setDamping(dampingFor(body.drag), dampingFor(body.angularDrag));
    // Comes after setMassProps because Bullet stores gravity as a force, scaled by the mass at the
    // time of the call. The flag matters as well: without it, adding the body or changing the
    // world's gravity would give gravity back to a body that has it switched off.
    if (body.useGravity && !body.isKinematic) {
        rigid->setFlags(rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid->setGravity(toBt(gravity));
    } else {
        rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::addBodyToWorld(BodyRecord& body) {
    // The group joins the layers of all children and the mask the layers that meet at least one of
    // them, so this is a coarse filter for the body as a whole. Children on layers 2 and 5 give a
    // group with those two bits set; a body without children gets group 0.
    LayerMask layers = 0;
    for (uint32_t child : body.children) layers |= layerBit(colliders.at(child)->layer);
    // Bullet computes the broadphase box here from the current shape and transform, so both have
    // to be set by now.
    world.addRigidBody(body.rigid.get(), int(layers), int(matrix.collidingWithAny(layers)));
    body.fatBounds = false;  // Bullet gave it a tight box of its own
    if (body.isKinematic) {
        body.rigid->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced, because the plain setter ignores a change away from DISABLE_DEACTIVATION, and a
        // body that was kinematic until now would never sleep again.
        body.rigid->forceActivationState(ACTIVE_TAG);
        body.rigid->setDeactivationTime(0);
    }
}

void PhysicsWorld::Impl::moveFollowers(BodyRecord& body) {
    // Compound children move with the rigid body by themselves; this is for riding colliders that
    // have a Bullet object of their own in the world. Call it after body.pose is updated.
    for (ColliderId cid : body.colliders) {
        ColliderRecord* c = colliders.get(cid);
        if (!c->inWorld) continue;
        c->object->setWorldTransform(shapeTransform(*c));
        // Setting the transform leaves the broadphase box behind; without this, queries and pairs
        // would still find the collider at its old place.
        world.updateSingleAabb(c->object.get());
    }
}

// --- public interface --------------------------------------------------------------------------------

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    Impl& w = *impl_;
    BodyRecord record;
    record.pose = desc.pose;
    record.mass = std::max(desc.mass, kMinimumMass);
    record.isKinematic = desc.isKinematic;
    record.useGravity = desc.useGravity;
    record.freezeRotation = desc.freezeRotation;
    record.drag = desc.drag;
    record.angularDrag = desc.angularDrag;
    record.maxAngularVelocity = std::max(desc.maxAngularVelocity, 0.0f);
    record.userValue = desc.userValue;
    // Bullet needs a shape from the start, so the body begins with an empty compound, which
    // rebuildBody replaces.
    record.compound = std::make_unique<ReachCompoundShape>(false, 0);
    // No motion state: transforms are written to the rigid body directly. The raw compound pointer
    // stays good when the record is moved into the pool, as the compound lives on the heap.
    btRigidBody::btRigidBodyConstructionInfo info(record.mass, nullptr, record.compound.get());
    record.rigid = std::make_unique<btRigidBody>(info);
    BodyId id = w.bodies.add(std::move(record));

    // The local record has been moved from, so all further work goes through the one in the pool.
    BodyRecord* body = w.bodies.get(id);
    body->rigid->setUserIndex(-1);
    // Leads from the Bullet object back to the record's slot. It is the index alone, without the
    // handle's generation.
    body->rigid->setUserIndex2(int(id.index));
    // Properties, then transform, then adding, in the same order as rebuildBody and for the same
    // reasons.
    w.applyBodyProperties(*body);
    body->rigid->setCenterOfMassTransform(w.bodyTransform(*body));
    w.addBodyToWorld(*body);
    if (!body->isKinematic) {
        body->rigid->setLinearVelocity(toBt(desc.velocity));
        if (!body->freezeRotation) body->rigid->setAngularVelocity(toBt(desc.angularVelocity));
    }
    return id;
}

bool PhysicsWorld::destroyBody(BodyId id) {
    Impl& w = *impl_;
    BodyRecord* body = w.bodies.get(id);
    if (!body) return false;
    // A copy, since attachCollider takes colliders off the very list being walked.
    std::vector<ColliderId> attached = body->colliders;
    for (ColliderId cid : attached) attachCollider(cid, BodyId{});
    body = w.bodies.get(id);
    // Bullet's world holds a plain pointer to the rigid body, so it has to let go before the
    // record that owns the body is removed.
    w.world.removeRigidBody(body->rigid.get());
    w.bodies.remove(id);
    return true;
}

bool PhysicsWorld::isValid(BodyId id) const { return impl_->bodies.get(id) != nullptr; }

bool PhysicsWorld::parkBody(BodyId id) {
    Impl& w = *impl_;
    BodyRecord* body = w.bodies.get(id);
    if (!body || body->parked || !body->colliders.empty()) return false;
    btRigidBody* rigid = body->rigid.get();
    rigid->setLinearVelocity(btVector3(0, 0, 0));
    rigid->setAngularVelocity(btVector3(0, 0, 0));
    rigid->clearForces();
    if (btBroadphaseProxy* proxy = rigid->getBroadphaseHandle()) {
        // The filter is consulted when a pair is formed, so clearing group and mask below would
        // not end pairs that already exist.
        w.world.getBroadphase()->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, &w.dispatcher);
        proxy->m_collisionFilterGroup = 0;  // no query and no pair filter lets a group of 0 through
        proxy->m_collisionFilterMask = 0;
    }
    // Held awake, still and weightless rather than put to sleep or made kinematic: Bullet then keeps
    // refreshing its (unchanged) bounds, so its broadphase leaf stays in the moving set and bringing it
    // back moves the leaf within that set, reusing its tree node (a sleeping leaf goes over to the
    // resting set, and every move between the two trees allocates a node); and it still counts among the
    // moving bodies, so the island and solver arrays, sized for it, do not grow when it flies again.
    rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid->setGravity(btVector3(0, 0, 0));
    // With continuous collision on, Bullet stretches a body's bounds to cover its interpolated
    // transform too; making the two equal keeps the box from being stretched by earlier motion.
    rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
    rigid->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rigid->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    rigid->forceActivationState(DISABLE_DEACTIVATION);
    body->velocityForContacts = glm::vec3(0.0f);
    body->parked = true;
    // A pose batch has room for it when it moves again.
    if (w.staleBounds.capacity() < w.bodies.size()) w.staleBounds.reserve(std::max(w.bodies.size(), 2 * w.staleBounds.capacity()));
    return true;
}

bool PhysicsWorld::unparkBody(BodyId id, const BodyDesc& desc) {
    Impl& w = *impl_;
    BodyRecord* body = w.bodies.get(id);
    if (!body || !body->parked) return false;
    body->parked = false;
    body->pose = desc.pose;
    body->mass = std::max(desc.mass, kMinimumMass);
    body->isKinematic = desc.isKinematic;
    body->useGravity = desc.useGravity;
    body->freezeRotation = desc.freezeRotation;
    body->drag = desc.drag;
    body->angularDrag = desc.angularDrag;
    body->maxAngularVelocity = std::max(desc.maxAngularVelocity, 0.0f);
    body->userValue = desc.userValue;
    body->velocityForContacts = glm::vec3(0.0f);
    btRigidBody* rigid = body->rigid.get();
    // addForce does not look at the parked flag, so a force given while parked could still be
    // waiting for the next step.
    rigid->clearForces();
    w.applyBodyProperties(*body);
    rigid->setCenterOfMassTransform(w.bodyTransform(*body));
    // Starts from rest, so a kinematic body or one with frozen rotation keeps no spin from before;
    // the dynamic branch below then sets what the description asks for.
    rigid->setLinearVelocity(btVector3(0, 0, 0));
    rigid->setAngularVelocity(btVector3(0, 0, 0));
    if (btBroadphaseProxy* proxy = rigid->getBroadphaseHandle()) {
        // What addBodyToWorld gives a body without colliders.
        proxy->m_collisionFilterGroup = 0;
        proxy->m_collisionFilterMask = int(w.matrix.collidingWithAny(0));
    }
    // The same activation choice as addBodyToWorld, repeated because the body never left the world
    // and is not added again.
    if (body->isKinematic) {
        rigid->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rigid->forceActivationState(ACTIVE_TAG);
        rigid->setDeactivationTime(0);
        rigid->setLinearVelocity(toBt(desc.velocity));
        if (!body->freezeRotation) rigid->setAngularVelocity(toBt(desc.angularVelocity));
    }
    // Last, so the broadphase box is taken from the new transform.
    w.refreshBounds(rigid);
    return true;
}

bool PhysicsWorld::isParked(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    return body && body->parked;
}

bool PhysicsWorld::setBodyPose(BodyId id, const Pose& pose) {
    Impl& w = *impl_;
    BodyRecord* body = w.bodies.get(id);
    if (!body) return false;
    body->pose = pose;
    // The pose is that of the pivot, while Bullet wants the centre of mass, so the pose is
    // converted and not passed on as it is.
    btTransform transform = w.bodyTransform(*body);
    if (body->isKinematic) {
        // Only the current transform: Bullet derives the kinematic velocity from the last step's one.
        body->rigid->setWorldTransform(transform);
    } else {
        // Moves the interpolated transform as well, so the jump is not taken for motion.
        // Velocities are kept, and a sleeping body is woken to react to its new surroundings.
        body->rigid->setCenterOfMassTransform(transform);
        body->rigid->activate(true);
    }
    if (w.batchingPoses) {
        // Either flag means the body is already on the list, so twenty moves in one batch still
        // leave one entry.
        if (!body->boundsStale && !body->worldBoundsStale) w.staleBounds.push_back(id);
        body->worldBoundsStale = true;
    } else {
        w.refreshBounds(body->rigid.get());
    }
    // Followers refresh their own broadphase boxes here at once, even within a batch.
    w.moveFollowers(*body);
    return true;
}

Pose PhysicsWorld::bodyPose(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    return body ? body->pose : Pose{};
}

glm::vec3 PhysicsWorld::bodyCentreOfMass(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    return body ? toGlm(impl_->bodyTransform(*body).getOrigin()) : glm::vec3(0.0f);
}

bool PhysicsWorld::setMass(BodyId id, float mass) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    body->mass = std::max(mass, kMinimumMass);
    // Inertia and the gravity force both depend on the mass, so everything is applied again. On a
    // kinematic body the mass is only remembered and takes effect once it turns dynamic.
    impl_->applyBodyProperties(*body);
    return true;
}

float PhysicsWorld::mass(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    return body ? body->mass : 0.0f;
}

bool PhysicsWorld::setKinematic(BodyId id, bool isKinematic) {
    Impl& w = *impl_;
    BodyRecord* body = w.bodies.get(id);
    if (!body) return false;
    // Leaves early so that setting the same kind again does not wipe the body's velocities.
    if (body->isKinematic == isKinematic) return true;
    // Bullet sorts bodies into its lists when they are added, so a change of kind means out and back in.
    w.world.removeRigidBody(body->rigid.get());
    body->isKinematic = isKinematic;
    w.applyBodyProperties(*body);
    // Neither kind inherits motion from the other: a body turned dynamic starts at rest and does
    // not fly off with the velocity of its last kinematic move.
    body->rigid->setLinearVelocity(btVector3(0, 0, 0));
    body->rigid->setAngularVelocity(btVector3(0, 0, 0));
    body->rigid->setCenterOfMassTransform(w.bodyTransform(*body));
    w.addBodyToWorld(*body);
    // Its riding colliders pair by the body's kind too (see PairFilter): pair them afresh.
    std::vector<ColliderId> attached = body->colliders;
    for (ColliderId cid : attached) {
        // Compound children were dealt with by adding the body again; only colliders with their
        // own object in the world are left.
        if (const ColliderRecord* c = w.colliders.get(cid); c && c->inWorld) w.refreshCollider(cid);
    }
    return true;
}

bool PhysicsWorld::isKinematic(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    return body && body->isKinematic;
}

bool PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    body->useGravity = useGravity;
    impl_->applyBodyProperties(*body);
    // A sleeping body is not integrated, so without this it would hang in the air after gravity is
    // switched on.
    body->rigid->activate(true);
    return true;
}

bool PhysicsWorld::useGravity(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    return body && body->useGravity;
}

bool PhysicsWorld::setFreezeRotation(BodyId id, bool freeze) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    body->freezeRotation = freeze;
    impl_->applyBodyProperties(*body);
    // The zero angular factor blocks new spin only, so the present spin is removed here.
    // Unfreezing later does not bring it back.
    if (freeze) body->rigid->setAngularVelocity(btVector3(0, 0, 0));
    return true;
}

bool PhysicsWorld::freezeRotation(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    return body && body->freezeRotation;
}

bool PhysicsWorld::setDrag(BodyId id, float drag) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    body->drag = drag;
    // Damping depends on nothing but the two drags, so the full applyBodyProperties is not needed.
    body->rigid->setDamping(dampingFor(body->drag), dampingFor(body->angularDrag));
    return true;
}

bool PhysicsWorld::setAngularDrag(BodyId id, float angularDrag) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    body->angularDrag = angularDrag;
    body->rigid->setDamping(dampingFor(body->drag), dampingFor(body->angularDrag));
    return true;
}

bool PhysicsWorld::setVelocity(BodyId id, glm::vec3 velocity) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    // True reports a live handle, not a change; the other setters and forces that skip kinematic
    // bodies answer the same way.
    if (body->isKinematic) return true;  // a kinematic body's velocity comes from its moves
    body->rigid->setLinearVelocity(toBt(velocity));
    body->rigid->activate(true);
    return true;
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    return body ? toGlm(body->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

bool PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 angularVelocity) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    if (body->isKinematic || body->freezeRotation) return true;
    float length = glm::length(angularVelocity);
    // Shortens the vector but keeps its axis: a request of 10 with a limit of 7 is scaled by 0.7.
    // A limit of 0 stops the spin.
    if (length > body->maxAngularVelocity && length > 0.0f) angularVelocity *= body->maxAngularVelocity / length;
    body->rigid->setAngularVelocity(toBt(angularVelocity));
    body->rigid->activate(true);
    return true;
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    return body ? toGlm(body->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

bool PhysicsWorld::setMaxAngularVelocity(BodyId id, float maxAngularVelocity) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    // Only stored here; a body already spinning faster is not slowed by this call.
    body->maxAngularVelocity = std::max(maxAngularVelocity, 0.0f);
    return true;
}

float PhysicsWorld::maxAngularVelocity(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    return body ? body->maxAngularVelocity : 0.0f;
}

bool PhysicsWorld::setBodyUserValue(BodyId id, uint64_t value) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    body->userValue = value;
    return true;
}

uint64_t PhysicsWorld::bodyUserValue(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    return body ? body->userValue : 0;
}

bool PhysicsWorld::isSleeping(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    // Kinematic and parked bodies are held in DISABLE_DEACTIVATION and so count as awake.
    return body && body->rigid->getActivationState() == ISLAND_SLEEPING;
}

bool PhysicsWorld::wakeUp(BodyId id) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    body->rigid->activate(true);
    return true;
}

const std::vector<ColliderId>& PhysicsWorld::bodyColliders(BodyId id) const {
    const BodyRecord* body = impl_->bodies.get(id);
    // A reference to the live list, not a snapshot. Copy it before attaching or destroying
    // colliders in a loop, as destroyBody does. A stale handle gets a shared list instead.
    return body ? body->colliders : impl_->noColliders;
}

// --- forces ------------------------------------------------------------------------------------------

bool PhysicsWorld::addForce(BodyId id, glm::vec3 force, ForceMode mode) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    if (body->isKinematic) return true;
    btRigidBody* rigid = body->rigid.get();
    btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: rigid->applyCentralForce(f); break;
        // Bullet divides by the mass, so multiplying first cancels it: an acceleration of 10 on a
        // body of mass 2 becomes a force of 20 and comes out as 10 again. VelocityChange does the
        // same with an impulse.
        case ForceMode::Acceleration: rigid->applyCentralForce(f * body->mass); break;
        case ForceMode::Impulse: rigid->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: rigid->applyCentralImpulse(f * body->mass); break;
    }
    rigid->activate(true);
    return true;
}

bool PhysicsWorld::addForceAtPosition(BodyId id, glm::vec3 force, glm::vec3 position, ForceMode mode) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    if (body->isKinematic) return true;
    btRigidBody* rigid = body->rigid.get();
    btVector3 f = toBt(force);
    // Bullet expects the offset from the centre of mass in world axes, not a world position. The
    // further the line of force passes from the centre, the more spin it gives.
    btVector3 arm = toBt(position) - rigid->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rigid->applyForce(f, arm); break;
        // Only the mass is cancelled here; the spin that results still depends on the body's
        // inertia.
        case ForceMode::Acceleration: rigid->applyForce(f * body->mass, arm); break;
        case ForceMode::Impulse: rigid->applyImpulse(f, arm); break;
        case ForceMode::VelocityChange: rigid->applyImpulse(f * body->mass, arm); break;
    }
    rigid->activate(true);
    return true;
}

bool PhysicsWorld::addTorque(BodyId id, glm::vec3 torque, ForceMode mode) {
    BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    if (body->isKinematic || body->freezeRotation) return true;
    btRigidBody* rigid = body->rigid.get();
    btVector3 t = toBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Mass-free modes: scale by the world inertia tensor, R diag(I) R^T.
        btVector3 invInertia = rigid->getInvInertiaDiagLocal();
        // Bullet keeps inverse inertia, so it is inverted back per axis. An axis with inverse 0
        // cannot turn and gets 0 in place of a division by zero.
        btVector3 inertia(invInertia.x() > 0 ? 1 / invInertia.x() : 0, invInertia.y() > 0 ? 1 / invInertia.y() : 0,
                          invInertia.z() > 0 ? 1 / invInertia.z() : 0);
        btMatrix3x3 basis = rigid->getCenterOfMassTransform().getBasis();
        // Into body axes, scaled, and back to world axes. With an inertia of 0.4 about an axis, a
        // request of 5 becomes a torque of 2, which Bullet turns into 2 / 0.4 = 5.
        t = basis * (inertia * (basis.transpose() * t));
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        rigid->applyTorque(t);
    } else {
        rigid->applyTorqueImpulse(t);
    }
    rigid->activate(true);
    return true;
}

bool PhysicsWorld::addRelativeTorque(BodyId id, glm::vec3 torque, ForceMode mode) {
    const BodyRecord* body = impl_->bodies.get(id);
    if (!body) return false;
    // Turns the torque from body axes into world axes; the checks for kinematic bodies and frozen
    // rotation are left to addTorque.
    return addTorque(id, body->pose.rotation * torque, mode);
}

bool PhysicsWorld::addExplosionForce(BodyId id, float force, glm::vec3 centre, float radius, float upwardsModifier,
                                     ForceMode mode) {
    Impl& w = *impl_;
    const BodyRecord* body = w.bodies.get(id);
    if (!body) return false;
    glm::vec3 centreOfMass = bodyCentreOfMass(id);
    // Negative means that no collider has been measured yet, as a real distance is never below 0.
    float distance = -1.0f;
    for (ColliderId cid : body->colliders) {
        const ColliderRecord* c = w.colliders.get(cid);
        if (!c->enabled) continue;
        // A centre inside a collider is its own closest point, which gives distance 0. Enabled
        // triggers are measured like solid colliders.
        float d = glm::length(w.closestPoint(*c, centre) - centre);
        distance = distance < 0.0f ? d : std::min(distance, d);
    }
    // With no enabled collider to measure, the centre of mass serves as the nearest point.
    if (distance < 0.0f) distance = glm::length(centreOfMass - centre);
    glm::vec3 push = explosionForce(force, centre, radius, upwardsModifier, centreOfMass, distance);
    // Returns before addForce, which would wake a sleeping body even for a push of zero.
    if (push == glm::vec3(0.0f)) return true;
    // Applied at the centre of mass, so an explosion moves the body without spinning it.
    return addForce(id, push, mode);
}

}  // namespace sl
