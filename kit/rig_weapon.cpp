/*
 * Registers the weapon values the rig reads under their document names, and InitializeWeapon as a
 * method callable by name. That method is virtual, so a call through the registered member pointer
 * reaches a derived weapon's override.
 */
#include "kit/rig_weapon.h"

#include "engine/audio/audio_clips.h"

SL_DEFINE_COMPONENT(RigWeapon, sl::Component) {
    t.field("canZoom", &RigWeapon::canZoom);
    t.field("zoomFOV", &RigWeapon::zoomFOV);
    t.field("weaponNumber", &RigWeapon::weaponNumber);
    t.field("haveWeapon", &RigWeapon::haveWeapon);
    t.field("cycleSelect", &RigWeapon::cycleSelect);
    t.field("droppable", &RigWeapon::droppable);
    t.field("addsToTotalWeaps", &RigWeapon::addsToTotalWeaps);
    t.field("zoomIsBlock", &RigWeapon::zoomIsBlock);
    t.field("blockDefense", &RigWeapon::blockDefense);
    t.field("blockCoverage", &RigWeapon::blockCoverage);
    t.field("onlyBlockMelee", &RigWeapon::onlyBlockMelee);
    t.field("blockSound", &RigWeapon::blockSound);
    t.method("InitializeWeapon", &RigWeapon::InitializeWeapon);
}
