#include "kit/kit_types.h"

#include "kit/camera_control.h"
#include "kit/fps_player.h"
#include "kit/gun_sway.h"
#include "kit/player_sights.h"
#include "kit/player_walker.h"
#include "kit/rig_weapon.h"
#include "kit/weapon_list.h"
#include "kit/weapon_pivot.h"

void registerKitTypes() {
    CameraControl::staticType();
    FPSPlayer::staticType();
    GunSway::staticType();
    PlayerSights::staticType();
    PlayerWalker::staticType();
    RigWeapon::staticType();
    WeaponList::staticType();
    WeaponPivot::staticType();
}
