// Raises OnDroneCameraCaught when a drone came close enough to spot the player; the vehicles, drones and explosives come with their own mechanics.
// Depends on: engine/core/component.h, engine/core/event.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

class Drone : public sl::Component {
    SL_COMPONENT(Drone, sl::Component)
public:
    static inline sl::Event<> OnDroneCameraCaught;
};
