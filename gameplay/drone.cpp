#include "gameplay/drone.h"

#include <vector>

#include "engine/motion/path_mover.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/explosive_object.h"
#include "gameplay/rotate.h"

SL_DEFINE_COMPONENT(Drone, sl::Component) {
    t.field("damageAmt", &Drone::damageAmt);
    t.method("OnBulletHit", &Drone::OnBulletHit);
    t.method("AfterSlowMotionBulletHit", &Drone::AfterSlowMotionBulletHit);
    t.method("ReachedClose_Player", &Drone::ReachedClose_Player);
}

ExplosiveObject* Drone::explosive() const { return getComponent<ExplosiveObject>(); }

void Drone::OnBulletHit(float dmgAmt) {
    hit_ = true;
    if (sl::PathMover* mover = getComponent<sl::PathMover>()) mover->pause();
    std::vector<Rotate*> rotors;
    gameObject().getComponentsInChildren<Rotate>(rotors, true);
    for (Rotate* rotor : rotors) rotor->StopRotation();
    damageAmt = dmgAmt;
}

void Drone::AfterSlowMotionBulletHit() {
    // The stored damage lands once, whoever delivers it (the weapon, or the bullet-time bullet, also when
    // both contact and clean-up reach it): a second call finds nothing stored.
    const float damage = damageAmt;
    damageAmt = 0.f;
    if (damage > 0.f)
        if (ExplosiveObject* charge = explosive()) charge->ApplyDamage(damage);
    if (sl::Rigidbody* body = getComponent<sl::Rigidbody>()) {
        body->isKinematic = false;
        body->useGravity = true;
    }
}

void Drone::ReachedClose_Player() {
    if (hit_) return;  // a shot drone has stopped short of the player
    if (OnDroneCameraCaught.hasSubscribers()) OnDroneCameraCaught.raise();
}
