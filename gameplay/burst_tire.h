// A getaway car's tyre. Raises OnEnemyCarAccident when the car was stopped on a burst tyre. A bullet
// bursts it (HitTire; a burst tyre stays burst); what the car does then comes with the vehicles.
// Depends on: engine/core/component.h, engine/core/event.h, kit/shot_targets.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "kit/shot_targets.h"

class BurstTire : public sl::Component, public TireShotTarget {
    SL_COMPONENT(BurstTire, sl::Component)
public:
    static inline sl::Event<> OnEnemyCarAccident;

    bool isBurst = false;
    int hits = 0;

    void HitTire() override;
};
