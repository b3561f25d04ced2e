// An explosive: a barrel, a gas tank, a car's fuel, a drone's charge, a character's bomb. Damage takes its
// hit points; at 0 or less it detonates once, damageDelay scaled seconds later (further damage does
// nothing). The blast shows its effects, plays its sound (pitched down with the time scale), and damages
// what it finds within `radius` on `blastMask` layers that it can see: a ray from the centre towards each
// collider must reach that very collider first. Damage falls linearly from explosionDamage at the centre
// to nothing at the radius (below 1 is none); by the struck collider's layer:
//   0  the first breakable, falling fruit, explosive or mine on the object (explosions chain)
//   11 the player
//   13 an armed NPC (its damage and its body part), as an explosion
//   15 a scripted character, as an explosion, its isExploded flag cleared: the kill is judged as any
//      other (a civilian fails the level, an enemy counts)
//   29 another explosive
//   30 a scripted character, as the player's hit, its isExploded flag set: a civilian caught does not
//      count, an enemy killed fails the level (it was to look like an accident); the collider becomes flesh
// and a body on a collider it damaged is pushed away (blastForce x its mass, upwards 3) - a collider it
// cannot see is neither damaged nor pushed. Then its own box collider goes off (it cannot be shot again),
// a car's explosive raises OnDetroyAllVehicles and a drone's OnDroneDestroyed. When the sound has ended
// (or at once when there is none), a pooled explosive (objectPoolIndex not 0) is reset and goes back to
// the pool (deactivated); any other is destroyed.
// Depends on: engine/core, engine/physics, engine/audio, engine/motion (path mover), characters (damage),
// kit (player, props, explosion effects), gameplay/rotate.h, weapon/layer_set.h, kit/shot_targets.h.
//
// Document fields: "WeaponEffectsComponent" (defaults to an ExplosionEffects below it), "hitPoints" (100),
// "explosionDamage" (200), "damageDelay" (0.2), "blastForce" (15), "radius" (7), "blastMask" (all layers),
// "obstructionMask", "objectPoolIndex" (0), "CarEnemy", "DroneEnemy". Methods by name: "ApplyDamage".
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "kit/shot_targets.h"
#include "weapon/layer_set.h"

class ExplosionEffects;
namespace sl {
class AudioSource;
class Collider;
class Rigidbody;
}  // namespace sl

class ExplosiveObject : public sl::Component, public ExplosiveShotTarget {
    SL_COMPONENT(ExplosiveObject, sl::Component)
public:
    static inline sl::Event<> OnDetroyAllVehicles;
    static inline sl::Event<> OnDroneDestroyed;

    sl::Ref<ExplosionEffects> WeaponEffectsComponent;
    float hitPoints = 100.f;
    float initialHitPoints = 100.f;
    float explosionDamage = 200.f;
    float damageDelay = 0.2f;
    float explosionDamageAmt = 0.f;
    float blastForce = 15.f;
    float radius = 7.f;
    LayerSet blastMask;
    LayerSet obstructionMask;  // not used: the line of sight is tested against every layer
    sl::Transform* myTransform = nullptr;
    bool detonated = false;
    bool audioPlayed = false;
    int objectPoolIndex = 0;
    bool CarEnemy = false;
    bool DroneEnemy = false;
    sl::Ref<sl::AudioSource> aSource;
    sl::Ref<sl::Collider> hitCollider;
    sl::Ref<sl::Rigidbody> hitRigidbody;

    void ApplyDamage(float damage) override;

    // The damage the blast deals at `distance` from its centre (0 below 1).
    float damageAt(float distance) const;

protected:
    void onCreated() override;
    void onStarted() override;

private:
    sl::Routine Detonate();
    sl::Routine DetectDestroyed();
    void takeParts();
    void hideOrStopParts();
    void playBlastSound();
    void blast();
    void damageByLayer(sl::Collider& collider, float amount);
    bool soundFinished() const;
    void recycle();
};
