// The getaway car and its tyres: the plain car crashes on its first burst tyre (and no second one can be
// hit), the escaping criminal's car opens its door after 5 s, the gang's car shows its gang after 2 s; the
// car's wheels spin with its mover, its path's end is an escape; and the outcomes the level draws.
#include "gameplay/burst_tire.h"

#include <gtest/gtest.h>
#include <memory>

#include "characters/character_behaviour.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/motion/path_mover.h"
#include "engine/motion/waypoint_path.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "gameplay/simple_vehicle.h"
#include "gameplay_fixture.h"

namespace sl::test {
namespace {

// A car driving along +z with four wheels, each a shootable tyre, built under `parent`.
struct Car {
    SimpleVehicle* vehicle = nullptr;
    PathMover* mover = nullptr;
    // Filled in step with wheels, so tyres[i] is the component on wheels[i].
    std::vector<BurstTire*> tyres;
    std::vector<GameObject*> wheels;
    Animation* door = nullptr;
    CharacterBehaviour* criminal = nullptr;
    GameObject* gang = nullptr;
    GameObject* marker = nullptr;

    // Wires each tyre to the vehicle and the mover, but leaves door, criminal, gang and marker
    // unattached. A test sets those on the tyres to choose the kind of car. The mover is not
    // started either, and without a parent the car stands at the world's root.
    static Car build(World& world, GameObject* parent = nullptr) {
        Car car;
        GameObject& route = world.createObject("Road", parent);
        // Sixty units at the speed of 10 set below make a six-second drive, which the tests'
        // waiting times rely on.
        route.addComponent<WaypointPath>()->points = {{0, 0, 0}, {0, 0, 60}};
        GameObject& root = world.createObject("Car", parent);
        // Kept inactive until the references are set, so the car is complete when it is switched
        // on.
        root.setActive(false);
        car.mover = root.addComponent<PathMover>();
        car.mover->path = route.getComponent<WaypointPath>();
        car.mover->speed = 10.f;
        car.vehicle = root.addComponent<SimpleVehicle>();
        car.vehicle->pathMover = car.mover;
        car.door = root.addComponent<Animation>();
        AnimationClip open("CriminalCarDoorOpenAnim");
        // Two equal keys a second apart move nothing; they just give the clip a length, so a test
        // can ask whether it is playing.
        open.eulerKey("", 0, {0, 0, 0}).eulerKey("", 1, {0, 0, 0});
        car.door->addClip(open);
        car.door->playAutomatically = false;
        // Front pair first, then rear, with the left wheel at the even index.
        const glm::vec3 corners[] = {{-1, 0.4f, 1.5f}, {1, 0.4f, 1.5f}, {-1, 0.4f, -1.5f}, {1, 0.4f, -1.5f}};
        for (glm::vec3 at : corners) {
            GameObject& wheel = world.createObject("Tyre", &root);
            wheel.transform().setLocalPosition(at);
            wheel.addComponent<BoxCollider>()->size = {0.3f, 0.8f, 0.8f};
            auto* tyre = wheel.addComponent<BurstTire>();
            tyre->simpleVehicleController = car.vehicle;
            tyre->sMToBeStop = car.mover;
            car.tyres.push_back(tyre);
            car.wheels.push_back(&wheel);
            car.vehicle->wheelsArray.push_back(&wheel);
        }
        GameObject& criminal = world.createObject("Criminal", &root);
        car.criminal = criminal.addComponent<CharacterBehaviour>();
        car.criminal->type = CharacterTypeEnum::ENEMY;
        car.gang = &world.createObject("Gang", &root);
        car.gang->setActive(false);
        car.marker = &world.createObject("Marker", &root);
        root.setActive(true);
        return car;
    }
    // Takes a plain function pointer, so the lambda passed in cannot capture. Tests that need the
    // car's own parts loop over the tyres themselves.
    void each(void (*set)(BurstTire&)) {
        for (BurstTire* t : tyres) set(*t);
    }
};

// A bare world without a level or manager, so outcomes are seen as the static events the cars
// raise.
class Tyres : public ::testing::Test {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    // Adding half rounds to the nearest frame; a product that falls just under a whole number
    // would otherwise lose one.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    World world;
};

TEST_F(Tyres, APlainCarCrashesOnTheFirstTyreAndNoSecondCanBeHit) {
    Car car = Car::build(world);
    int crashes = 0;
    // The event is static and outlives the test, while the handler refers to a local counter, so
    // it must be unsubscribed before the test ends.
    auto token = BurstTire::OnEnemyCarAccident.subscribe([&] { ++crashes; });
    car.mover->start();
    seconds(1);
    const glm::vec3 stoppedAt = car.vehicle->transform().position();
    // A ray from above meets a tyre while its collider is on.
    const glm::vec3 above = car.wheels[1]->transform().position() + glm::vec3(0, 5, 0);
    RaycastHit hit;
    // The ray has to meet the tyre first, or missing it later would prove nothing.
    ASSERT_TRUE(Physics::raycast(above, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), car.wheels[1]);

    car.tyres[0]->HitTire();
    EXPECT_EQ(crashes, 1);
    EXPECT_FALSE(car.vehicle->isActive);
    for (GameObject* wheel : car.wheels) EXPECT_FALSE(wheel->getComponent<BoxCollider>()->enabled());
    seconds(1);
    // At 10 units per second a car still driving would be 10 units further on by now, far beyond
    // the 0.2 allowed.
    EXPECT_NEAR(glm::length(car.vehicle->transform().position() - stoppedAt), 0.f, 0.2f);  // it stays put
    // Brings the physics up to date with the transforms before casting again.
    Physics::syncTransforms();
    // The ray may strike something else; just this wheel must no longer answer.
    EXPECT_FALSE(Physics::raycast(above, {0, -1, 0}, hit) && hit.gameObject() == car.wheels[1]);
    BurstTire::OnEnemyCarAccident.unsubscribe(token);
}

TEST_F(Tyres, TheEscapingCriminalsCarOpensItsDoorAfterFiveSecondsWithoutAWin) {
    Car car = Car::build(world);
    car.each([](BurstTire& t) { t.isCharacterEscaped = true; });
    for (BurstTire* t : car.tyres) {
        t->carDoorAnim = car.door;
        t->enemyChar = car.criminal;
    }
    int crashes = 0;
    auto token = BurstTire::OnEnemyCarAccident.subscribe([&] { ++crashes; });
    car.mover->start();
    frames(2);
    car.tyres[2]->HitTire();
    // 4.9 s and then 0.2 s more put the two checks on either side of the five-second delay.
    seconds(4.9);
    EXPECT_FALSE(car.door->isPlaying("CriminalCarDoorOpenAnim"));
    EXPECT_FALSE(car.criminal->isAlerted);
    seconds(0.2);
    EXPECT_TRUE(car.door->isPlaying("CriminalCarDoorOpenAnim"));
    EXPECT_TRUE(car.criminal->isAlerted);  // he runs: catching him is the player's business
    // The door opening must not raise the accident event, which is what wins the level for a plain
    // car.
    EXPECT_EQ(crashes, 0);
    BurstTire::OnEnemyCarAccident.unsubscribe(token);
}

TEST_F(Tyres, TheGangsCarShowsItsGangAfterTwoSecondsAndOptionalPartsMaySlip) {
    Car car = Car::build(world);
    for (BurstTire* t : car.tyres) {
        t->isGang = true;
        t->enemyChar = car.criminal;
        t->gang = car.gang;
        t->indication = car.marker;
    }
    car.tyres[3]->HitTire();
    // The checks fall at 1.9 s and 2.1 s, either side of the two-second delay.
    seconds(1.9);
    EXPECT_FALSE(car.gang->activeSelf());
    seconds(0.2);
    EXPECT_TRUE(car.gang->activeSelf());
    // The marker and the criminal have gone by the time the gang is shown.
    EXPECT_FALSE(car.marker->activeSelf());
    EXPECT_FALSE(car.criminal->gameObject().activeSelf());

    // A tyre with nothing set (no car, no mover, no criminal, no door) still bursts.
    Car bare = Car::build(world);
    for (BurstTire* t : bare.tyres) {
        t->simpleVehicleController = {};
        t->sMToBeStop = {};
    }
    // Takes the delayed door path with neither a door nor a criminal set. The six seconds below
    // run past its five-second delay, so the missing parts are really reached.
    bare.tyres[0]->isCharacterEscaped = true;
    bare.tyres[0]->HitTire();
    seconds(6);
    EXPECT_TRUE(bare.tyres[0]->gameObject().activeInHierarchy());
}

TEST_F(Tyres, TheWheelsSpinWithTheMoverAndTheRoadsEndIsAnEscape) {
    Car car = Car::build(world);
    int escapes = 0;
    auto token = SimpleVehicle::OnEnemyCarEscaped.subscribe([&] { ++escapes; });
    // The binding finds its method by name, so renaming the class or the method means changing
    // these strings as well.
    car.mover->onPathEnd.addBinding({ObjectRef(&car.vehicle->gameObject()), "SimpleVehicle",
                                     "ReachedEndPoint_LevelFailed", {}});
    const glm::quat before = car.wheels[0]->transform().localRotation();
    frames(10);
    EXPECT_EQ(car.wheels[0]->transform().localRotation(), before);  // a standing car's wheels stand
    car.mover->start();
    frames(1);
    const glm::quat moving = car.wheels[0]->transform().localRotation();
    frames(1);
    // 10 units per second: 1000 degrees per second, 16.7 degrees a frame, about the wheel's right axis.
    const glm::quat step = glm::inverse(moving) * car.wheels[0]->transform().localRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(step)), 1000.f / 60.f, 0.1f);
    // An axis and its opposite describe the same line, so the sign is dropped.
    EXPECT_NEAR(std::abs(glm::axis(step).x), 1.f, 1e-3f);
    // The road takes six seconds; half a second more shows that its end is reported once and not
    // repeated.
    seconds(6.5);
    EXPECT_EQ(escapes, 1);
    SimpleVehicle::OnEnemyCarEscaped.unsubscribe(token);
}

TEST_F(Tyres, StoppingTheCarTurnsOnAndStartsWhoIsGivenAndNothingWhenNoneIs) {
    Car car = Car::build(world);
    GameObject& driver = world.createObject("Driver");
    driver.setActive(false);
    auto* behaviour = driver.addComponent<CharacterBehaviour>();
    behaviour->startAnimState = CharacterAnimEnum::unarmed_idle_01;
    car.vehicle->StopCar(&driver);
    EXPECT_FALSE(car.vehicle->isActive);
    EXPECT_TRUE(driver.activeSelf());
    EXPECT_TRUE(behaviour->isRoutineRunning("moveAfterIdle"));  // started: idles, then walks
    // Set again so that the second call has something to clear.
    car.vehicle->isActive = true;
    car.vehicle->StopCar(nullptr);
    EXPECT_FALSE(car.vehicle->isActive);
}

// The level's side: a burst tyre wins, the car's escape fails.
class CarOutcomes : public GameplayFixture {};

// Both outcomes run through the same steps, with the level built afresh for each, so the burst
// tyre is the sole difference.
TEST_F(CarOutcomes, ABurstTyreWinsAndAnEscapeFails) {
    for (bool burst : {true, false}) {
        build(6);
        frames(1);
        startLevel();
        // Built under the level script's object, so the car belongs to the level.
        Car car = Car::build(*world, &script()->gameObject());
        car.mover->onPathEnd.addBinding({ObjectRef(&car.vehicle->gameObject()), "SimpleVehicle",
                                         "ReachedEndPoint_LevelFailed", {}});
        car.mover->start();
        frames(30);
        if (burst) car.tyres[1]->HitTire();
        // Long enough for the rest of the six-second drive and for the result screen that follows
        // it.
        frames(12 * 60);
        // Checking both screens on each pass also catches a level that ends both ways or not at
        // all.
        EXPECT_EQ(complete->gameObject().activeSelf(), burst);
        EXPECT_EQ(fail->gameObject().activeSelf(), !burst);
        if (!burst) {
            EXPECT_EQ(fail->txt_failHint->text, "Too Slow. The Criminal has Escaped");
        }
    }
}

}  // namespace
}  // namespace sl::test
