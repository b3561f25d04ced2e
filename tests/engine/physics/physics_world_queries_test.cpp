/*
 * Checks the world's ray, line, sphere-cast and overlap queries on scenes whose answers follow
 * from simple geometry: boxes are given by centre and half size, so a box at z=10 with half depth
 * 0.5 has its near face at 9.5. The first tests share a row of walls and pin down one rule at a
 * time, such as triggers, layers, range or order. The last tests work differently: raycastAll
 * supplies the expected answer, and raycastFirst and raycast are held to it over many rays. No
 * test body steps the world, so queries must see colliders as soon as they are created, moved,
 * disabled or relayered.
 */
#include <algorithm>
#include <array>

#include "physics_test_world.h"

namespace sl::test {
namespace {

// Unit length, so from an origin at z=0 a hit's distance equals the z of the face it meets.
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// A linear search by handle, for overlap results whose order the tests do not rely on.
bool contains(const std::vector<ColliderId>& ids, ColliderId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A row of walls along +Z: a trigger at z=5 on layer 2, a wall at z=10 on layer 0, one at z=15 on layer 13.
class RayRowTest : public PhysicsTest {
protected:
    // googletest runs this before each test on a fresh fixture, so a test may disable or relayer a
    // wall without disturbing the next. The near faces lie at z = 4.9, 9.5 and 14.5, the distances
    // the tests below expect from the origin.
    void SetUp() override {
        trigger = staticBox({0, 0, 5}, {2, 2, 0.1f}, 2, true, 500);
        wall = staticBox({0, 0, 10}, {2, 2, 0.5f}, 0, false, 1000);
        farWall = staticBox({0, 0, 15}, {2, 2, 0.5f}, 13, false, 1300);
    }
    ColliderId trigger, wall, farWall;
};

// With no mask or trigger argument a ray sees all layers and triggers too, so the trigger's face
// at 5 - 0.1 = 4.9 comes before the wall.
TEST_F(RayRowTest, NearestHitsTriggersUnlessToldNot) {
    PhysicsHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, kForward, 100, hit));
    EXPECT_EQ(hit.collider, trigger);
    EXPECT_TRUE(hit.isTrigger);
    EXPECT_EQ(hit.userValue, 500u);
    EXPECT_EQ(hit.layer, 2);
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);

    // Leaving triggers out must let the ray go on to the wall behind, not end it at the trigger.
    // The normal points back at the ray, hence -1 along z.
    ASSERT_TRUE(world.raycast({0, 0, 0}, kForward, 100, hit, kAllLayers, TriggerQuery::Ignore));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_FALSE(hit.isTrigger);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // The wall was made without a body, so the hit carries the none handle; code that goes from a
    // hit to a body has to allow for this.
    EXPECT_TRUE(hit.body.isNone());
}

TEST_F(RayRowTest, LayerMaskPicksWhatTheRaySees) {
    struct Case {
        LayerMask mask;
        // Points at a fixture member rather than holding a handle, so that null can stand for "no
        // hit".
        const ColliderId* expected;  // null: no hit
    };
    // The nearest collider among the masked layers wins, whatever the order of the bits: layers 2
    // and 13 together give the trigger at 4.9, not the far wall at 14.5. Layer 7 holds nothing, so
    // that ray passes through the whole row.
    const std::array<Case, 5> cases{{
        {kAllLayers, &trigger},
        {layerBit(0) | layerBit(13), &wall},
        {layerBit(13), &farWall},
        {layerBit(2) | layerBit(13), &trigger},
        {layerBit(7), nullptr},
    }};
    for (const Case& c : cases) {
        PhysicsHit hit;
        bool found = world.raycast({0, 0, 0}, kForward, 100, hit, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(found) << "mask " << c.mask;
        } else {
            ASSERT_TRUE(found) << "mask " << c.mask;
            EXPECT_EQ(hit.collider, *c.expected) << "mask " << c.mask;
        }
    }
}

TEST_F(RayRowTest, MaxDistanceStopsShort) {
    PhysicsHit hit;
    // The range is measured to the surface, not the centre: 4.8 ends 0.1 short of the face at 4.9,
    // while 5.0 gets past it.
    EXPECT_FALSE(world.raycast({0, 0, 0}, kForward, 4.8f, hit));
    EXPECT_TRUE(world.raycast({0, 0, 0}, kForward, 5.0f, hit));
    EXPECT_FALSE(world.raycast({0, 0, 0}, glm::vec3(0.0f), 100, hit)) << "no direction, no ray";
}

TEST_F(RayRowTest, AllHitsComeNearestFirstOncePerCollider) {
    std::vector<PhysicsHit> hits;
    world.raycastAll({0, 0, 0}, kForward, 100, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, trigger);
    EXPECT_EQ(hits[1].collider, wall);
    EXPECT_EQ(hits[2].collider, farWall);
    EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(),
                               [](const PhysicsHit& a, const PhysicsHit& b) { return a.distance < b.distance; }));

    // The same vector goes in again still holding three hits; a size of two shows that they were
    // replaced.
    world.raycastAll({0, 0, 0}, kForward, 100, hits, kAllLayers, TriggerQuery::Ignore);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, wall);

    // From the far side the order turns round, and the vector is refilled, not appended to.
    world.raycastAll({0, 0, 30}, -kForward, 100, hits, layerBit(0) | layerBit(13));
    // Coming from z=30 the ray meets the far faces: 15.5 at distance 14.5, then 10.5 at distance
    // 19.5.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, farWall);
    EXPECT_EQ(hits[1].collider, wall);
}

// The segment starts at z=6, already past the trigger, whose far side is at 5.1. Ending at 9 it
// stops short of the wall's face at 9.5; ending at 9.6 it crosses it, and the distance counts from
// the start point: 9.5 - 6 = 3.5.
TEST_F(RayRowTest, LinecastEndsAtItsEndPoint) {
    PhysicsHit hit;
    EXPECT_FALSE(world.linecast({0, 0, 6}, {0, 0, 9}, hit));
    ASSERT_TRUE(world.linecast({0, 0, 6}, {0, 0, 9.6f}, hit));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

TEST_F(RayRowTest, DisabledColliderIsInvisibleUntilEnabledAgain) {
    ASSERT_TRUE(world.setColliderEnabled(trigger, false));
    ASSERT_TRUE(world.setColliderEnabled(wall, false));
    PhysicsHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, kForward, 100, hit));
    EXPECT_EQ(hit.collider, farWall);
    std::vector<PhysicsHit> hits;
    world.raycastAll({0, 0, 0}, kForward, 100, hits);
    EXPECT_EQ(hits.size(), 1u);
    std::vector<ColliderId> overlaps;
    // The sphere sits on the disabled wall's own centre, so an empty result means that overlaps
    // skip disabled colliders just as rays do.
    world.overlapSphere({0, 0, 10}, 1.0f, overlaps);
    EXPECT_TRUE(overlaps.empty());

    // Enabling brings the wall back under its old handle; the trigger stays disabled.
    world.setColliderEnabled(wall, true);
    ASSERT_TRUE(world.raycast({0, 0, 0}, kForward, 100, hit, kAllLayers, TriggerQuery::Ignore));
    EXPECT_EQ(hit.collider, wall);
}

TEST_F(RayRowTest, LayerChangedAtRunTimeIsWhatMasksSee) {
    // Now two walls share layer 13, and the moved one is nearer (9.5 against 14.5). Layer 0 is
    // left empty, so the last ray also shows that the old layer no longer matches.
    world.setColliderLayer(wall, 13);
    PhysicsHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, kForward, 100, hit, layerBit(13)));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_EQ(hit.layer, 13);
    EXPECT_FALSE(world.raycast({0, 0, 0}, kForward, 100, hit, layerBit(0)));
}

// A ray that starts inside a collider does not report it, whatever its shape, static or on a body.
TEST_F(PhysicsTest, RayStartingInsideAColliderSkipsIt) {
    ColliderId box = staticBox({0, 0, 0}, {1, 1, 1});
    ColliderId sphere = staticSphere({0, 0, 20}, 1.0f);
    BodyId capsuleBody = body({0, 0, 40}, true);
    attach(capsuleBody, ShapeDesc::capsule(0.5f, 3.0f, 2));
    ColliderId far = staticBox({0, 0, 60}, {1, 1, 1});

    PhysicsHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, kForward, 100, hit));
    EXPECT_EQ(hit.collider, sphere);
    ASSERT_TRUE(world.raycast({0, 0, 20}, kForward, 100, hit));
    EXPECT_EQ(hit.body, capsuleBody);
    // Starts off the capsule's centre but still inside it, so the skip can't depend on starting at
    // the exact middle.
    ASSERT_TRUE(world.raycast({0, 0, 40.5f}, kForward, 100, hit));
    EXPECT_EQ(hit.collider, far);

    std::vector<PhysicsHit> hits;
    world.raycastAll({0, 0, 0}, kForward, 100, hits);
    // Three of the four colliders: the all-hits query follows the same rule and leaves out the box
    // around the origin.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, sphere);
    EXPECT_NE(hits[0].collider, box);

    // From outside, the same box is hit.
    ASSERT_TRUE(world.raycast({0, 0, -5}, kForward, 100, hit));
    EXPECT_EQ(hit.collider, box);
}

// The blast's line of sight: a ray from an explosive's centre towards a target skips the explosive itself.
TEST_F(PhysicsTest, RayFromInsideStillFindsWhatIsBeyond) {
    ColliderId barrel = staticBox({0, 0.5f, 0}, {0.4f, 0.5f, 0.4f}, 0);
    ColliderId target = staticSphere({3, 0.5f, 0}, 0.3f, 15);
    PhysicsHit hit;
    // The mask is left at all layers, so only the start inside the barrel keeps it out of the
    // result. The target's near side is at x = 3 - 0.3 = 2.7, well within the range of 14.
    ASSERT_TRUE(world.raycast({0, 0.5f, 0}, {1, 0, 0}, 14, hit));
    EXPECT_EQ(hit.collider, target);
    EXPECT_NE(hit.collider, barrel);
}

TEST_F(PhysicsTest, RayHitOnABodyNamesTheChildColliderThatWasStruck) {
    BodyId npc = body({0, 0, 10}, true);
    ColliderId torso = attach(npc, ShapeDesc::capsule(0.3f, 1.2f), 13);
    // The offset is relative to the body, so the head spans y from 0.75 to 1.05 and a ray at y=0.9
    // goes through its centre.
    ColliderId head = attach(npc, ShapeDesc::sphere(0.15f), 13, false, {0, 0.9f, 0});
    world.setColliderUserValue(head, 77);

    PhysicsHit hit;
    ASSERT_TRUE(world.raycast({0, 0.9f, 0}, kForward, 100, hit));
    EXPECT_EQ(hit.collider, head);
    EXPECT_EQ(hit.userValue, 77u);
    EXPECT_EQ(hit.body, npc);
    ASSERT_TRUE(world.raycast({0, 0, 0}, kForward, 100, hit));
    EXPECT_EQ(hit.collider, torso);

    // A child on another layer is filtered on its own, not by its body's other colliders.
    world.setColliderLayer(head, 23);
    // The torso is still on layer 13 but does not reach into this ray's path, so the relayered
    // head leaves nothing to hit.
    EXPECT_FALSE(world.raycast({0, 0.9f, 0}, kForward, 100, hit, layerBit(13)));
    EXPECT_TRUE(world.raycast({0, 0.9f, 0}, kForward, 100, hit, layerBit(23)));
}

TEST_F(PhysicsTest, MeshIsHitFromTheFrontOnly) {
    // One quad in the plane z = 5, facing -Z (towards the origin).
    const std::vector<glm::vec3> vertices{{-1, -1, 5}, {-1, 1, 5}, {1, 1, 5}, {1, -1, 5}};
    // Winding decides the facing: the first triangle goes (-1,-1), (-1,1), (1,1), and the cross
    // product of its edges points along -Z. Swapping two indices of a triangle would turn it away
    // from the origin.
    const std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
    ColliderDesc desc;
    desc.shape = ShapeDesc::mesh(vertices, indices);
    ColliderId quad = world.createCollider(desc);

    PhysicsHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, kForward, 100, hit));
    EXPECT_EQ(hit.collider, quad);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(world.raycast({0, 0, 10}, -kForward, 100, hit));

    std::vector<ColliderId> overlaps;
    // Overlap ignores facing: the sphere is behind the quad, where a ray finds nothing, yet it
    // counts because 0.2 from the plane is less than the radius 0.25. At z=5.3 the gap of 0.3 is
    // too wide.
    world.overlapSphere({0.5f, 0.5f, 5.2f}, 0.25f, overlaps);
    EXPECT_TRUE(contains(overlaps, quad));
    world.overlapSphere({0.5f, 0.5f, 5.3f}, 0.25f, overlaps);
    EXPECT_FALSE(contains(overlaps, quad));
}

TEST_F(PhysicsTest, OverlapSphereMembershipWithAndWithoutTriggers) {
    ColliderId inside = staticBox({0, 0, 0}, {0.2f, 0.2f, 0.2f});
    ColliderId touching = staticSphere({2.4f, 0, 0}, 0.5f);            // surface 1.9 from the centre
    ColliderId cornerOut = staticBox({1.7f, 1.7f, 0}, {0.2f, 0.2f, 5});  // nearest edge at 2.12
    ColliderId trigger = staticBox({0, -1.5f, 0}, {1, 0.1f, 1}, 4, true);
    ColliderId farAway = staticBox({10, 0, 0}, {1, 1, 1});
    BodyId moving = ball({0, 0, 1.5f}, 0.25f, false, 9);

    std::vector<ColliderId> found;
    world.overlapSphere({0, 0, 0}, 2.0f, found);
    EXPECT_TRUE(contains(found, inside));
    EXPECT_TRUE(contains(found, touching));
    EXPECT_TRUE(contains(found, trigger));
    // The ball helper returns the body, so its collider has to be fetched; overlaps report
    // colliders, not bodies.
    EXPECT_TRUE(contains(found, world.bodyColliders(moving)[0]));
    EXPECT_FALSE(contains(found, cornerOut)) << "inside the sphere's box, outside the sphere";
    EXPECT_FALSE(contains(found, farAway));
    // The exact count catches what the membership checks can't: a collider listed twice, or one
    // that none of them names.
    EXPECT_EQ(found.size(), 4u);

    world.overlapSphere({0, 0, 0}, 2.0f, found, kAllLayers, TriggerQuery::Ignore);
    EXPECT_FALSE(contains(found, trigger));
    EXPECT_EQ(found.size(), 3u);

    // Of the four found before, only the trigger on layer 4 and the ball on layer 9 remain.
    world.overlapSphere({0, 0, 0}, 2.0f, found, layerBit(9) | layerBit(4));
    EXPECT_EQ(found.size(), 2u);
}

TEST_F(PhysicsTest, SphereCastFindsWhatTheRayMisses) {
    // The post's near side is at x=0.6: out of reach of the ray and of a sphere of radius 0.5, but
    // not of one of radius 0.7. That sphere touches the edge at (0.6, 9.8) when its centre is
    // sqrt(0.49 - 0.36) = 0.36 short of it, at a distance of about 9.44, hence the bounds 9 and
    // 10.
    ColliderId post = staticBox({0.8f, 0, 10}, {0.2f, 2, 0.2f});
    PhysicsHit hit;
    EXPECT_FALSE(world.raycast({0, 0, 0}, kForward, 100, hit));
    ASSERT_TRUE(world.sphereCast({0, 0, 0}, 0.7f, kForward, 100, hit));
    EXPECT_EQ(hit.collider, post);
    EXPECT_GT(hit.distance, 9.0f);
    EXPECT_LT(hit.distance, 10.0f);
    EXPECT_FALSE(world.sphereCast({0, 0, 0}, 0.5f, kForward, 100, hit));
}

TEST_F(PhysicsTest, SphereCastIgnoresWhatItStartsIn) {
    staticBox({0, 0, 0}, {1, 1, 1});
    ColliderId ahead = staticBox({0, 0, 10}, {1, 1, 1});
    PhysicsHit hit;
    ASSERT_TRUE(world.sphereCast({0, 0, 0}, 0.5f, kForward, 100, hit));
    EXPECT_EQ(hit.collider, ahead);
}

TEST_F(PhysicsTest, QueriesFollowAMovedStaticCollider) {
    ColliderId door = staticBox({0, 0, 10}, {1, 1, 0.1f});
    PhysicsHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, kForward, 100, hit));
    // The door now spans x from 4 to 6. The next two rays run with no step in between, so the move
    // must reach the query structures at once.
    world.setColliderPose(door, Pose{{5, 0, 10}, glm::quat(0, 0, 0, 0)});  // a zero quaternion is no rotation
    EXPECT_FALSE(world.raycast({0, 0, 0}, kForward, 100, hit));
    ASSERT_TRUE(world.raycast({5, 0, 0}, kForward, 100, hit));
    EXPECT_EQ(hit.collider, door);
}


// The first-hit query against the all-hits list it stands in for: for every ray of every scene, the
// first listed hit (among those a rule accepts) must come back bit for bit, and the plain nearest-hit
// ray must find the same nearest distance.
namespace first_hit {

// Appends a cube of 8 corners and 12 triangles to shared buffers, so several cubes can form one
// mesh. The bits of a corner's number choose its signs: bit 0 for x, bit 1 for y, bit 2 for z, so
// corner 5 is (+, -, +).
void cube(std::vector<glm::vec3>& v, std::vector<uint32_t>& i, glm::vec3 centre, float half, bool inward) {
    // Must be read before the corners are added: the face table counts from 0, and this offset
    // shifts it to the cube's own corners when the buffer already holds others.
    const uint32_t base = uint32_t(v.size());
    for (int k = 0; k < 8; ++k)
        v.push_back(centre + half * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1));
    // Counter-clockwise seen from outside; `inward` flips every face.
    const uint32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                   {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces) {
        i.push_back(base + f[0]);
        // Swapping the last two indices reverses the winding: {0, 2, 1} becomes {0, 1, 2}, whose
        // normal points into the cube.
        i.push_back(base + (inward ? f[2] : f[1]));
        i.push_back(base + (inward ? f[1] : f[2]));
    }
}

// The scenes below give unit directions, so length is a distance in world units.
struct Ray {
    glm::vec3 origin, direction;
    float length;
};

}  // namespace first_hit

class FirstHitTest : public PhysicsTest {
protected:
    // Every ray against raycastAll, with and without a rule, both trigger modes, every mask given.
    void compareAll(const std::vector<first_hit::Ray>& rays, const std::vector<LayerMask>& masks,
                    const std::string& scene) {
        // Refilled by each raycastAll below. The expected hit is a pointer into it, so it must not
        // change until the comparisons for that ray are done.
        std::vector<PhysicsHit> all;
        for (size_t r = 0; r < rays.size(); ++r) {
            const first_hit::Ray& ray = rays[r];
            for (LayerMask mask : masks) {
                for (TriggerQuery triggers : {TriggerQuery::Include, TriggerQuery::Ignore}) {
                    const std::string where = scene + " ray " + std::to_string(r) + " mask " + std::to_string(mask) +
                                              (triggers == TriggerQuery::Ignore ? " no triggers" : "");
                    world.raycastAll(ray.origin, ray.direction, ray.length, all, mask, triggers);
                    // No rule, then a rule that turns away every other collider (by its user value).
                    for (bool ruled : {false, true}) {
                        const PhysicsHit* expected = nullptr;
                        // The list is sorted nearest first, so the first entry the rule accepts is
                        // the right answer, even if nearer ones were turned away.
                        for (const PhysicsHit& h : all)
                            if (!ruled || h.userValue % 2 == 0) {
                                expected = &h;
                                break;
                            }
                        // A function pointer with a context pointer beside it. The lambda captures
                        // nothing, as it must to convert to a plain function pointer, and it
                        // ignores the context, so null will do.
                        PhysicsWorld::HitFilter even{
                            [](const void*, const PhysicsHit& h) { return h.userValue % 2 == 0; }, nullptr};
                        PhysicsHit got;
                        const bool found = world.raycastFirst(ray.origin, ray.direction, ray.length, got, mask, triggers,
                                                              ruled ? even : PhysicsWorld::HitFilter{});
                        // Counted before the assertion. An ASSERT that fails leaves compareAll but
                        // not the calling test, which goes on to its next line.
                        ++compared;
                        ASSERT_EQ(found, expected != nullptr) << where << (ruled ? " ruled" : "");
                        if (!expected) continue;
                        EXPECT_EQ(got.collider, expected->collider) << where << (ruled ? " ruled" : "");
                        // Exact equality, not EXPECT_NEAR: both queries must arrive at the same
                        // floats, so a change in how one of them computes a hit shows up here even
                        // when the difference is only rounding.
                        EXPECT_EQ(got.distance, expected->distance) << where;
                        EXPECT_EQ(got.point, expected->point) << where;
                        EXPECT_EQ(got.normal, expected->normal) << where;
                        EXPECT_EQ(got.userValue, expected->userValue) << where;
                        EXPECT_EQ(got.body, expected->body) << where;
                        EXPECT_EQ(got.isTrigger, expected->isTrigger) << where;
                    }
                    PhysicsHit nearest;
                    ASSERT_EQ(world.raycast(ray.origin, ray.direction, ray.length, nearest, mask, triggers), !all.empty())
                        << where;
                    if (!all.empty()) {
                        // Only the distance is compared, not the collider: where faces coincide,
                        // several colliders share the nearest distance.
                        EXPECT_EQ(nearest.distance, all.front().distance) << where;
                    }
                }
            }
        }
    }

    // The user value matters beyond labelling: compareAll's rule accepts even values and turns
    // away odd ones.
    ColliderId mesh(const std::vector<glm::vec3>& v, const std::vector<uint32_t>& i, uint64_t userValue, int layer = 0) {
        ColliderDesc desc;
        desc.shape = ShapeDesc::mesh(v, i);
        desc.userValue = userValue;
        desc.layer = layer;
        return world.createCollider(desc);
    }

    int compared = 0;
};

TEST_F(FirstHitTest, MatchesTheFirstOfAllHitsOnHandMadeScenes) {
    using first_hit::Ray;
    const glm::vec3 z{0, 0, 1};
    // Ties: two boxes sharing their front face, the smaller handle made second so the key decides; a
    // trigger in front; a body with two children on the same plane.
    {
        // Both near faces lie at z=9.5 (10 - 0.5 and 10.5 - 1.0). The values 2 and 3 make the rule
        // accept one and refuse the other, so a tie has to be settled correctly with and without
        // it.
        ColliderId one = staticBox({0, 0, 10}, {2, 2, 0.5f}, 0, false, 2);
        ColliderId other = staticBox({0, 0, 10.5f}, {2, 2, 1.0f}, 0, false, 3);
        // Coinciding hits can be put in a fixed order only if the keys differ.
        ASSERT_NE(one.key(), other.key());
        staticBox({0, 0, 5}, {3, 3, 0.1f}, 2, true, 4);
        staticBox({0, 0, 20}, {2, 2, 0.5f}, 13, false, 6);
        BodyId npc = body({4, 0, 12}, true);
        attach(npc, ShapeDesc::box({0.5f, 0.5f, 0.5f}), 13, false, {0, 0, 0});
        attach(npc, ShapeDesc::box({0.5f, 0.5f, 0.5f}), 13, false, {0, 1, 0});
        // An odd value, so the rule can turn away one child of the body while the other is judged
        // on its own value.
        world.setColliderUserValue(world.bodyColliders(npc)[1], 9);
        // Edge cases among the rays: y=0.5 runs along the seam between the body's two boxes;
        // length 9.5 ends exactly on the shared face and 9.4 just before it; z=10.2 starts inside
        // both tied boxes.
        compareAll({{{0, 0, 0}, z, 100}, {{0, 1.9f, 0}, z, 100}, {{4, 0.5f, 0}, z, 100}, {{0, 0, 0}, z, 9.5f},
                    {{0, 0, 0}, z, 9.4f}, {{0, 0, 10.2f}, z, 100}, {{0, 0, 30}, -z, 100}, {{-3, 0, 12}, {1, 0, 0}, 50},
                    {{4, 3, 12}, {0, -1, 0}, 50}, {{0, 0, 0}, glm::normalize(glm::vec3(0.4f, 0.05f, 1)), 100}},
                   {kAllLayers, layerBit(0), layerBit(13) | layerBit(2), layerBit(7)}, "ties");
    }
    // Guards against a loop that silently compares nothing: 10 rays, 4 masks, 2 trigger modes and
    // 2 rule settings make 160.
    EXPECT_GT(compared, 100);
}

TEST_F(FirstHitTest, MatchesTheFirstOfAllHitsWithMeshesAndBackFaces) {
    using first_hit::Ray;
    std::vector<glm::vec3> v;
    std::vector<uint32_t> i;
    first_hit::cube(v, i, {0, 0, 8}, 1.0f, false);  // a closed box of triangles
    first_hit::cube(v, i, {0, 0, 14}, 1.0f, true);  // one facing inwards: only its far wall is seen
    // Both cubes go into a single collider, so a ray may cross several of its triangles while the
    // list holds one hit for it.
    mesh(v, i, 2);
    std::vector<glm::vec3> quad{{-2, -2, 5}, {-2, 2, 5}, {2, 2, 5}, {2, -2, 5}};
    // The same quad wound both ways: front faces -Z and is seen by rays going towards +Z, back by
    // those coming the other way.
    std::vector<uint32_t> front{0, 1, 2, 0, 2, 3}, back{0, 2, 1, 0, 3, 2};
    mesh(quad, back, 4);  // seen from behind only
    // Reuses the corners, moved from z=5 to z=11, between the two cubes.
    for (glm::vec3& p : quad) p.z = 11;
    mesh(quad, front, 5);
    staticBox({0, 0, 14}, {0.3f, 0.3f, 0.3f}, 0, false, 6);  // inside the inward cube
    staticSphere({0.5f, 0.5f, 8}, 0.4f);                      // inside the closed cube
    const glm::vec3 z{0, 0, 1};
    // The ray from z=8 leaves the closed cube through the back of its wall, which doesn't count,
    // and first meets the quad at z=11, at distance 3. That quad's value 5 is odd, so the rule has
    // to look further on.
    compareAll({{{0, 0, 0}, z, 100},
                {{0.5f, 0.5f, 0}, z, 100},
                {{0, 0, 8}, z, 100},  // from inside the closed mesh
                {{0, 0, 14}, z, 100},
                {{0, 0, 30}, -z, 100},
                {{1, 1, 0}, z, 100},  // along the cubes' edges
                {{0.3f, -0.2f, 0}, glm::normalize(glm::vec3(0.01f, 0.02f, 1)), 40},
                {{5, 0, 8}, {-1, 0, 0}, 20}},
               {kAllLayers}, "meshes");
}

TEST_F(FirstHitTest, MatchesTheFirstOfAllHitsInACrowdOfRandomShapes) {
    // Many colliders in a few layers, statics and bodies, some triggers, hit by rays from everywhere:
    // where skipping the boxes behind the nearest hit could go wrong, it shows here.
    uint32_t seed = 12345;
    // A linear congruential generator from a fixed seed, so every run builds the same scene and a
    // failing ray can be found again by its number. Unsigned overflow wraps, as the method needs.
    // The top 24 bits fit a float exactly, which keeps the result at or above 0 and below 1.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    auto in = [&](float lo, float hi) { return lo + (hi - lo) * next(); };
    for (int k = 0; k < 120; ++k) {
        // Braces fix the order of the three draws as x, y, z; arguments in parentheses may be
        // evaluated in any order. Adding or removing a draw anywhere changes all that follows it.
        glm::vec3 at{in(-20, 20), in(-3, 3), in(-20, 20)};
        // Some on whole-number places so that several faces lie on one plane.
        if (k % 4 == 0) at = glm::round(at);
        const int layer = k % 3 == 0 ? 13 : 0;
        const bool trigger = k % 11 == 0;
        // Every fifth collider is a body with two children, the second one unit higher and not a
        // trigger, so hits on one body can differ in trigger state and user value.
        if (k % 5 == 0) {
            BodyId b = body(at, k % 2 == 0);
            attach(b, ShapeDesc::sphere(in(0.2f, 1.0f)), layer, trigger);
            attach(b, ShapeDesc::box({0.5f, 0.5f, 0.5f}), layer, false, {0, 1, 0});
            world.setColliderUserValue(world.bodyColliders(b)[1], uint64_t(k));
        } else if (k % 3 == 1) {
            staticSphere(at, in(0.2f, 1.5f), layer, trigger);
        } else {
            // The loop index as user value mixes odd and even, so the rule turns away some of
            // these boxes and accepts others.
            staticBox(at, {in(0.2f, 2), in(0.2f, 2), in(0.2f, 2)}, layer, trigger, uint64_t(k));
        }
    }
    std::vector<first_hit::Ray> rays;
    for (int k = 0; k < 150; ++k) {
        glm::vec3 d{in(-1, 1), in(-0.3f, 0.3f), in(-1, 1)};
        // Replaces the direction on every tenth ray, +Z and -Z by turns, giving two components of
        // exactly zero, which random draws would hardly ever produce.
        if (k % 10 == 0) d = {0, 0, k % 20 == 0 ? 1.f : -1.f};  // along an axis
        // normalize divides by the length, so a direction close to zero would give a useless or
        // non-finite one.
        if (glm::length(d) < 1e-3f) d = {1, 0, 0};
        rays.push_back({{in(-25, 25), in(-2, 2), in(-25, 25)}, glm::normalize(d), in(5, 80)});
    }
    // 150 rays, 3 masks, 2 trigger modes and 2 rule settings: 1800 comparisons of the first hit.
    compareAll(rays, {kAllLayers, layerBit(13), layerBit(0)}, "crowd");
}

}  // namespace
}  // namespace sl::test
