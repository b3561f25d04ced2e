// A surveillance drone flying its path towards the player. A bullet first stops it (OnBulletHit: its path
// pauses, its rotors stop) and stores the damage; AfterSlowMotionBulletHit lands that damage on its own
// explosive, once (at once, or when the bullet-time bullet arrives), and lets it fall. The explosive's
// blast then counts the drone destroyed. Its path's event near the player calls ReachedClose_Player:
// OnDroneCameraCaught, unless it has been shot.
// Depends on: engine/core (component, event), engine/motion/path_mover.h, engine/physics/rigidbody.h,
// gameplay/explosive_object.h, gameplay/rotate.h, kit/shot_targets.h.
//
// Document fields: "damageAmt". Methods by name: "OnBulletHit" (a float), "AfterSlowMotionBulletHit",
// "ReachedClose_Player".
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "kit/shot_targets.h"

class ExplosiveObject;

class Drone : public sl::Component, public DroneShotTarget {
    SL_COMPONENT(Drone, sl::Component)
public:
    static inline sl::Event<> OnDroneCameraCaught;

    float damageAmt = 0.f;  // the damage of the bullet that hit it, until it lands

    void OnBulletHit(float dmgAmt) override;
    void AfterSlowMotionBulletHit() override;
    void ReachedClose_Player();

    // Its own explosive (none when the document gave it none).
    ExplosiveObject* explosive() const;
    // Shot and not yet landed, or destroyed: no longer a threat.
    bool isHit() const { return hit_; }

private:
    bool hit_ = false;
};
