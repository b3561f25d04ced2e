// An explosive (a car's fuel, a drone's charge, a barrel). Raises which kind of target its blast
// destroyed. Damage takes its hit points (one hit of any weapon is enough for the game's explosives);
// at zero it has exploded, once. The blast itself (chained explosives, vehicles, drones, people nearby)
// comes with the vehicles and drones.
// Depends on: engine/core/component.h, engine/core/event.h, kit/shot_targets.h.
//
// Document fields: "hitPoints" (1).
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "kit/shot_targets.h"

class ExplosiveObject : public sl::Component, public ExplosiveShotTarget {
    SL_COMPONENT(ExplosiveObject, sl::Component)
public:
    static inline sl::Event<> OnDetroyAllVehicles;
    static inline sl::Event<> OnDroneDestroyed;

    float hitPoints = 1.f;
    bool isExploded = false;

    void ApplyDamage(float damage) override;
};
