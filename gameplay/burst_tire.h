// Raises OnEnemyCarAccident when the getaway car was stopped on a burst tyre; the vehicles, drones and explosives come with their own mechanics.
// Depends on: engine/core/component.h, engine/core/event.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

class BurstTire : public sl::Component {
    SL_COMPONENT(BurstTire, sl::Component)
public:
    static inline sl::Event<> OnEnemyCarAccident;
};
