// A getaway car: drives the waypoint path of its path mover with its wheels spinning at the mover's speed
// until a tyre bursts or a path event stops it. Raises OnEnemyCarEscaped when it reached the end of its
// road (the path's event calls ReachedEndPoint_LevelFailed).
// Depends on: engine/core (component, event), engine/motion/path_mover.h, engine/physics (box colliders),
// characters/character_behaviour.h (the driver who gets out).
//
// Document fields: "wheelsArray" (the wheel objects), "pathMover", "isActive" (true).
// Methods by name: "StopCar" (an object to turn on, optional), "ReachedEndPoint_LevelFailed",
// "TurnOffColliders".
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/motion/path_mover.h"

class SimpleVehicle : public sl::Component {
    SL_COMPONENT(SimpleVehicle, sl::Component)
public:
    static inline sl::Event<> OnEnemyCarEscaped;

    std::vector<sl::ObjectRef> wheelsArray;
    sl::Ref<sl::PathMover> pathMover;
    bool isActive = true;  // the wheels spin while true

    // The car stops; the object given (the driver, a gang) is turned on, and a character on it starts.
    void StopCar(sl::GameObject* objToBeTurnedOn);
    void ReachedEndPoint_LevelFailed();
    // The wheels stop and their box colliders go off, so no tyre can be hit again.
    void TurnOffColliders();

protected:
    void onUpdate() override;
};
