/*
 * Checks that collider shapes reach the physics world as their fields, their object's scale and
 * the scene document describe them. Each test builds objects in the fixture's world and then asks
 * through raycasts, bounds or closest points, so it measures the shape that queries meet and not
 * just the stored fields. A collider that was just added answers queries without a step. Where a
 * test writes a scale, a mesh or the trigger flag on an existing collider, it runs frames(1)
 * before asking again.
 */
#include "physics_scene.h"

#include "engine/physics/physics_components.h"

namespace sl::test {
namespace {

TEST_F(PhysicsScene, ShapesFollowTheObjectsScale) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> add;
        glm::vec3 scale;
        float expectedDistance;  // of a ray from x = -10 along +X to the shape at the origin
    };
    // Each distance is 10 minus how far the scaled shape reaches towards the ray. The box reaches
    // 2 / 2 * 3 = 3, giving 7; the sphere takes the 4 from Y even though the ray runs along X,
    // giving 6. The first capsule's radius grows to 0.5 * 6 = 3, the second's half height to 2 * 2
    // / 2 = 2. The last box has its centre at 2 and a half width of 1, so its near face is at x =
    // 1, 11 away.
    const std::vector<Case> cases{
        {"box per axis", [](GameObject& o) { o.addComponent<BoxCollider>()->size = {2, 2, 2}; }, {3, 1, 1}, 7.0f},
        {"sphere by the largest axis", [](GameObject& o) { o.addComponent<SphereCollider>()->radius = 1.0f; },
         {1, 4, 1}, 6.0f},
        {"capsule radius by the largest other axis",
         [](GameObject& o) {
             auto* c = o.addComponent<CapsuleCollider>();
             c->radius = 0.5f;
             c->height = 4.0f;
         },
         {1, 1, 6}, 7.0f},
        {"capsule height along its axis",
         [](GameObject& o) {
             auto* c = o.addComponent<CapsuleCollider>();
             c->radius = 0.5f;
             c->height = 2.0f;
             c->direction = 0;
         },
         {2, 1, 1}, 8.0f},
        {"centre scales too",
         [](GameObject& o) {
             auto* c = o.addComponent<BoxCollider>();
             c->size = {1, 1, 1};
             c->center = {1, 0, 0};
         },
         {2, 1, 1}, 11.0f},
    };
    for (const Case& c : cases) {
        GameObject& o = object(c.what, {0, 0, 0});
        // The scale is set before the collider exists, so these cases cover the shape as first
        // built; the next test covers a later change.
        o.transform().setLocalScale(c.scale);
        c.add(o);
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({-10, 0, 0}, {1, 0, 0}, hit)) << c.what;
        EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-3f) << c.what;
        // All shapes stand at the origin, so each must be gone before the next case: the sphere
        // left at distance 6 would hide the capsule expected at 7.
        world.destroy(o);
        frames(1);
    }
}

TEST_F(PhysicsScene, ScaleChangedAtRunTimeReshapesTheCollider) {
    BoxCollider& crate = box("Crate", {0, 0, 0}, {2, 2, 2});
    // The collider already exists here, unlike in the table above. Extents are half sizes, so a
    // width of 2 scaled by 2 gives 2, not 4.
    crate.transform().setLocalScale({2, 2, 2});
    frames(1);
    Bounds bounds = crate.bounds();
    EXPECT_NEAR(bounds.extents.x, 2.0f, 1e-3f);
    EXPECT_NEAR(bounds.center.x, 0.0f, 1e-3f);
}

TEST_F(PhysicsScene, BoundsAndClosestPoint) {
    BoxCollider& crate = box("Crate", {4, 1, 0}, {2, 2, 2});
    Bounds bounds = crate.bounds();
    EXPECT_NEAR(bounds.min().x, 3.0f, 1e-3f);
    EXPECT_NEAR(bounds.max().y, 2.0f, 1e-3f);
    glm::vec3 nearest = crate.closestPoint({0, 1, 0});
    EXPECT_NEAR(nearest.x, 3.0f, 1e-4f);
    // A disabled collider reports zero extents instead of its last box.
    crate.setEnabled(false);
    EXPECT_EQ(crate.bounds().extents, glm::vec3(0.0f));
}

TEST_F(PhysicsScene, MeshColliderFromTheDocumentAndFromCode) {
    registerPhysicsComponents();
    ASSERT_TRUE(world.buildFromDocumentText(R"({"objects": [
        {"name": "Ground", "layer": 0, "components": [{"type": "MeshCollider",
          "vertices": [[-5, 0, -5], [-5, 0, 5], [5, 0, 5], [5, 0, -5]],
          "triangles": [0, 1, 2, 0, 2, 3]}]}
    ]})", "mesh"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({1, 3, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), world.find("Ground"));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    // The triangles are wound so that their normals point to +Y, and only that side stops rays.
    // Reversing the index order would swap the results of these two casts.
    EXPECT_FALSE(Physics::raycast({1, -3, 1}, {0, 1, 0}, hit)) << "seen from below, the ground lets rays through";

    auto* mesh = world.find("Ground")->getComponent<MeshCollider>();
    // The same square one unit higher: the ray from y = 3 now travels 2 instead of 3, which shows
    // that the old mesh was replaced.
    mesh->setMesh({{-5, 1, -5}, {-5, 1, 5}, {5, 1, 5}, {5, 1, -5}}, {0, 1, 2, 0, 2, 3});
    frames(1);
    ASSERT_TRUE(Physics::raycast({1, 3, 1}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
}

TEST_F(PhysicsScene, DocumentFieldsAreBoundByName) {
    registerPhysicsComponents();
    ASSERT_TRUE(world.buildFromDocumentText(R"({"objects": [
        {"name": "Barrel", "layer": 29, "position": [0, 5, 0], "components": [
          {"type": "CapsuleCollider", "radius": 0.4, "height": 1.2, "direction": 1, "center": [0, 0.6, 0]},
          {"type": "Rigidbody", "mass": 30, "drag": 0.5, "angularDrag": 1, "useGravity": false,
           "isKinematic": true, "freezeRotation": true, "maxAngularVelocity": 3}]},
        {"name": "Zone", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 2},
                                         {"type": "BoxCollider", "size": [1, 2, 3], "enabled": false}]}
    ]})", "fields"));
    GameObject* barrel = world.find("Barrel");
    auto* capsule = barrel->getComponent<CapsuleCollider>();
    auto* body = barrel->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(capsule->radius, 0.4f);
    EXPECT_EQ(capsule->center, glm::vec3(0, 0.6f, 0));
    EXPECT_FLOAT_EQ(body->mass, 30.0f);
    EXPECT_FLOAT_EQ(body->drag, 0.5f);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(body->freezeRotation);
    EXPECT_FLOAT_EQ(body->maxAngularVelocity, 3.0f);
    EXPECT_EQ(capsule->attachedRigidbody(), body);

    RaycastHit hit;
    // The capsule's centre is at 5 + 0.6 = 5.6, so this ray runs through its middle. The mask
    // holds just bit 29, so a hit also proves that the document's layer was applied.
    ASSERT_TRUE(Physics::raycast({0, 5.6f, -5}, {0, 0, 1}, hit, 100, layerBit(29)));
    EXPECT_EQ(hit.rigidbody.get(), body);

    GameObject* zone = world.find("Zone");
    EXPECT_TRUE(zone->getComponent<SphereCollider>()->isTrigger);
    EXPECT_FALSE(zone->getComponent<BoxCollider>()->isInWorld());
    ASSERT_TRUE(Physics::raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), zone->getComponent<SphereCollider>());
    // The box reaches z = -1.5 and is no trigger, so it would stop this ray if being disabled did
    // not keep it out of the world.
    EXPECT_FALSE(Physics::raycast({0, 0, -5}, {0, 0, 1}, hit, 100, kAllLayers, TriggerQuery::Ignore));
}

TEST_F(PhysicsScene, TriggerFlagWrittenAtRunTime) {
    BoxCollider& gate = box("Gate", {0, 0, 5}, {2, 2, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers, TriggerQuery::Ignore));
    // A plain field write; the step below carries it to the physics world. Afterwards the gate is
    // still found by a default query, but no longer by one that ignores triggers.
    gate.isTrigger = true;
    frames(1);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers, TriggerQuery::Ignore));
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
}

}  // namespace
}  // namespace sl::test
