/*
 * Passes a hit on one collider up to its owner, scaled by a multiplier. The owner is looked up on
 * enabling and kept as a plain component handle, which is cast to HitLocationOwner again at each
 * hit.
 */
#include "kit/location_damage.h"

#include "engine/core/game_object.h"

SL_DEFINE_COMPONENT(LocationDamage, sl::Component) {
    t.field("owner", &LocationDamage::owner);
    t.field("damageMultiplier", &LocationDamage::damageMultiplier);
}

namespace {

// The walk starts at the object itself, so an owner beside the location wins over one higher up.
sl::Component* ownerInParents(const sl::GameObject& object) {
    for (const sl::Transform* t = &object.transform(); t; t = t->parent()) {
        std::vector<sl::Component*> components;
        t->gameObject().getComponents(components);
        for (sl::Component* c : components)
            if (dynamic_cast<HitLocationOwner*>(c)) return c;
    }
    return nullptr;
}

}  // namespace

void LocationDamage::onEnabled() {
    if (!owner) owner = ownerInParents(gameObject());
}

HitLocationOwner* LocationDamage::activeOwner() const {
    sl::Component* c = owner.get();
    auto* o = dynamic_cast<HitLocationOwner*>(c);
    return o && o->takesLocationHits() ? o : nullptr;
}

void LocationDamage::ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, sl::Transform* attacker,
                                 bool isPlayer, bool isExplosion) {
    // A hit of 20 with a multiplier of 2.5 arrives as 50.
    if (HitLocationOwner* o = activeOwner())
        o->ApplyLocationDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, isPlayer, isExplosion);
}
