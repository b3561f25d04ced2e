/*
 * Checks the Physics queries and the RaycastHit they fill against small scenes whose right answer
 * follows from where the boxes stand. Helpers place named objects, mostly along +Z, and hits are
 * told apart by those names. The queries take no world argument: they look at the current one,
 * which is the fixture's until a test brings in another. Destroying an object takes effect at the
 * end of the frame, so some tests query before that point and one reads a stored hit after it.
 */
#include "physics_scene.h"

namespace sl::test {
namespace {

TEST_F(PhysicsScene, RaycastAllNamesEachColliderAndItsObjectNearestFirst) {
    box("Far", {0, 0, 20}, {2, 2, 1}, false, 0);
    box("Trigger", {0, 0, 5}, {2, 2, 1}, true, 2);
    box("Near", {0, 0, 10}, {2, 2, 1}, false, 13);
    std::vector<RaycastHit> hits;
    Physics::raycastAll({0, 0, 0}, {0, 0, 1}, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject()->name(), "Trigger");
    EXPECT_EQ(hits[1].gameObject()->name(), "Near");
    EXPECT_EQ(hits[2].gameObject()->name(), "Far");
    // The size given to box is the full one: 1 deep along Z puts the near face at 10 - 0.5 = 9.5.
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-3f);

    // Near is dropped for its layer and Trigger by the trigger rule, which leaves Far. The vector
    // still holds three hits from the first call, so a count of 1 also shows that the query
    // replaces its contents.
    Physics::raycastAll({0, 0, 0}, {0, 0, 1}, hits, 100, kAllLayers & ~layerBit(13), TriggerQuery::Ignore);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject()->name(), "Far");
}

TEST_F(PhysicsScene, ACastDoesNotReportWhatItStartsIn) {
    box("Barrel", {0, 0, 0}, {1, 1, 1});
    box("Target", {0, 0, 5}, {1, 1, 1}, false, 15);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 14));
    EXPECT_EQ(hit.gameObject()->name(), "Target");
    ASSERT_TRUE(Physics::linecast({0, 0, 0}, {0, 0, 6}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Target");
    // Target's near face is at 4.5, so a line that ends at 4 stops short of it.
    EXPECT_FALSE(Physics::linecast({0, 0, 0}, {0, 0, 4}));
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Target");
}

TEST_F(PhysicsScene, ADestroyedColliderIsNotReportedEvenBeforeItLeavesTheWorld) {
    BoxCollider& nearWall = box("Near", {0, 0, 5}, {2, 2, 0.2f});
    box("Far", {0, 0, 10}, {2, 2, 0.2f});
    world.destroy(nearWall.gameObject());  // takes effect at the end of the frame
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Far");
    std::vector<RaycastHit> hits;
    Physics::raycastAll({0, 0, 0}, {0, 0, 1}, hits);
    EXPECT_EQ(hits.size(), 1u);
    std::vector<Collider*> found;
    // The sphere spans z 4 to 6 and stays clear of Far at 9.9, so a result here could only be the
    // destroyed collider.
    Physics::overlapSphere({0, 0, 5}, 1.0f, found);
    EXPECT_TRUE(found.empty());
}

// Dying is the nearest but must not be the answer. With Own skipped, the next face is Sensor's at
// 6.9, or Wall's at 8.9 once triggers are ignored; skipping Wall, which lies behind, leaves Own.
TEST_F(PhysicsScene, FirstHitSkipsTheDestroyedAndWhatTheRuleTurnsAway) {
    BoxCollider& dying = box("Dying", {0, 0, 3}, {2, 2, 0.2f});
    box("Own", {0, 0, 5}, {2, 2, 0.2f});
    box("Sensor", {0, 0, 7}, {2, 2, 0.2f}, true);
    box("Wall", {0, 0, 9}, {2, 2, 0.2f});
    world.destroy(dying.gameObject());
    struct Case {
        const char* skipped;  // a name the rule turns away, or none
        TriggerQuery triggers;
        const char* expected;
    } cases[] = {{nullptr, TriggerQuery::Include, "Own"},
                 {"Own", TriggerQuery::Include, "Sensor"},
                 {"Own", TriggerQuery::Ignore, "Wall"},
                 {"Wall", TriggerQuery::Ignore, "Own"}};
    for (const Case& c : cases) {
        RaycastHit hit;
        // A std::string must not be built from a null pointer. The empty string matches no box
        // name, so the rule then accepts every collider.
        const std::string skipped = c.skipped ? c.skipped : "";
        ASSERT_TRUE(Physics::raycastFirstWhere({0, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers, c.triggers,
                                               [&](const Collider& o) { return o.gameObject().name() != skipped; }))
            << skipped;
        EXPECT_EQ(hit.gameObject()->name(), c.expected) << skipped;
        std::vector<RaycastHit> all;
        Physics::raycastAll({0, 0, 0}, {0, 0, 1}, all, 100, kAllLayers, c.triggers);
        // The first entry of the sorted list that passes the rule must be the very same hit, so
        // the loop stops after one comparison.
        for (const RaycastHit& h : all)
            if (h.gameObject()->name() != skipped) {
                EXPECT_EQ(h.point, hit.point) << skipped;
                EXPECT_EQ(h.collider.get(), hit.collider.get()) << skipped;
                break;
            }
    }
    RaycastHit none;
    EXPECT_FALSE(Physics::raycastFirstWhere({0, 0, 0}, {0, 0, 1}, none, 100, kAllLayers, TriggerQuery::Include,
                                            [](const Collider&) { return false; }));
}

TEST_F(PhysicsScene, AStoredHitReadsEmptyOnceItsColliderIsGone) {
    BoxCollider& wall = box("Wall", {0, 0, 5}, {2, 2, 0.2f});
    RaycastHit kept;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, kept));
    world.destroy(wall.gameObject());
    // Runs the frame whose end carries out the deferred destroy; the hit's references must read
    // empty after it.
    frames(1);
    EXPECT_FALSE(kept.collider);
    EXPECT_EQ(kept.gameObject(), nullptr);
    EXPECT_EQ(kept.transform(), nullptr);
    EXPECT_NEAR(kept.point.z, 4.9f, 1e-3f) << "the plain values stay";
}

// The blast of an explosive: everything on the blast layers in its radius, checked by a ray from the
// explosive's centre, pushed by an explosion force scaled by its mass.
TEST_F(PhysicsScene, BlastFindsBodiesInItsRadiusAndPushesTheNearerHarder) {
    Physics::setGravity({0, 0, 0});
    BoxCollider& explosive = box("Explosive", {0, 0, 0}, {1, 1, 1});
    Rigidbody& nearBody = ball("Near", {2, 0, 0});
    Rigidbody& farBody = ball("Far", {-5, 0, 0});
    ball("Outside", {0, 0, 9});
    box("Trigger", {0, 3, 0}, {1, 1, 1}, true);

    std::vector<Collider*> caught;
    Physics::overlapSphere({0, 0, 0}, 7.0f, caught, kAllLayers, TriggerQuery::Ignore);
    ASSERT_EQ(caught.size(), 3u);
    for (Collider* collider : caught) {
        if (collider == &explosive) continue;
        RaycastHit hit;
        // The blast centre is the origin, so the position doubles as the direction of the ray. It
        // is not normalised.
        glm::vec3 towards = collider->transform().position();
        ASSERT_TRUE(Physics::raycast({0, 0, 0}, towards, hit, 14.0f));
        EXPECT_EQ(hit.collider.get(), collider) << "nothing in between, and the explosive itself is skipped";
        if (Rigidbody* body = collider->attachedRigidbody()) {
            // An impulse is divided by the mass, so scaling by the mass cancels it and the
            // distance decides which body ends up faster.
            body->addExplosionForce(15.0f * body->mass, {0, 0, 0}, 7.0f, 3.0f, ForceMode::Impulse);
        }
    }
    EXPECT_GT(glm::length(nearBody.velocity()), glm::length(farBody.velocity()));
    EXPECT_GT(nearBody.velocity().x, 0.0f);
    EXPECT_LT(farBody.velocity().x, 0.0f);
    EXPECT_GT(nearBody.velocity().y, 0.0f) << "thrown upwards by the modifier";
}

// The inner block ends the second world's life before the last query, which then has no world to
// look in and must return false.
TEST_F(PhysicsScene, QueriesWithoutAWorldFindNothing) {
    World* saved = World::current();
    ASSERT_EQ(saved, &world);
    {
        // A second world becomes current; its physics is empty.
        World other;
        box("Wall", {0, 0, 5}, {2, 2, 0.2f});
        EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}));
    }
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1})) << "no current world after the last one went";
}

}  // namespace
}  // namespace sl::test
