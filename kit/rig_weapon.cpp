#include "kit/rig_weapon.h"

SL_DEFINE_COMPONENT(RigWeapon, sl::Component) {
    t.field("canZoom", &RigWeapon::canZoom);
    t.field("zoomFOV", &RigWeapon::zoomFOV);
    t.field("weaponNumber", &RigWeapon::weaponNumber);
    t.field("haveWeapon", &RigWeapon::haveWeapon);
    t.field("cycleSelect", &RigWeapon::cycleSelect);
    t.field("droppable", &RigWeapon::droppable);
    t.field("addsToTotalWeaps", &RigWeapon::addsToTotalWeaps);
    t.method("InitializeWeapon", &RigWeapon::InitializeWeapon);
}
