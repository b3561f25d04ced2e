#include "gameplay/drone.h"

SL_DEFINE_COMPONENT(Drone, sl::Component) { t.field("hitPoints", &Drone::hitPoints); }

void Drone::OnBulletHit(float damage) {
    isHit = true;
    storedDamage = damage;
}

void Drone::AfterSlowMotionBulletHit() {
    if (isDestroyed) return;
    hitPoints -= storedDamage;
    storedDamage = 0.f;
    if (hitPoints <= 0.f) isDestroyed = true;
}
