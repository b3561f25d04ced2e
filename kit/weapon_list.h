// The weapons the player carries and the one in hand. Weapons are objects below the weapons root, listed
// by number (weapons[0] is weapon number 1); only the selected one is active. When the list starts it
// selects `firstWeapon` (the gameplay scene sets it from the equipped weapon before that); later
// selections mark the list as switching for `switchTime` seconds, during which no weapon fires.
// Depends on: engine/core/component.h, rig_weapon.h.
//
// Document fields: "weapons" (object paths, by number), "firstWeapon" (1), "switchTime" (0.6).
// Methods by name: "selectWeapon" (a weapon number).
#pragma once

#include <vector>

#include "engine/core/component.h"

class RigWeapon;

class WeaponList : public sl::Component {
    SL_COMPONENT(WeaponList, sl::Component)
public:
    std::vector<sl::ObjectRef> weapons;
    int firstWeapon = 1;
    float switchTime = 0.6f;

    // State the weapons read.
    int currentWeapon = 0;  // number of the weapon in hand; 0 before the first selection
    bool switching = false;
    bool offhandThrowActive = false;
    bool displayingGrenade = false;
    bool grenadeWeapon = false;
    bool pullGrenadeState = false;
    bool grenadeThrownState = false;
    double sprintSwitchTime = -16;

    // Puts weapon `number` in hand. An unknown number, or one without a weapon object, is logged and
    // changes nothing. False when nothing was selected.
    bool selectWeapon(int number);

    // The weapon in hand, its object, or none.
    RigWeapon* currentWeaponComponent() const;
    sl::GameObject* currentWeaponObject() const;
    // The weapon object of a number, or none.
    sl::GameObject* weaponObject(int number) const;

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    double switchEnds_ = 0;
};
