#include "gameplay/simple_vehicle.h"

#include "characters/character_behaviour.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"

namespace {
constexpr float kWheelDegreesPerUnit = 100.f;  // wheel spin per unit of the mover's speed
}

SL_DEFINE_COMPONENT(SimpleVehicle, sl::Component) {
    t.field("wheelsArray", &SimpleVehicle::wheelsArray);
    t.field("pathMover", &SimpleVehicle::pathMover);
    t.field("isActive", &SimpleVehicle::isActive);
    t.method("StopCar", &SimpleVehicle::StopCar);
    t.method("ReachedEndPoint_LevelFailed", &SimpleVehicle::ReachedEndPoint_LevelFailed);
    t.method("TurnOffColliders", &SimpleVehicle::TurnOffColliders);
}

void SimpleVehicle::onUpdate() {
    if (!isActive) return;
    const sl::PathMover* mover = pathMover.get();
    const float speed = mover ? mover->currentSpeed() : 0.f;
    const float degrees = static_cast<float>(world().clock().deltaTime()) * speed * kWheelDegreesPerUnit;
    if (degrees == 0.f) return;
    // Every wheel turns by the same amount about its own right axis: the turn is made once (as rotate
    // would make it for each) and applied to each wheel's local rotation.
    const glm::quat turn = sl::quatFromEuler({degrees, 0.f, 0.f});
    for (const sl::ObjectRef& wheel : wheelsArray)
        if (sl::GameObject* w = wheel.get()) {
            sl::Transform& t = w->transform();
            t.setLocalRotation(t.localRotation() * turn);
        }
}

void SimpleVehicle::StopCar(sl::GameObject* objToBeTurnedOn) {
    isActive = false;
    if (!objToBeTurnedOn) return;
    objToBeTurnedOn->setActive(true);
    if (auto* character = objToBeTurnedOn->getComponent<CharacterBehaviour>()) character->startCharacterBehaviour();
}

void SimpleVehicle::ReachedEndPoint_LevelFailed() {
    if (OnEnemyCarEscaped.hasSubscribers()) OnEnemyCarEscaped.raise();
}

void SimpleVehicle::TurnOffColliders() {
    isActive = false;
    for (const sl::ObjectRef& wheel : wheelsArray)
        if (sl::GameObject* w = wheel.get())
            if (auto* collider = w->getComponent<sl::BoxCollider>()) collider->setEnabled(false);
}
