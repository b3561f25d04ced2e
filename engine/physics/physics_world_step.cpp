// The step: one Bullet step of exactly dt (the caller owns the fixed-step accumulator), then the moved
// bodies' poses and followers, the angular speed cap, and the pairs that started touching: solid pairs
// from Bullet's contact manifolds; trigger pairs, and solid pairs of a kinematic body with static
// scenery (which Bullet's solver could not move either way), from our own overlap test of the
// broadphase's pairs.
#include <algorithm>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/physics/physics_world_impl.h"

namespace sl {
namespace {

// Bullet keeps contact points a little apart too (its breaking threshold); only these count as touching.
constexpr btScalar kTouchDistance = 1e-3f;

// Whether two convex shapes touch. Bullet's GJK measures the shapes without their margins (a sphere is
// its centre point, a box is shrunk by its margin), so the margins are taken off the distance here.
bool convexTouch(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb,
                 btVector3& point) {
    btGjkEpaSolver2::sResults result;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.length2() < 1e-12f) guess = btVector3(1, 0, 0);
    if (!btGjkEpaSolver2::Distance(a, ta, b, tb, guess, result)) {
        point = (ta.getOrigin() + tb.getOrigin()) * 0.5f;  // the cores overlap
        return true;
    }
    if (result.distance - a->getMargin() - b->getMargin() > kTouchDistance) return false;
    point = (result.witnesses[0] + result.witnesses[1]) * 0.5f;
    return true;
}

// A convex shape against the triangles of a mesh near it.
class MeshTouchTest : public btTriangleCallback {
public:
    MeshTouchTest(const btConvexShape* convex, const btTransform& convexInMesh) : convex_(convex), convexInMesh_(convexInMesh) {}
    void processTriangle(btVector3* triangle, int, int) override {
        if (touches) return;
        btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
        shape.setMargin(0);
        touches = convexTouch(convex_, convexInMesh_, &shape, btTransform::getIdentity(), point);
    }
    bool touches = false;
    btVector3 point{0, 0, 0};

private:
    const btConvexShape* convex_;
    btTransform convexInMesh_;
};

// A sphere or capsule against a box, exactly and without an iterative solver: the distance from the
// round shape's core (a point or a segment) to the box, in the box's frame, against its radius.
bool roundTouchesBox(const ColliderRecord& round, const btTransform& roundTransform, const ColliderRecord& box,
                     const btTransform& boxTransform, glm::vec3& point) {
    glm::vec3 half(0.0f);
    half[round.primitive.axis] = round.shape.type == ShapeType::Capsule ? round.primitive.halfSegment : 0.0f;
    const btTransform roundInBox = boxTransform.inverseTimes(roundTransform);
    const glm::vec3 a = toGlm(roundInBox(toBt(-half))), b = toGlm(roundInBox(toBt(half)));
    glm::vec3 onCore, inBox;
    const float reach = round.primitive.radius + kTouchDistance;
    if (segmentBoxDistanceSquared(a, b, box.primitive.halfExtents, onCore, inBox) > reach * reach) return false;
    // Halfway between the box's nearest point and the round surface's nearest point to it.
    const glm::vec3 out = inBox - onCore;
    const float gap = glm::length(out);
    const glm::vec3 onSurface = gap > round.primitive.radius ? onCore + out * (round.primitive.radius / gap) : inBox;
    point = toGlm(boxTransform(toBt((onSurface + inBox) * 0.5f)));
    return true;
}

}  // namespace

void PhysicsWorld::Impl::step(float dt) {
    contacts.clear();
    if (!(dt > 0.0f)) return;

    bodies.forEach([](BodyId, BodyRecord& body) {
        if (!body.isKinematic) body.velocityForContacts = toGlm(body.rigid->getLinearVelocity());
    });

    world.stepSimulation(dt, 0, dt);

    bodies.forEach([&](BodyId, BodyRecord& body) {
        btRigidBody* rigid = body.rigid.get();
        if (body.isKinematic) {
            body.velocityForContacts = toGlm(rigid->getLinearVelocity());
            return;
        }
        if (!rigid->isActive()) return;
        btVector3 spin = rigid->getAngularVelocity();
        btScalar speed = spin.length();
        if (speed > body.maxAngularVelocity && speed > 0) rigid->setAngularVelocity(spin * (body.maxAngularVelocity / speed));
        body.pose = toPose(rigid->getWorldTransform() * translation(-body.centreOfMass));
        moveFollowers(body);
    });

    tracker.beginStep();
    gatherContacts();
    gatherOwnTouches();
    tracker.endStep(contacts);
}

bool PhysicsWorld::Impl::mayReport(const ColliderRecord& a, const ColliderRecord& b, ColliderId idA,
                                   ColliderId idB) const {
    if (!a.enabled || !b.enabled) return false;
    if (a.body.isNone() && b.body.isNone()) return false;
    if (a.body == b.body) return false;
    // Exact per-collider rules, for bodies whose Bullet object speaks for several colliders.
    if (!matrix.collides(a.layer, b.layer)) return false;
    return a.ignored.empty() || !isIgnored(idA, idB);
}

void PhysicsWorld::Impl::addTouch(const ColliderRecord& a, const ColliderRecord& b, ColliderId idA, ColliderId idB,
                                  glm::vec3 point, glm::vec3 normal) {
    ContactEvent touch;
    touch.kind = (a.isTrigger || b.isTrigger) ? ContactKind::TriggerEnter : ContactKind::CollisionEnter;
    touch.colliderA = idA;
    touch.colliderB = idB;
    touch.bodyA = a.body;
    touch.bodyB = b.body;
    touch.userValueA = a.userValue;
    touch.userValueB = b.userValue;
    touch.point = point;
    touch.normal = normal;
    const BodyRecord* bodyA = bodies.get(a.body);
    const BodyRecord* bodyB = bodies.get(b.body);
    touch.relativeVelocity = (bodyA ? bodyA->velocityForContacts : glm::vec3(0.0f)) -
                             (bodyB ? bodyB->velocityForContacts : glm::vec3(0.0f));
    tracker.addTouch(touch);
}

void PhysicsWorld::Impl::gatherContacts() {
    for (int i = 0, count = dispatcher.getNumManifolds(); i < count; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        int deepest = -1;
        btScalar depth = kTouchDistance;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            btScalar distance = manifold->getContactPoint(p).getDistance();
            if (distance <= depth) {
                depth = distance;
                deepest = p;
            }
        }
        if (deepest < 0) continue;
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        uint32_t indexA = 0, indexB = 0;
        const ColliderRecord* a = colliderOf(manifold->getBody0(), point.m_index0, indexA);
        const ColliderRecord* b = colliderOf(manifold->getBody1(), point.m_index1, indexB);
        if (!a || !b) continue;
        ColliderId idA = colliders.idAt(indexA), idB = colliders.idAt(indexB);
        if (!mayReport(*a, *b, idA, idB)) continue;
        addTouch(*a, *b, idA, idB, toGlm(point.getPositionWorldOnB()), toGlm(point.m_normalWorldOnB));
    }
}

// Every broadphase pair with a trigger on one side, and every immovable solid pair, collider by collider.
// An overlap test needs no penetration depth, which is what makes Bullet's narrow phase costly; an
// immovable pair that has only now started touching is measured once more by Bullet's own narrow phase,
// for the point and normal its enter reports.
void PhysicsWorld::Impl::gatherOwnTouches() {
    const btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    auto forEachCollider = [&](const btCollisionObject* object, auto&& fn) {
        if (object->getUserIndex() >= 0) {
            fn(uint32_t(object->getUserIndex()));
        } else if (const BodyRecord* body = bodies.at(uint32_t(object->getUserIndex2()))) {
            for (uint32_t child : body->children) fn(child);
        }
    };
    for (int i = 0; i < pairs.size(); ++i) {
        auto* objectA = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* objectB = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        const bool anyTrigger =
            (objectA->getCollisionFlags() | objectB->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (!anyTrigger && !immovablePair(objectA, objectB)) continue;
        // A fat-boxed leaf pairs before its body's bounds meet the other's; no collider touches before then.
        btVector3 minA, maxA, minB, maxB;
        const bool tightA = exactBounds(pairs[i].m_pProxy0, minA, maxA);
        const bool tightB = exactBounds(pairs[i].m_pProxy1, minB, maxB);
        if ((tightA || tightB) && !TestAabbAgainstAabb2(minA, maxA, minB, maxB)) continue;
        forEachCollider(objectA, [&](uint32_t indexA) {
            forEachCollider(objectB, [&](uint32_t indexB) {
                const ColliderRecord* a = colliders.at(indexA);
                const ColliderRecord* b = colliders.at(indexB);
                if (!a || !b) return;
                ColliderId idA = colliders.idAt(indexA), idB = colliders.idAt(indexB);
                if (!mayReport(*a, *b, idA, idB)) return;
                glm::vec3 point;
                if (!(anyTrigger ? collidersTouch(*a, *b, point) : solidsTouch(*a, *b, point))) return;
                glm::vec3 normal(0.0f);
                if (!anyTrigger && !tracker.wasTouching(idA, idB) && !measureMeeting(*a, *b, point, normal)) return;
                addTouch(*a, *b, idA, idB, point, normal);
            });
        });
    }
}

// Two solid colliders: first by their bounds (a body's colliders far from the other object are passed
// over by them alone), then two boxes by their separating planes: near a corner that may count a pair up
// to about twice the touching distance apart, but such a pair only starts touching when Bullet's own
// measure finds a point. Other shapes as collidersTouch tests them.
bool PhysicsWorld::Impl::solidsTouch(const ColliderRecord& a, const ColliderRecord& b, glm::vec3& point) const {
    btTransform transformA, transformB;
    const btCollisionShape* shapeA = bulletShapeOf(a, transformA);
    const btCollisionShape* shapeB = bulletShapeOf(b, transformB);
    if (shapeA && shapeB) {
        btVector3 minA, maxA, minB, maxB;
        shapeA->getAabb(transformA, minA, maxA);
        shapeB->getAabb(transformB, minB, maxB);
        const btVector3 slack(kTouchDistance, kTouchDistance, kTouchDistance);
        if (!TestAabbAgainstAabb2(minA - slack, maxA + slack, minB, maxB)) return false;
    }
    if (!shapeA || !shapeB) return collidersTouch(a, b, point);
    const auto isRound = [](const ColliderRecord& c) {
        return c.shape.type == ShapeType::Sphere || c.shape.type == ShapeType::Capsule;
    };
    if (a.shape.type == ShapeType::Box && isRound(b)) return roundTouchesBox(b, transformB, a, transformA, point);
    if (b.shape.type == ShapeType::Box && isRound(a)) return roundTouchesBox(a, transformA, b, transformB, point);
    if (a.shape.type != ShapeType::Box || b.shape.type != ShapeType::Box) return collidersTouch(a, b, point);
    const btTransform bInA = transformA.inverseTimes(transformB);
    const btMatrix3x3& basis = bInA.getBasis();
    const glm::mat3 rotation(toGlm(basis.getColumn(0)), toGlm(basis.getColumn(1)), toGlm(basis.getColumn(2)));
    if (!boxesWithin(a.primitive.halfExtents, b.primitive.halfExtents, toGlm(bInA.getOrigin()), rotation, kTouchDistance))
        return false;
    point = toGlm((transformA.getOrigin() + transformB.getOrigin()) * 0.5f);
    return true;
}

const btCollisionShape* PhysicsWorld::Impl::bulletShapeOf(const ColliderRecord& c, btTransform& transform) const {
    if (c.inWorld && c.object) {
        transform = c.object->getWorldTransform();
        return c.object->getCollisionShape();
    }
    const BodyRecord* body = bodies.get(c.body);
    if (!body || c.childIndex < 0 || c.childIndex >= body->compound->getNumChildShapes()) return nullptr;
    transform = body->rigid->getWorldTransform() * body->compound->getChildTransform(c.childIndex);
    return body->compound->getChildShape(c.childIndex);
}

bool PhysicsWorld::Impl::measureMeeting(const ColliderRecord& a, const ColliderRecord& b, glm::vec3& point,
                                        glm::vec3& normal) {
    const btCollisionObject* objectA = bulletObjectOf(a);
    const btCollisionObject* objectB = bulletObjectOf(b);
    btTransform transformA, transformB;
    const btCollisionShape* shapeA = bulletShapeOf(a, transformA);
    const btCollisionShape* shapeB = bulletShapeOf(b, transformB);
    if (!objectA || !objectB || !shapeA || !shapeB) return false;
    btCollisionObjectWrapper wrapA(nullptr, shapeA, objectA, transformA, -1, a.childIndex);
    btCollisionObjectWrapper wrapB(nullptr, shapeB, objectB, transformB, -1, b.childIndex);
    const btScalar threshold = std::min(objectA->getContactProcessingThreshold(), objectB->getContactProcessingThreshold());
    btPersistentManifold own(objectA, objectB, 0, gContactBreakingThreshold, threshold);
    dispatcher.measuringOnce = true;
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wrapA, &wrapB, &own, BT_CONTACT_POINT_ALGORITHMS);
    bool found = false;
    if (algorithm) {
        btManifoldResult result(&wrapA, &wrapB);
        result.setPersistentManifold(&own);
        algorithm->processCollision(&wrapA, &wrapB, world.getDispatchInfo(), &result);
        btManifoldArray manifolds;
        algorithm->getAllContactManifolds(manifolds);
        if (manifolds.size() == 0) manifolds.push_back(&own);
        // The deepest point within touching distance, as the step's own gathering takes from a manifold.
        btScalar depth = kTouchDistance;
        for (int m = 0; m < manifolds.size(); ++m) {
            const btPersistentManifold* manifold = manifolds[m];
            const bool swapped = manifold->getBody0() != objectA;
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& contact = manifold->getContactPoint(p);
                if (contact.getDistance() > depth) continue;
                depth = contact.getDistance();
                point = toGlm(swapped ? contact.getPositionWorldOnA() : contact.getPositionWorldOnB());
                normal = toGlm(swapped ? -contact.m_normalWorldOnB : contact.m_normalWorldOnB);
                found = true;
            }
        }
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }
    dispatcher.measuringOnce = false;
    return found;
}


bool PhysicsWorld::Impl::collidersTouch(const ColliderRecord& a, const ColliderRecord& b, glm::vec3& point) const {
    if (a.isMesh() && b.isMesh()) return false;  // two meshes never meet
    const auto isRound = [](const ColliderRecord& c) {
        return c.shape.type == ShapeType::Sphere || c.shape.type == ShapeType::Capsule;
    };
    if (a.shape.type == ShapeType::Box && isRound(b)) return roundTouchesBox(b, shapeTransform(b), a, shapeTransform(a), point);
    if (b.shape.type == ShapeType::Box && isRound(a)) return roundTouchesBox(a, shapeTransform(a), b, shapeTransform(b), point);
    const ColliderRecord& convex = a.isMesh() ? b : a;
    const ColliderRecord& other = a.isMesh() ? a : b;
    btTransform convexTransform = shapeTransform(convex);
    btTransform otherTransform = shapeTransform(other);
    auto* convexShape = static_cast<const btConvexShape*>(convex.bulletShape.get());
    btVector3 where;
    if (!other.isMesh()) {
        if (!convexTouch(convexShape, convexTransform, static_cast<const btConvexShape*>(other.bulletShape.get()),
                         otherTransform, where)) {
            return false;
        }
        point = toGlm(where);
        return true;
    }
    auto* mesh = dynamic_cast<btBvhTriangleMeshShape*>(other.bulletShape.get());
    if (!mesh) return false;
    btTransform convexInMesh = otherTransform.inverse() * convexTransform;
    btVector3 min, max;
    convexShape->getAabb(convexInMesh, min, max);
    btVector3 slack(kTouchDistance, kTouchDistance, kTouchDistance);
    MeshTouchTest test(convexShape, convexInMesh);
    mesh->processAllTriangles(&test, min - slack, max + slack);
    if (!test.touches) return false;
    point = toGlm(otherTransform(test.point));
    return true;
}

}  // namespace sl
