// Raises OnEnemyCarEscaped when the getaway car reached the end of its road; the vehicles, drones and explosives come with their own mechanics.
// Depends on: engine/core/component.h, engine/core/event.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

class SimpleVehicle : public sl::Component {
    SL_COMPONENT(SimpleVehicle, sl::Component)
public:
    static inline sl::Event<> OnEnemyCarEscaped;
};
