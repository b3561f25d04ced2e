/*
 * Maps weapon numbers to objects and puts one of them in hand. Start-up selects firstWeapon, or
 * failing that the first number that has an object. Each selection switches the other weapons off,
 * records the number, starts the switch timer and then wakes the chosen weapon; the update clears
 * the switching flag once the timer has run out.
 */
#include "kit/weapon_list.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "kit/rig_weapon.h"

SL_DEFINE_COMPONENT(WeaponList, sl::Component) {
    t.field("weapons", &WeaponList::weapons);
    t.field("firstWeapon", &WeaponList::firstWeapon);
    t.field("switchTime", &WeaponList::switchTime);
    t.method("selectWeapon", &WeaponList::selectWeapon);
}

sl::GameObject* WeaponList::weaponObject(int number) const {
    // Number 1 is index 0. Number 0, meaning nothing selected yet, also ends here, so the
    // current-weapon getters return nullptr before the first selection.
    if (number < 1 || number > static_cast<int>(weapons.size())) return nullptr;
    return weapons[static_cast<size_t>(number - 1)].get();
}

sl::GameObject* WeaponList::currentWeaponObject() const { return weaponObject(currentWeapon); }

RigWeapon* WeaponList::currentWeaponComponent() const {
    sl::GameObject* object = currentWeaponObject();
    return object ? object->getComponent<RigWeapon>() : nullptr;
}

bool WeaponList::selectWeapon(int number) {
    sl::GameObject* chosen = weaponObject(number);
    if (!chosen) {
        sl::Log::warning("WeaponList: no weapon number " + std::to_string(number));
        return false;
    }
    for (const sl::ObjectRef& w : weapons)
        if (w && w.get() != chosen) w->setActive(false);
    const bool first = currentWeapon == 0;
    // The number and the switch state are set before the activation and InitializeWeapon() below,
    // so code run by either sees the new values.
    currentWeapon = number;
    // The first selection of a level is the weapon already in hand; only later ones are a switch.
    switching = !first;
    switchEnds_ = world().clock().time() + switchTime;
    chosen->setActive(true);
    if (RigWeapon* weapon = chosen->getComponent<RigWeapon>()) weapon->InitializeWeapon();
    return true;
}

void WeaponList::onStarted() {
    // A selection made before the start is kept.
    if (currentWeapon == 0 && !selectWeapon(firstWeapon)) {
        // Fall back to the first weapon there is, so the player is never empty-handed.
        for (int n = 1; n <= static_cast<int>(weapons.size()); ++n)
            if (weaponObject(n) && selectWeapon(n)) break;
    }
}

void WeaponList::onUpdate() {
    if (switching && world().clock().time() >= switchEnds_) switching = false;
}
