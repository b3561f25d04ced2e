// What a shot (the weapon's ray, or the bullet-time bullet on arrival) calls on struck objects whose
// classes live above the weapon: the getaway cars' tyres, the drones and the explosives. Their components
// implement these, so the shot reaches them by what they do rather than by their classes.
// Depends on: nothing.
#pragma once

// A tyre that a bullet bursts.
class TireShotTarget {
public:
    virtual ~TireShotTarget() = default;
    virtual void HitTire() = 0;
};

// A drone: a bullet first stops it and stores the damage (OnBulletHit); the damage lands with
// AfterSlowMotionBulletHit, at once or when a bullet-time bullet arrives.
class DroneShotTarget {
public:
    virtual ~DroneShotTarget() = default;
    virtual void OnBulletHit(float damage) = 0;
    virtual void AfterSlowMotionBulletHit() = 0;
};

// Something that explodes once it has taken enough damage.
class ExplosiveShotTarget {
public:
    virtual ~ExplosiveShotTarget() = default;
    virtual void ApplyDamage(float damage) = 0;
};
