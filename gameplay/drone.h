// A surveillance drone. Raises OnDroneCameraCaught when it came close enough to spot the player. A bullet
// first stops it and stores the damage (OnBulletHit); AfterSlowMotionBulletHit lands the stored damage
// (at once, or when the bullet-time bullet arrives) and at zero hit points the drone is destroyed (one hit
// of any weapon does it). Its flight, explosion and camera come with the vehicles and drones.
// Depends on: engine/core/component.h, engine/core/event.h, kit/shot_targets.h.
//
// Document fields: "hitPoints" (100).
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "kit/shot_targets.h"

class Drone : public sl::Component, public DroneShotTarget {
    SL_COMPONENT(Drone, sl::Component)
public:
    static inline sl::Event<> OnDroneCameraCaught;

    float hitPoints = 100.f;
    bool isHit = false;       // a bullet stopped it
    float storedDamage = 0.f;  // the damage waiting for AfterSlowMotionBulletHit
    bool isDestroyed = false;

    void OnBulletHit(float damage) override;
    void AfterSlowMotionBulletHit() override;
};
