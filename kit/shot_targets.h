// What a shot (the weapon's ray, or the bullet-time bullet on arrival) and a character's bomb call on
// objects whose classes live above them: the getaway cars' tyres, the drones and the explosives. Their
// components implement these, so the callers reach them by what they do rather than by their classes.
// It sits in the kit, below both the weapon and the characters: a character's bomb is an explosive too,
// and characters/ is below weapon/.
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
