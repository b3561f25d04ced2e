/*
 * Formats weapon records as readable text, with a weapon's text built from that of its upgrade
 * steps.
 */
#include "game/weapon_model.h"

#include <sstream>

std::string WeaponModel::Attributes::toString() const {
    std::ostringstream s;
    s << "Zoom " << zoom << ", Range " << range << ", FireRate " << fireRate << ", ClipSize " << clipSize
      << ", Price " << price;
    return s.str();
}

std::string WeaponModel::Weapon::ToString() const {
    std::string attributes = "[";
    for (size_t i = 0; i < weaponAtributes.size(); ++i) {
        // The separator goes before each step but the first, so no steps give "[]".
        if (i) attributes += "; ";
        attributes += weaponAtributes[i].toString();
    }
    attributes += "]";
    return "ID : " + id + "\nName : " + name + "\nDescription : " + description + "\n" + attributes + "\n";
}
