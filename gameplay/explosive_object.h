// An explosive (a car's fuel, a drone's charge, a barrel). Raises which kind of target its blast destroyed.
// Depends on: engine/core/component.h, engine/core/event.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

class ExplosiveObject : public sl::Component {
    SL_COMPONENT(ExplosiveObject, sl::Component)
public:
    static inline sl::Event<> OnDetroyAllVehicles;
    static inline sl::Event<> OnDroneDestroyed;
};
