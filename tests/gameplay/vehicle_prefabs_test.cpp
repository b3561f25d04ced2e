// The vehicle, explosive, drone and helicopter prefabs as the levels use them: each builds, and its parts
// are wired the way the vehicles' code expects (tyres to their car, a drone's charge, the blast's effects
// and sound, the rotors).
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/audio/audio_components.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/motion/motion_types.h"
#include "engine/motion/path_mover.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_components.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/render_components.h"
#include "gameplay/burst_tire.h"
#include "gameplay/chopper_script.h"
#include "gameplay/chopper_wings_rotator.h"
#include "gameplay/drone.h"
#include "gameplay/explosive_object.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/rotate.h"
#include "gameplay/simple_vehicle.h"
#include "kit/explosion_effects.h"
#include "kit/kit_types.h"

namespace sl::test {
namespace {

class VehiclePrefabs : public ::testing::Test {
protected:
    // The component types are registered before a world is built from a document that refers to
    // them. This runs for each test and again for each explosive, so the registrations must bear
    // being repeated within one process.
    void SetUp() override {
        registerRenderComponents();
        registerAudioComponents();
        registerPhysicsComponents();
        registerMotionTypes();
        registerKitTypes();
        registerGameplayTypes();
        world = std::make_unique<World>();
    }
    // Wraps the prefab in a one-object level document: "jeep" becomes prefabs/vehicles/jeep.json,
    // renamed to Subject so that the lookup path is the same for every prefab. Returns null when
    // the document does not build. The world owns the object, so the pointer is good only until
    // SetUp replaces the world.
    GameObject* load(const std::string& file) {
        const std::string doc = R"({"objects": [{"prefab": "prefabs/vehicles/)" + file + R"(.json", "name": "Subject"}]})";
        if (!world->buildFromDocumentText(doc, file)) return nullptr;
        return world->find("/Subject");
    }
    std::unique_ptr<World> world;
};

TEST_F(VehiclePrefabs, TheGetawayCarsFourTyresBelongToItAndStopItsMover) {
    GameObject* car = load("getaway_car");
    ASSERT_TRUE(car);
    auto* vehicle = car->getComponent<SimpleVehicle>();
    ASSERT_TRUE(vehicle);
    EXPECT_EQ(vehicle->pathMover.get(), car->getComponent<PathMover>());
    // The exact count also keeps the loop below from passing on an empty list.
    ASSERT_EQ(vehicle->wheelsArray.size(), 4u);
    for (const ObjectRef& wheel : vehicle->wheelsArray) {
        ASSERT_TRUE(wheel);
        auto* tyre = wheel->getComponent<BurstTire>();
        ASSERT_TRUE(tyre) << wheel->name();
        // Both references are compared by address: each tyre must point at the vehicle and mover
        // of this very car, not merely at something of the right type.
        EXPECT_EQ(tyre->simpleVehicleController.get(), vehicle);
        EXPECT_EQ(tyre->sMToBeStop.get(), vehicle->pathMover.get());
        EXPECT_TRUE(wheel->getComponent<BoxCollider>());
        EXPECT_EQ(wheel->layer(), 0);
    }
    // The binding names its method as text, so a renamed method would go unnoticed by the
    // compiler. The size is asserted first because the next line reads entry 0.
    ASSERT_EQ(car->getComponent<PathMover>()->onPathEnd.bindings().size(), 1u);
    EXPECT_EQ(car->getComponent<PathMover>()->onPathEnd.bindings()[0].method, "ReachedEndPoint_LevelFailed");
}

TEST_F(VehiclePrefabs, EveryExplosiveIsShootableWithItsEffectsAndSound) {
    // The two flags are independent: the jeep sets one, the drone the other, and the barrel and
    // gas tank neither.
    struct Case {
        const char* file;
        bool car, drone;
    } cases[] = {{"jeep", true, false}, {"explosive_barrel", false, false}, {"gas_tank", false, false},
                 {"drone", false, true}};
    for (const Case& c : cases) {
        // Called by hand to swap in an empty world, so that /Subject can only be the prefab of
        // this case and not one left from the case before.
        SetUp();
        GameObject* o = load(c.file);
        ASSERT_TRUE(o) << c.file;
        auto* explosive = o->getComponent<ExplosiveObject>();
        ASSERT_TRUE(explosive) << c.file;
        EXPECT_EQ(explosive->CarEnemy, c.car) << c.file;
        EXPECT_EQ(explosive->DroneEnemy, c.drone) << c.file;
        EXPECT_LE(explosive->hitPoints, 100.f) << c.file << ": one hit of the first rifle (100) must do";
        EXPECT_TRUE(explosive->WeaponEffectsComponent) << c.file;
        auto* sound = o->getComponent<AudioSource>();
        ASSERT_TRUE(sound) << c.file;
        EXPECT_TRUE(sound->clip) << c.file;
        // The clip must be assigned yet silent on load, or the explosion would be heard as soon as
        // the object appears.
        EXPECT_FALSE(sound->playOnAwake) << c.file;
        // Shot on the scenery layer, or as a drone; the car's explosive stops its mover and wheels.
        EXPECT_EQ(o->layer(), c.drone ? 24 : 0) << c.file;
        if (!c.drone) {
            EXPECT_TRUE(o->getComponent<MeshRenderer>()) << c.file;  // its blast step needs one
        }
    }
}

TEST_F(VehiclePrefabs, TheDroneIsTaggedAndItsRotorsSpin) {
    GameObject* drone = load("drone");
    ASSERT_TRUE(drone);
    EXPECT_TRUE(drone->compareTag("Drone"));  // the bullet-time bullet delivers to it
    ASSERT_TRUE(drone->getComponent<Drone>());
    // The drone has to hand out the explosive on its own object, since that is the one carrying
    // the charge checked in the test above.
    EXPECT_EQ(drone->getComponent<Drone>()->explosive(), drone->getComponent<ExplosiveObject>());
    std::vector<Rotate*> rotors;
    // The rotors sit in the drone's hierarchy, so the search covers the children and the count of
    // four covers the whole prefab.
    drone->getComponentsInChildren<Rotate>(rotors);
    EXPECT_EQ(rotors.size(), 4u);
    ASSERT_EQ(drone->getComponent<PathMover>()->onPathEnd.bindings().size(), 1u);
    EXPECT_EQ(drone->getComponent<PathMover>()->onPathEnd.bindings()[0].method, "ReachedClose_Player");
}

TEST_F(VehiclePrefabs, TheHelicopterHasItsRotorsAndHiddenGuns) {
    GameObject* chopper = load("helicopter");
    ASSERT_TRUE(chopper);
    auto* sequence = chopper->getComponent<chopperScript>();
    ASSERT_TRUE(sequence);
    ASSERT_EQ(sequence->gunMesh.size(), 10u);
    // The guns exist from the start with only their renderers switched off, so the sequence can
    // reveal them by enabling a component. The asserts come before the dereference, so an empty
    // entry fails the test without a crash.
    for (const ObjectRef& gun : sequence->gunMesh) {
        ASSERT_TRUE(gun);
        ASSERT_TRUE(gun->getComponent<MeshRenderer>());
        EXPECT_FALSE(gun->getComponent<MeshRenderer>()->enabled());
    }
    // The helicopter carries two kinds of spinning part: one that works up to a top speed, and one
    // that turns at a fixed rate.
    EXPECT_TRUE(chopper->getComponentInChildren<ChopperWingsRotator>());
    EXPECT_TRUE(chopper->getComponentInChildren<Rotate>());
}

}  // namespace
}  // namespace sl::test
