#include "gameplay/explosive_object.h"

SL_DEFINE_COMPONENT(ExplosiveObject, sl::Component) { t.field("hitPoints", &ExplosiveObject::hitPoints); }

void ExplosiveObject::ApplyDamage(float damage) {
    if (isExploded) return;
    hitPoints -= damage;
    if (hitPoints <= 0.f) isExploded = true;
}
